#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders the program's icon, src/resources/velaconf.svg, into the PNG sizes the
# hicolor theme and the window use (src/resources/icons/NxN.png). Run it after
# changing the SVG and commit the PNGs with it: the build takes them as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v rsvg-convert >/dev/null || {
    echo "icons.sh: needs rsvg-convert (Debian package librsvg2-bin)" >&2
    exit 1
}
mkdir -p src/resources/icons
for size in 16 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" src/resources/velaconf.svg \
        --output "src/resources/icons/${size}x${size}.png"
done
