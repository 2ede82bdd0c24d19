#!/usr/bin/env bash
# Configures and builds the project in ./build (Release with debug info, ccache when present).
#   build.sh [--target NAME]... [--unity-when-new] [cmake configure options]...
# Without --target everything is built; with it only the named targets and what they need.
# --unity-when-new: a build folder configured here for the first time compiles each target's
# sources in batches (KELDO_UNITY_BUILD, cmake/KeldoHelpers.cmake), which makes a full build
# several times faster; a folder's own setting, once made (-DKELDO_UNITY_BUILD=OFF for
# day-to-day work, where an edit should recompile only its own file), is kept.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KELDO_BUILD_DIR:-$root/build}"
targets=()
options=()
while [ $# -gt 0 ]; do
    if [ "$1" = --target ]; then
        targets+=(--target "$2")
        shift 2
    elif [ "$1" = --unity-when-new ]; then
        grep -qs '^KELDO_UNITY_BUILD:' "$build/CMakeCache.txt" || options+=(-DKELDO_UNITY_BUILD=ON)
        shift
    else
        options+=("$1")
        shift
    fi
done
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    "${options[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
