#!/usr/bin/env bash
# Checks when the GL test script runs a program again: a stand-in program prints a planted output on its
# first run and passes on any later one; the script's exit status and the number of runs must match.
# Usage: run-gl-test-check.sh <path of run-gl-test.sh>
set -u
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

breakdown="==1==LeakSanitizer has encountered a fatal error.
==1==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1"
failed="[  FAILED  ] PrintJobGlTest.SendsTheJob (120 ms)"
leak="==1==ERROR: LeakSanitizer: detected memory leaks
Direct leak of 24 byte(s) in 1 object(s) allocated from:
SUMMARY: AddressSanitizer: 24 byte(s) leaked in 1 allocation(s)."
use_after_free="==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010
SUMMARY: AddressSanitizer: heap-use-after-free"
undefined="src/geometry/Mesh.cpp:12:5: runtime error: signed integer overflow"

failures=0
# expect <case> <planted output> <exit status of the first run> <exit status of later runs>
#        <expected exit status of the script> <expected number of runs>
expect() {
    local name=$1 output=$2 first=$3 later=$4 want_status=$5 want_runs=$6
    local program=$work/program runs=$work/runs
    rm -f "$runs"
    printf '%s\n' "$output" >"$work/output"
    cat >"$program" <<PROGRAM
#!/usr/bin/env bash
echo run >>"$runs"
if [ "\$(wc -l <"$runs")" -eq 1 ]; then cat "$work/output"; exit $first; fi
exit $later
PROGRAM
    chmod +x "$program"
    bash "$script" "$program" >/dev/null 2>&1
    local status=$? count
    count=$(wc -l <"$runs")
    if [ "$status" -ne "$want_status" ] || [ "$count" -ne "$want_runs" ]; then
        echo "FAIL $name: exit $status after $count run(s), expected exit $want_status after $want_runs"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

expect "passing run" "[  PASSED  ] 3 tests." 0 0 0 1
expect "tracer breakdown alone runs once more" "$breakdown" 1 0 0 2
expect "tracer breakdown twice fails" "$breakdown" 1 1 1 2
expect "failed test behind a tracer breakdown" "$failed
$breakdown" 1 0 1 1
expect "leak report beside a tracer breakdown" "$leak
$breakdown" 1 0 1 1
expect "address error beside a tracer breakdown" "$use_after_free
$breakdown" 1 0 1 1
expect "undefined behaviour beside a tracer breakdown" "$undefined
$breakdown" 1 0 1 1
expect "failed test alone" "$failed" 1 0 1 1
expect "crash without a tracer breakdown" "Segmentation fault" 139 0 139 1

[ "$failures" -eq 0 ]
