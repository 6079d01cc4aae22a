#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz targets under fuzz/ with clang (libFuzzer, ASan and UBSan)
# into build-fuzz/ and runs each for the given time, at most three at once.
#
#   scripts/fuzz.sh [seconds] [target...]    default: 60 seconds, every target
#
# A target starts from its seeds (fuzz/corpus/NAME/) and past findings
# (fuzz/findings/NAME/) and grows a working corpus in build-fuzz/corpus/NAME/,
# kept between runs. Each target runs its whole time in libFuzzer's fork
# mode: a finding (a crash, a sanitizer report or a broken check) is written
# to build-fuzz/findings/NAME/ and the fuzzing goes on. Run
# build-fuzz/fuzz/fuzz_NAME FILE to see a finding again; once mended, copy it
# to fuzz/findings/NAME/ so that the replay test (ctest -R fuzz_replay) keeps
# it. The summary gives executions and findings (with the check each broke)
# per target; the exit status is 1 when anything was found. VELA_JOBS sets the compile jobs (default: all
# processors), VELA_FUZZ_PARALLEL the targets run at once (default 3).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[ $# -gt 0 ] && shift
if ! [[ $seconds =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
    echo "fuzz.sh: the time is a number of seconds, not '$seconds'" >&2
    exit 2
fi

# Longest input per target: room for the largest frame, answer, history
# block, settings file, a long number list and a session's answers; the rest
# stay small.
declare -A max_len=([reply_parser]=20000 [relay_answer]=12000 [history_render]=12400
    [history_file]=16384 [blocks]=4096 [codec]=4096 [settings_file]=36000
    [number_list_csv]=32768 [session_answers]=16384)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(reply_parser relay_answer history_render history_file
    blocks codec settings_file number_list_csv session_answers)
for name in "${targets[@]}"; do
    if [ -z "${max_len[$name]:-}" ]; then
        echo "fuzz.sh: no target '$name' (targets: ${!max_len[*]})" >&2
        exit 2
    fi
done

scripts/deps.sh --fuzz
build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELA_FUZZ=ON \
    -DVELA_TESTS=OFF -DVELA_GUI=OFF >/dev/null
cmake --build "$build" -j"${VELA_JOBS:-$(nproc)}" --target fuzz_all

# Allocation stacks of 8 frames: the Qt text targets allocate at every step,
# and recording 30 frames for each allocation halves their executions.
export ASAN_OPTIONS=${ASAN_OPTIONS:-malloc_context_size=8}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mkdir -p "$build/logs"
stamp="$build/logs/started"
touch "$stamp"

run_target() {
    local name=$1
    local corpus=("$build/corpus/$name" "fuzz/corpus/$name")
    [ -d "fuzz/findings/$name" ] && corpus+=("fuzz/findings/$name")
    mkdir -p "$build/corpus/$name" "$build/findings/$name"
    # The working corpus comes first: libFuzzer adds new inputs to it only.
    "$build/fuzz/fuzz_$name" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -max_total_time="$seconds" -max_len="${max_len[$name]}" -timeout=25 \
        -artifact_prefix="$build/findings/$name/" "${corpus[@]}" >"$build/logs/$name.log" 2>&1 ||
        true
}

parallel=${VELA_FUZZ_PARALLEL:-3}
echo "fuzzing ${#targets[@]} targets for $seconds s each, $parallel at a time"
for name in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
    run_target "$name" &
done
wait

# What a finding broke: the check, or the sanitizer's report.
reason() {
    local output
    output=$("$build/fuzz/fuzz_$1" "$2" 2>&1 || true)
    grep -m1 -oE 'fuzz check failed: .*|ERROR: [A-Za-z]+Sanitizer: [^ ]+( [^ ]+)?|runtime error: .*' \
        <<<"$output" || echo "(no longer reproduces)"
}

found=0
printf '%-16s %12s %9s %7s  %s\n' target executions exec/s corpus findings
for name in "${targets[@]}"; do
    log="$build/logs/$name.log"
    # The fork mode's last status line: "#executions: cov: ... exec/s N ...".
    status=$(grep -E '^#[0-9]+: cov:' "$log" | tail -1 || true)
    executions=$(echo "$status" | grep -oE '^#[0-9]+' | tr -d '#' || true)
    rate=$(echo "$status" | grep -oE 'exec/s:? [0-9]+' | grep -oE '[0-9]+$' || true)
    corpus=$(find "$build/corpus/$name" -type f | wc -l)
    new=$(find "$build/findings/$name" -type f -newer "$stamp" | sort)
    count=0
    [ -z "$new" ] || count=$(echo "$new" | wc -l)
    printf '%-16s %12s %9s %7s  %s\n' "$name" "${executions:-?}" "${rate:-?}" "$corpus" "$count"
    [ -z "$new" ] && continue
    found=1
    for finding in $new; do
        echo "    $finding: $(reason "$name" "$finding")"
    done
done
echo "logs: $build/logs/"
exit "$found"
