#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks use, when any is missing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins
    qcoro-qt6-dev libplist-dev libsimdjson-dev libssl-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-material-design-icons-iconfont
    clang libclang-rt-14-dev clang-format
    xdg-utils dbus-daemon
    libheif-dev
    xvfb xauth xdotool x11-utils at-spi2-core python3-pyatspi dbus-x11 dbus-bin
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
