#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# Idempotent and silent when everything is already there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config
    clang libclang-rt-14-dev
    qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    libgl-dev
    libsqlite3-dev sqlite3 libxlsxwriter-dev unixodbc-dev unixodbc odbcinst libsqliteodbc
    fonts-liberation2 fontconfig
    clang-format
    poppler-utils xvfb xauth
    libharfbuzz-dev libdeflate-dev zlib1g-dev qpdf
    python3-openpyxl
)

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
