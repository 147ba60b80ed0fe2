#!/usr/bin/env bash
# Runs a program on an X display of its own (Xvfb, one 1920 x 1080 screen). The GL tests share one display,
# and every test's window lies at its top left corner: a test that reads the screen itself would see the
# windows of the tests running beside it. Xvfb picks a free display number and names it when it is ready.
set -u
ready=$(mktemp)
server=""
trap '[ -z "$server" ] || { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; }; rm -f "$ready"' EXIT
trap 'exit 143' TERM INT
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$ready" >/dev/null 2>&1 &
server=$!
for _ in $(seq 200); do
    [ -s "$ready" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
done
if [ ! -s "$ready" ]; then
    echo "run-on-own-display: Xvfb did not start within 10 s" >&2
    exit 1
fi
DISPLAY=:$(tr -d '[:space:]' <"$ready") "$@"
