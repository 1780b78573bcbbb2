#!/usr/bin/env bash
# Installs the Debian packages (Debian 12) that are missing for one purpose:
#   scripts/install-deps.sh run    building the program, the sample host and the signing tool, and running
#                                  the program (on a virtual X server when there is no display)
#   scripts/install-deps.sh test   all of that, and the test suite, the benchmarks, the fuzz target, the
#                                  checks of the installed tree and of the package (the default)
set -euo pipefail

run_packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libqt6svg6 qt6-gtk-platformtheme
    qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
    qcoro-qt6-dev libplist-dev libsimdjson-dev libssl-dev libheif-dev libxcb1-dev
    librsvg2-bin xdg-utils
    xvfb xauth xdotool
    libglib2.0-dev gtk-update-icon-cache hicolor-icon-theme adwaita-icon-theme
    plank dbus-daemon dbus-x11 x11-utils
)
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format libc++-14-dev libc++abi-14-dev
    dbus-daemon dbus-bin dbus-x11 at-spi2-core python3-pyatspi x11-utils openbox
    desktop-file-utils appstream dpkg-dev file libglib2.0-bin gnome-shell-common
)

case "${1:-test}" in
    run) packages=("${run_packages[@]}") ;;
    test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
    *) echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac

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
