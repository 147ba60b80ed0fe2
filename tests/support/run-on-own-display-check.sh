#!/usr/bin/env bash
# Checks the script that runs a program on an X display of its own: the program's exit status comes back as
# it was (a failed test or a crash still fails), the program sees a display other than the one it was
# started from, and the display's server is gone once the program has ended.
# Usage: run-on-own-display-check.sh <path of run-on-own-display.sh>
set -u
script=$1
failures=0

# expect <case> <command run on the display> <expected exit status>
expect() {
    local name=$1 command=$2 want=$3 status
    DISPLAY=:outer bash "$script" bash -c "$command" >/dev/null 2>&1
    status=$?
    if [ "$status" -ne "$want" ]; then
        echo "FAIL $name: exit $status, expected $want"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

expect "passing program" 'true' 0
expect "failing program" 'exit 3' 3
expect "crashing program" 'kill -SEGV $$' 139
expect "a display of its own" '[ "$DISPLAY" != ":outer" ] && [ -S "/tmp/.X11-unix/X${DISPLAY#:}" ]' 0

# A server holds the socket of its display while it runs.
display=$(DISPLAY=:outer bash "$script" bash -c 'echo "${DISPLAY#:}"' 2>/dev/null)
if [ -z "$display" ]; then
    echo "FAIL no display was named"
    failures=$((failures + 1))
elif [ -S "/tmp/.X11-unix/X$display" ]; then
    echo "FAIL the server of display :$display outlived the program"
    failures=$((failures + 1))
else
    echo "ok   the display's server ends with the program"
fi

[ "$failures" -eq 0 ]
