#!/usr/bin/env bash
# Installs the Debian packages Lumarix needs to build, run and test, the fonts the tests name and the CJK
# fonts the letter corpus surveys (make corpus) among them: those of Debian's Chinese, Japanese and Korean
# desktops and a few more. Packages already present are left alone, so a second run installs nothing.
set -euo pipefail

packages=(
    cmake ninja-build g++ make pkg-config lld
    qt6-base-dev libqt6opengl6-dev qt6-tools-dev qt6-qpa-plugins
    libglew-dev libgl-dev mesa-utils xvfb xauth
    libfreetype-dev libpolyclipping-dev libcgal-dev libdxflib-dev libcdr-dev librevenge-dev
    libtinyxml2-dev libminizip-dev zlib1g-dev libtcmalloc-minimal4 rapidjson-dev libboost-dev qtkeychain-qt6-dev libicu-dev
    libgtest-dev libgmock-dev libbenchmark-dev admesh unzip openssl
    fonts-dejavu-core fonts-dejavu-extra fonts-noto-cjk locales libfontconfig-dev qt6-translations-l10n
    fonts-ipafont fonts-vlgothic fonts-nanum
    fonts-wqy-zenhei fonts-wqy-microhei fonts-arphic-uming fonts-arphic-ukai fonts-unfonts-core fonts-baekmuk
    fonts-droid-fallback
)

if [ $# -ne 0 ]; then
    echo "usage: $0" >&2
    exit 2
fi

missing=()
for package in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null || true)
    [ "$status" = "installed" ] || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all packages are installed"
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    run_as_root=()
elif command -v sudo >/dev/null 2>&1; then
    run_as_root=(sudo)
else
    echo "install-deps: these packages are missing and neither root nor sudo is available:" >&2
    printf '  %s\n' "${missing[@]}" >&2
    exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${run_as_root[@]}" apt-get update
"${run_as_root[@]}" apt-get install -y "${missing[@]}"
