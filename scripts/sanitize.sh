#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer in a build folder of its
# own (build-sanitize, or KELDO_SANITIZE_DIR) and runs every test under them: the test programs
# and every program they start (keldo-report, keldo-host, ...) are instrumented. Not part of CI:
# about 40 minutes on a two-core machine.
#   sanitize.sh [--target NAME]... [-- ctest options...]
#
# Left out, and why:
# - the fuzz targets: they are built with the sanitizers already (clang's libFuzzer, see
#   cmake/KeldoFuzz.cmake), and a second instrumentation of the same code does not link;
# - tst_sqliteextension: it loads keldo_functions.so into the sqlite3 shell, a program without the
#   sanitizers' run time, which an instrumented library cannot be loaded into.
# Known reports of other people's code are suppressed in scripts/sanitize.supp, each with its
# reason. The leak check unwinds allocations in full (fast_unwind_on_malloc=0): unixODBC's
# installer library is unloaded before the program ends, and only a full unwinding reaches a
# frame that is still named (the driver manager's connect) above its unnamed ones.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${KELDO_SANITIZE_DIR:-$root/build-sanitize}"
targets=()
while [ $# -gt 0 ]; do
    case "$1" in
    --target)
        targets+=(--target "$2")
        shift 2
        ;;
    --)
        shift
        break
        ;;
    *) break ;;
    esac
done
bash "$root/scripts/deps.sh" test
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
link="-fsanitize=address,undefined"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$link" -DCMAKE_SHARED_LINKER_FLAGS="$link" \
    -DCMAKE_MODULE_LINKER_FLAGS="$link" \
    -DKELDO_BUILD_TESTS=ON -DKELDO_BUILD_BENCH=OFF -DKELDO_BUILD_FUZZ=OFF \
    -DKELDO_TEST_TIME_FACTOR=5 >/dev/null
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
suppressions="$root/scripts/sanitize.supp"
# strict_string_checks is left off: it reports strndup() of a string shorter than its limit,
# which is correct C (libxkbcommon does it when the toolkit connects to the X server).
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$suppressions:print_suppressions=0:fast_unwind_on_malloc=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$suppressions"
export QT_QPA_PLATFORM=offscreen
# QtTest's own limit per test function (5 minutes) is too short for the slowest window tests
# with every allocation unwound in full.
export QTEST_FUNCTION_TIMEOUT=1800000
cd "$build"
# Instrumented programs run several times slower: the time limit grows with them.
ctest --output-on-failure -j 2 --timeout 1800 -E '^tst_sqliteextension$' "$@"
