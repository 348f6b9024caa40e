#!/bin/bash
# Counts, under callgrind, the instructions of one trace (the second of a
# case, its buffers grown by the first) and of the evaluations in it: the
# regular samples' blocks (FormulaBinding::EvaluateBlock), the bound
# evaluations of CurveTracer::WorldAt (refinement) and the first sample by
# name.
# The tracer's own share is the rest.
#
#   bash bench/tracer_instructions.sh [CASE...]     (sin, "dense poles", "random cloud")
#
# Needs the default preset built here (build/bench/bench_tracer) and valgrind.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
bench="$source_dir/build/bench/bench_tracer"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [[ $# -eq 0 ]]; then
    set -- sin "dense poles" "random cloud"
fi

# The inclusive count of the first function whose name matches.
inclusive() {
    callgrind_annotate --inclusive=yes --threshold=100 "$1" 2>/dev/null |
        awk -v name="$2" 'index($0, name) && !seen { gsub(/,/, "", $1); print $1; seen = 1 }
                          END { if (!seen) print 0 }'
}

printf "%-14s %12s %12s %12s %8s\n" case "trace Ir" "evaluation" "own" own/eval
for name in "$@"; do
    out="$work/callgrind.out"
    rm -f "$out"
    valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
        --toggle-collect='*MeasuredTrace*' "$bench" --count "$name" >/dev/null 2>&1
    total=$(inclusive "$out" "MeasuredTrace(")
    bound=$(inclusive "$out" "CurveTracer::WorldAt(double) [")
    byName=$(inclusive "$out" "EvaluatePointByName(")
    blocks=$(inclusive "$out" "FormulaBinding::EvaluateBlock(")
    awk -v n="$name" -v t="$total" -v b="$bound" -v f="$byName" -v k="$blocks" 'BEGIN {
        e = b + f + k; printf "%-14s %12d %12d %12d %8.2f\n", n, t, e, t - e, (t - e) / e }'
done
