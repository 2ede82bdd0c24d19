#!/usr/bin/env bash
# Installs what is missing, builds everything, checks the sources' formatting, runs every test,
# then builds the Debian package and checks it installed (scripts/package-check.sh; skipped with
# KELDO_PACKAGE_CHECK=0).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/deps.sh" test
# Explicit, because scripts/demo.sh switches them off in the same build folder.
bash "$root/scripts/build.sh" -DKELDO_BUILD_TESTS=ON -DKELDO_BUILD_BENCH=ON -DKELDO_BUILD_FUZZ=ON
build="${KELDO_BUILD_DIR:-$root/build}"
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
(
    export QT_QPA_PLATFORM=offscreen
    cd "$build"
    ctest --output-on-failure -j 2 --timeout 600
)
if [ "${KELDO_PACKAGE_CHECK:-1}" != 0 ]; then
    bash "$root/scripts/package-check.sh"
fi
