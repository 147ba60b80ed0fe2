#!/usr/bin/env bash
# Installs the Debian packages Lumarix needs to build, run and test. Packages already present are
# left alone, so a second run installs nothing. With --corpus it also installs the CJK fonts the letter
# corpus surveys (make corpus): those of Debian's Chinese, Japanese and Korean desktops and a few more.
set -euo pipefail

packages=(
    cmake ninja-build g++ make pkg-config lld
    qt6-base-dev libqt6opengl6-dev qt6-tools-dev qt6-qpa-plugins
    libglew-dev libgl-dev mesa-utils xvfb xauth
    libfreetype-dev libpolyclipping-dev libcgal-dev libdxflib-dev libcdr-dev librevenge-dev
    libtinyxml2-dev libminizip-dev zlib1g-dev libtcmalloc-minimal4 rapidjson-dev libboost-dev qtkeychain-qt6-dev libicu-dev
    libgtest-dev libgmock-dev libbenchmark-dev admesh unzip openssl
    fonts-dejavu-core fonts-dejavu-extra fonts-noto-cjk fonts-wqy-microhei locales libfontconfig-dev
    qt6-translations-l10n
)

# Beside fonts-noto-cjk and fonts-wqy-microhei above.
corpus_fonts=(
    fonts-ipafont fonts-vlgothic fonts-nanum
    fonts-wqy-zenhei fonts-arphic-uming fonts-arphic-ukai fonts-unfonts-core fonts-baekmuk
    fonts-droid-fallback
)

case "${1:-}" in
    "") ;;
    --corpus) packages+=("${corpus_fonts[@]}") ;;
    *) echo "usage: $0 [--corpus]" >&2; exit 2 ;;
esac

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
