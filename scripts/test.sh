#!/usr/bin/env bash
# Installs what is missing, builds everything, checks the sources' formatting and includes, runs
# every test, then builds the Debian package and checks it installed (scripts/package-check.sh;
# skipped with KELDO_PACKAGE_CHECK=0). The time of each stage is printed at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KELDO_BUILD_DIR:-$root/build}"
source "$root/scripts/stages.sh"
trap stage_times EXIT

stage Packages
bash "$root/scripts/deps.sh" test
stage Build
# Explicit, because scripts/demo.sh switches them off in the same build folder. A new build
# folder compiles in unity batches (scripts/build.sh).
bash "$root/scripts/build.sh" --unity-when-new -DKELDO_BUILD_TESTS=ON -DKELDO_BUILD_BENCH=ON \
    -DKELDO_BUILD_FUZZ=ON
stage Checks
echo "Checking the formatting of the sources (.clang-format)"
(cd "$root" && find src apps tests bench -name '*.cpp' -o -name '*.h' | sort |
    xargs clang-format --dry-run -Werror)
echo "Checking that only the data layer and its own tests reach its internal headers"
if grep -rlE '#include "(.*/)?internal/' "$root/src" "$root/apps" "$root/tests" "$root/bench" |
    grep -v -e "^$root/src/platform/db/" -e "^$root/tests/platform/db/" -e "^$root/bench/db/"; then
    echo "the files above include internal headers of the data layer" >&2
    exit 1
fi
echo "Checking the depth of the project's include chains"
# No chain of project headers below a source file is longer than four (docs/architecture.md).
python3 "$root/scripts/include-depth.py" --build "$build" --max-depth 4
stage Tests
# As many tests at a time as the machine has cores; the ones that share something (a display
# server's numbers) hold a resource lock (tests/apps/host/CMakeLists.txt), and CTest starts the
# longest first: from the times of the last run, else the fuzz targets, whose time is known.
(
    export QT_QPA_PLATFORM=offscreen
    cd "$build"
    ctest --output-on-failure -j "$(nproc)" --timeout 600
)
if [ "${KELDO_PACKAGE_CHECK:-1}" != 0 ]; then
    stage "Package check"
    bash "$root/scripts/package-check.sh"
fi
