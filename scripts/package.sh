#!/usr/bin/env bash
# Builds the Debian package keldo-adiantamentos_VERSION_amd64.deb in build/package with CPack
# from the CMake install rules (cmake/KeldoPackage.cmake): only what the package holds is built.
# The last line printed is the package's path.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KELDO_BUILD_DIR:-$root/build}"
bash "$root/scripts/deps.sh" build
bash "$root/scripts/build.sh" --target keldo_package_files
rm -f "$build"/package/*.deb
(cd "$build" && cpack -G DEB --config CPackConfig.cmake >/dev/null)
ls "$build"/package/keldo-adiantamentos_*_amd64.deb
