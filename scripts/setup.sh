#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking funcplot need.
# Only what is missing is installed; nothing happens when everything is present.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev
    qt6-tools-dev qt6-l10n-tools qt6-translations-l10n shared-mime-info
    libbenchmark-dev libmuparser-dev libgif-dev libpng-dev zlib1g-dev
    clang-14 libclang-rt-14-dev
    clang-format dpkg-dev file desktop-file-utils
    xvfb xauth poppler-utils valgrind
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "funcplot: installing ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
