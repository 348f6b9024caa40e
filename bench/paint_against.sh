#!/bin/bash
# Runs bench_paint of this tree and of an older commit by turns, in one run,
# so that both see the same load on the machine. The older commit's library
# is built with this tree's bench_paint.cpp, so both measure the same cases;
# where that file does not build against the older interfaces, the older
# commit's own bench_paint.cpp is used (it registers the same names).
#
#   bash bench/paint_against.sh COMMIT [ROUNDS] [FILTER]
#
# Prints each benchmark's median over the rounds for both builds and their
# ratio. Needs the default preset built here (build/bench/bench_paint).
#
# With PAINT_AGAINST_TOOL=callgrind it counts instructions instead, which a
# loaded machine does not disturb: per benchmark, the instructions of one
# FunctionVis::paintEvent, averaged over the paints the benchmark adds to
# those of the program's start-up checks (measured alone and subtracted).
set -euo pipefail

base=${1:?usage: paint_against.sh COMMIT [ROUNDS] [FILTER]}
rounds=${2:-5}
filter=${3:-NewView|^FullPaint/}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

git -C "$source_dir" archive "$base" | tar -x -C "$work"
cp "$work/bench/bench_paint.cpp" "$work/own_bench_paint.cpp"
cp "$source_dir/bench/bench_paint.cpp" "$work/bench/bench_paint.cpp"
cmake -S "$work" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if ! cmake --build "$work/build" -j8 --target bench_paint >"$work/build.log" 2>&1; then
    echo "this tree's bench_paint.cpp does not build at $base; using its own" >&2
    cp "$work/own_bench_paint.cpp" "$work/bench/bench_paint.cpp"
    cmake --build "$work/build" -j8 --target bench_paint >/dev/null
fi

export QT_QPA_PLATFORM=offscreen

# Instructions and calls of the view's paintEvent in one run of a bench.
paint_instructions() {
    local out="$work/callgrind.out"
    rm -f "$out"
    valgrind --tool=callgrind --callgrind-out-file="$out" --collect-atstart=no \
        --toggle-collect='FunctionVis::paintEvent*' "$1" --benchmark_filter="$2" \
        --benchmark_min_time=0.5 </dev/null >/dev/null 2>&1 || true
    # The callers' lines stand above the function's own, each with its
    # calls; the function's first block is the one with its whole cost.
    callgrind_annotate --auto=no --inclusive=yes --tree=caller "$out" 2>/dev/null | awk '
        /^$/ { callers = 0 }
        / < / && match($0, /\([0-9]+x\)/) { callers += substr($0, RSTART + 1, RLENGTH - 3) }
        / \* .*FunctionVis::paintEvent/ && !seen { gsub(/,/, "", $1); ir = $1; calls = callers; seen = 1 }
        END { print ir + 0, calls + 0 }'
}

if [[ ${PAINT_AGAINST_TOOL:-} == callgrind ]]; then
    printf "%-42s %14s %14s %8s\n" benchmark "base Ir/paint" "this Ir/paint" this/base
    read -r base_ir0 base_calls0 < <(paint_instructions "$work/build/bench/bench_paint" '^$')
    read -r this_ir0 this_calls0 < <(paint_instructions "$source_dir/build/bench/bench_paint" '^$')
    mapfile -t names < <("$source_dir/build/bench/bench_paint" --benchmark_list_tests \
        --benchmark_filter="$filter" 2>/dev/null </dev/null)
    for name in "${names[@]}"; do
        pattern="^${name}\$"
        read -r b_ir b_calls < <(paint_instructions "$work/build/bench/bench_paint" "$pattern")
        read -r t_ir t_calls < <(paint_instructions "$source_dir/build/bench/bench_paint" "$pattern")
        awk -v n="$name" -v bi="$b_ir" -v bc="$b_calls" -v b0="$base_ir0" -v bc0="$base_calls0" \
            -v ti="$t_ir" -v tc="$t_calls" -v t0="$this_ir0" -v tc0="$this_calls0" 'BEGIN {
                b = (bi - b0) / (bc - bc0); t = (ti - t0) / (tc - tc0)
                printf "%-42s %14.0f %14.0f %8.3f\n", n, b, t, t / b }'
    done
    exit 0
fi
# A bench that finds its images differing still times its paints; the
# times are kept and the finding is passed on.
run() {
    local status=0
    "$1" --benchmark_filter="$filter" --benchmark_format=csv 2>"$work/stderr" >"$work/out" ||
        status=$?
    if ((status != 0)); then
        echo "$2: bench_paint exited $status:" >&2
        grep -i "differs" "$work/stderr" >&2 || true
    fi
    awk -F, -v build="$2" '/^"/ { gsub(/"/, "", $1); print build "," $1 "," $3 }' "$work/out"
}
for ((round = 0; round < rounds; ++round)); do
    run "$work/build/bench/bench_paint" base
    run "$source_dir/build/bench/bench_paint" this
done >"$work/times.csv"

# Median per build and benchmark (real time, in the benchmarks' own unit).
printf "%-42s %10s %10s %8s\n" benchmark base this this/base
sort -t, -k2,2 -k1,1 -k3,3g "$work/times.csv" | awk -F, '
    { key = $2; times[key, $1, ++count[key, $1]] = $3; names[key] = 1 }
    function median(key, build,   n) {
        n = count[key, build]
        if (n % 2) return times[key, build, (n + 1) / 2]
        return (times[key, build, n / 2] + times[key, build, n / 2 + 1]) / 2
    }
    END {
        for (key in names) {
            b = median(key, "base"); t = median(key, "this")
            printf "%-42s %10.3f %10.3f %8.3f\n", key, b, t, t / b
        }
    }' | sort
