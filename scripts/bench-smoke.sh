#!/usr/bin/env bash
# Runs every benchmark program of a built benchmark tree once, each case for the shortest time: not a
# measurement, a check that every benchmark runs to its end. A program that crashes or exits non-zero, or
# a case that reports an error (Google Benchmark's "ERROR OCCURRED"), fails the run; every program runs.
# Usage: scripts/bench-smoke.sh [build-bench]
set -u
tree=${1:-build-bench}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
while read -r -u 3 program; do
    [ -n "$program" ] || continue
    echo "==> $program"
    "$tree/bin/$program" --benchmark_min_time=0.001 2>&1 | tee "$log"
    exit_status=${PIPESTATUS[0]}
    if [ "$exit_status" -ne 0 ]; then
        echo "$program exited with status $exit_status"
        status=1
    elif grep -q "ERROR OCCURRED" "$log"; then
        echo "$program: a benchmark reported an error"
        status=1
    fi
done 3<"$tree/benchmarks.txt"
exit "$status"
