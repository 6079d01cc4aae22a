#!/usr/bin/env bash
# Gives every source file of the project its licence line,
# "SPDX-License-Identifier: GPL-3.0-or-later", as a comment of its language:
# C++ sources and headers (// at the top), CMake files and shell scripts (#,
# after the #! line). A file that has the line keeps it; running the script
# again changes nothing.
#
#   scripts/spdx-headers.sh          add the line where it is missing
#   scripts/spdx-headers.sh --check  list the files without it; exit status 1
#                                    when there is one (a test runs this)
set -euo pipefail
cd "$(dirname "$0")/.."
check=false
case "${1:-}" in
"") ;;
--check) check=true ;;
*)
    echo "usage: $0 [--check]" >&2
    exit 2
    ;;
esac
licence="SPDX-License-Identifier: GPL-3.0-or-later"

# The project's own sources, build files and scripts; build trees, fuzz
# inputs and pictures are not sources.
sources() {
    find src tools tests bench fuzz -type f \
        \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' -o -name 'CMakeLists.txt' \
        -o -name '*.cmake' -o -name '*.sh' \) -print
    find scripts -type f -name '*.sh' -print
    printf '%s\n' CMakeLists.txt .ci/run debian/rules
}

comment_of() {
    case "$1" in
    *.cpp | *.h | *.h.in) echo "//" ;;
    *) echo "#" ;;
    esac
}

# One awk over all files: the test runs this on busy machines, where a
# process per file costs seconds.
mapfile -t files < <(sources | sort -u | while IFS= read -r f; do [ -f "$f" ] && echo "$f"; done)
mapfile -t lacking < <(awk -v licence="$licence" '
    FNR == 1 { order[++n] = FILENAME }
    FNR > 3 { nextfile }
    index($0, licence) { found[FILENAME] = 1 }
    END { for (i = 1; i <= n; i++) if (!(order[i] in found)) print order[i] }' "${files[@]}")
missing=${#lacking[@]}
for file in "${lacking[@]}"; do
    if $check; then
        echo "no licence line: $file"
        continue
    fi
    line="$(comment_of "$file") $licence"
    if head -n 1 "$file" | grep -q '^#!'; then
        # The #! line stays first.
        sed -i "1a $line" "$file"
    else
        sed -i "1i $line" "$file"
    fi
done

if $check && [ "$missing" -gt 0 ]; then
    echo "$missing files lack the licence line; scripts/spdx-headers.sh adds it" >&2
    exit 1
fi
exit 0
