#!/usr/bin/env bash
# Runs a GL test program built with the sanitizers. LeakSanitizer stops every thread of the process for
# its check at exit, and now and then its tracer crashes on one of the software GL driver's threads as it
# comes or goes ("LeakSanitizer has encountered a fatal error"). Such a run says nothing about the
# program: it runs once more. A leak report, a failed test or any other crash fails at once.
set -u
log=$(mktemp)
trap 'rm -f "$log"' EXIT
"$@" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
if [ "$status" -ne 0 ] && grep -q "LeakSanitizer has encountered a fatal error" "$log" &&
    ! grep -q "ERROR: LeakSanitizer: detected memory leaks" "$log"; then
    echo "LeakSanitizer itself failed: running the test again"
    "$@"
    status=$?
fi
exit "$status"
