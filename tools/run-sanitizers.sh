#!/bin/sh
# Builds the program and every test with AddressSanitizer and
# UndefinedBehaviorSanitizer in their own build folder, and runs the whole
# suite there. Any report fails the test that made it: undefined behaviour
# stops the process, and so do a bad access and a leak at exit.
#
#   tools/run-sanitizers.sh            build-asan/, all cores
#   ASAN_BUILD_DIR=dir JOBS=n tools/run-sanitizers.sh
set -eu
cd "$(dirname "$0")/.."

BUILD_DIR=${ASAN_BUILD_DIR:-build-asan}
JOBS=${JOBS:-$(nproc)}

cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug -DMORVANTIC_WERROR=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=address,undefined -fno-omit-frame-pointer" >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"

ASAN_OPTIONS="detect_leaks=1:check_initialization_order=1:strict_init_order=1"
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
LSAN_OPTIONS="suppressions=$(pwd)/tools/lsan-suppressions.txt:print_suppressions=0"
export ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS
sh tools/with-display.sh ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS"
