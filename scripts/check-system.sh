#!/usr/bin/env bash
# Prints the tool and library versions the build uses, and fails when the system's headers or libraries
# were changed by hand: a build that passes only here would fail on every fresh machine.
set -euo pipefail
cd "$(dirname "$0")/.."

g++ --version | head -n 1
dpkg-query -W libc6-dev qt6-base-dev libcgal-dev

# The packages install-deps.sh names, plus the C library's headers.
mapfile -t packages < <(sed -n '/^packages=(/,/^)/p' scripts/install-deps.sh | sed '1d;$d' | tr ' ' '\n' | sed '/^$/d')
packages+=(libc6-dev linux-libc-dev)

failed=0
changed=$(dpkg --verify "${packages[@]}" 2>/dev/null | awk '$NF ~ /^\/usr\/(include|lib)\// {print $NF}' || true)
if [ -n "$changed" ]; then
    echo "check-system: files of installed packages were changed by hand:" >&2
    printf '  %s\n' $changed >&2
    failed=1
fi
local_files=$(find /usr/local/include /usr/local/lib -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.hh' \
    -o -name '*.a' -o -name '*.so' -o -name '*.so.*' \) 2>/dev/null || true)
if [ -n "$local_files" ]; then
    echo "check-system: headers or libraries under /usr/local (nothing of the build belongs there):" >&2
    printf '  %s\n' $local_files >&2
    failed=1
fi
if [ "$failed" -ne 0 ]; then
    echo "check-system: restore them (apt-get install --reinstall PACKAGE; remove what was added)" >&2
    exit 1
fi
echo "check-system: system headers and libraries are as packaged"
