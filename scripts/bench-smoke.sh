#!/usr/bin/env bash
# Runs every benchmark program of a built benchmark tree once, each case for the shortest time: not a
# measurement, a check that every benchmark runs to its end. A program that crashes or exits non-zero, or
# a case that reports an error (Google Benchmark's "ERROR OCCURRED"), fails the run; every program runs.
# Programs run side by side, `jobs` at a time; each one's output is shown whole, in the list's order.
# Usage: scripts/bench-smoke.sh [tree (build-bench)] [jobs (all processors)]
set -u
tree=${1:-build-bench}
jobs=${2:-$(nproc)}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

programs=()
running=0
while read -r -u 3 program; do
    [ -n "$program" ] || continue
    programs+=("$program")
    (
        "$tree/bin/$program" --benchmark_min_time=0.001 >"$logs/$program.log" 2>&1
        echo $? >"$logs/$program.status"
    ) &
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
        wait -n
        running=$((running - 1))
    fi
done 3<"$tree/benchmarks.txt"
wait

status=0
for program in "${programs[@]}"; do
    echo "==> $program"
    cat "$logs/$program.log"
    exit_status=$(cat "$logs/$program.status")
    if [ "$exit_status" -ne 0 ]; then
        echo "$program exited with status $exit_status"
        status=1
    elif grep -q "ERROR OCCURRED" "$logs/$program.log"; then
        echo "$program: a benchmark reported an error"
        status=1
    fi
done
exit "$status"
