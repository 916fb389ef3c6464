#!/bin/sh
# Builds the fuzz targets (fuzz/) with clang and runs each of them.
#
#   tools/run-fuzz.sh [SECONDS]   each target for SECONDS (default 60), from the
#                                 committed corpus, keeping what it finds new in
#                                 build-fuzz/corpus/ for the next run
#   tools/run-fuzz.sh --ci        each target over the committed corpus and then
#                                 10 seconds more, in a scratch folder
#
# An input that crashes a target is kept as build-fuzz/artifacts/<target>-crash-*
# and the script fails; the whole output is in build-fuzz/fuzz_<target>.log.
# Once the fault is mended, the input belongs in fuzz/corpus/<target>/.
set -eu
cd "$(dirname "$0")/.."

BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
SECONDS_EACH=60
SCRATCH=""
case "${1:-}" in
--ci)
    SECONDS_EACH=10
    SCRATCH=$(mktemp -d)
    trap 'rm -rf "$SCRATCH"' EXIT
    ;;
"") ;;
*) SECONDS_EACH=$1 ;;
esac

cmake -S fuzz -B "$BUILD_DIR" -DCMAKE_CXX_COMPILER="${FUZZ_CXX:-clang++}" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"

mkdir -p "$BUILD_DIR/artifacts"
for target in launchcounter rtfreader; do
    if [ -n "$SCRATCH" ]; then
        found="$SCRATCH/$target"
    else
        found="$BUILD_DIR/corpus/$target"
    fi
    mkdir -p "$found"
    set --
    [ -f "fuzz/$target.dict" ] && set -- "-dict=fuzz/$target.dict"
    log="$BUILD_DIR/fuzz_$target.log"
    echo "== fuzz_$target: ${SECONDS_EACH}s"
    # New inputs go to the first folder; the committed corpus is only read.
    status=0
    "$BUILD_DIR/fuzz_$target" "$@" -max_total_time="$SECONDS_EACH" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$BUILD_DIR/artifacts/$target-" \
        "$found" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    grep -E '^(#[0-9]+[[:space:]]+(INITED|DONE)|stat::number_of_executed_units|Done )' "$log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$log" >&2
        echo "fuzz_$target failed; the input is in $BUILD_DIR/artifacts/" >&2
        exit 1
    fi
done
