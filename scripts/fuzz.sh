#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each from its seed corpus for the given
# number of seconds (default 60). Any crash, leak, timeout or sanitizer report
# fails the run; the input that caused it is left in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
export QT_QPA_PLATFORM=offscreen
source scripts/sanitizers.sh

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

# The fuzzers add what they learn to their working corpus; run them on a copy
# so the seeds in the repository stay as committed.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
artifacts="$PWD/build-fuzz/artifacts"
mkdir -p "$artifacts"

status=0
for target in formula statefile compiledformula; do
    binary="$PWD/build-fuzz/fuzz/fuzz_$target"
    # The differential target reads formulas: it starts from the formula seeds.
    seeds="$target"
    [ "$target" = compiledformula ] && seeds=formula
    cp -r "fuzz/corpus/$seeds" "$work/$target"
    dict=()
    [ -f "fuzz/$seeds.dict" ] && dict=(-dict="$PWD/fuzz/$seeds.dict")
    echo "funcplot: fuzzing $target for $seconds s"
    # An input takes milliseconds; -timeout counts one that takes 30 s as a
    # hang, generous enough for a busy machine. -rss_limit_mb and
    # -malloc_limit_mb catch inputs that make the program grab memory.
    if ! "$binary" "$work/$target" "${dict[@]}" \
        -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -malloc_limit_mb=256 \
        -artifact_prefix="$artifacts/$target-" -print_final_stats=1 2>"$work/$target.log"; then
        # The report starts at the sanitizer's or libFuzzer's first error line.
        sed -n '/ERROR\|runtime error/,$p' "$work/$target.log" | head -n 150
        echo "funcplot: fuzz_$target found a fault; the input is in $artifacts" >&2
        status=1
    else
        grep -E '^(stat::number_of_executed_units|Done)' "$work/$target.log" || true
    fi
done
exit "$status"
