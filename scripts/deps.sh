#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# Idempotent and silent when everything is already there.
#
#   deps.sh build   what building, running and packaging the programs needs
#   deps.sh test    the same and what the tests add (the default)
set -euo pipefail

set_name="${1:-test}"

# Compilers and build tools, the libraries the programs link, the fonts the layouts use, and
# help2man for the manual pages of the package.
build_packages=(
    build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    libgl-dev
    libsqlite3-dev libxlsxwriter-dev unixodbc-dev
    libharfbuzz-dev libdeflate-dev zlib1g-dev
    fonts-liberation2 fontconfig
    help2man
)
# The fuzz targets (clang and its run time), the ODBC driver and the sqlite3 shell the tests run
# statements through, the tools that read PDF and XLSX output back (and LibreOffice's Calc, which
# recalculates the report's workbook), the display of the window tests with a window manager and
# the tools that close windows through it, the formatting check and the package check.
test_packages=(
    clang libclang-rt-14-dev
    sqlite3 unixodbc odbcinst libsqliteodbc
    poppler-utils qpdf python3-openpyxl libreoffice-calc-nogui
    xvfb xauth openbox wmctrl xdotool
    clang-format
    lintian
)

case "$set_name" in
build) packages=("${build_packages[@]}") ;;
test) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "usage: deps.sh [build|test]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
else
    SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
