#!/usr/bin/env bash
# Runs a GL test program built with the sanitizers. LeakSanitizer stops every thread of the process for
# its check at exit, and now and then its tracer crashes on one of the software GL driver's threads as it
# comes or goes ("LeakSanitizer has encountered a fatal error"). A run whose only fault is that breakdown
# says nothing about the program: it runs once more. A run that also shows a failed test, a leak report or
# any other sanitizer report fails as it is, whatever a second run would say.
set -u
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}

tracer_broke_down() {
    grep -q "LeakSanitizer has encountered a fatal error" "$log"
}

# A failed test, a leak report, or a report of AddressSanitizer, UndefinedBehaviorSanitizer or any other.
shows_a_fault() {
    grep -q -e '\[  FAILED  \]' -e 'ERROR: LeakSanitizer: detected memory leaks' \
        -e 'ERROR: [A-Za-z]*Sanitizer' -e 'SUMMARY: [A-Za-z]*Sanitizer' -e 'WARNING: [A-Za-z]*Sanitizer' \
        -e ': runtime error: ' "$log"
}

if [ "$status" -ne 0 ] && tracer_broke_down && ! shows_a_fault; then
    echo "LeakSanitizer itself failed: running the test again"
    "$@"
    status=$?
fi
exit "$status"
