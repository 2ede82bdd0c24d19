#!/usr/bin/env bash
# Installs what is missing, builds everything, checks the sources' formatting and runs every test.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh"
bash "$root/scripts/build.sh"
build="${KELDO_BUILD_DIR:-$root/build}"
echo "Checking the formatting of the sources (.clang-format)"
(cd "$root" && find src apps tests bench -name '*.cpp' -o -name '*.h' | sort |
    xargs clang-format --dry-run -Werror)
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j 2 --timeout 600
