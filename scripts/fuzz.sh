#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, address and undefined-behaviour
# sanitizers) in build-fuzz/ and runs each on its corpus for a while.
#
#   scripts/fuzz.sh [SECONDS_EACH] [TARGET...]
#
# Without arguments: every target for 20 seconds (what CI runs). A longer run of one
# target: scripts/fuzz.sh 3600 FuzzRecordFile. New inputs that widen the coverage are
# kept in build-fuzz/corpus/; an input that fails is saved in build-fuzz/findings/ and
# the run ends non-zero. Once the fault is fixed, copy that input into
# tests/fuzz/corpus/<target>/ so that ./test replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

seconds="${1:-${OLPPP_FUZZ_SECONDS:-20}}"
shift || true
build=build-fuzz

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in tests/fuzz/Fuzz*.cpp; do
        name="$(basename "$source" .cpp)"
        [ "$name" = FuzzReplayMain ] || targets+=("$name")
    done
fi

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DOLPPP_FUZZ=ON -DOLPPP_SANITIZE=ON -DOLPPP_BUILD_GUI=OFF -DOLPPP_BUILD_BENCH=OFF -DOLPPP_PCH=OFF
fi
cmake --build "$build" -j"${OLPPP_JOBS:-2}" --target "${targets[@]}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=()
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    findings="$build/findings/$target"
    mkdir -p "$corpus" "$findings"
    echo "== $target: ${seconds}s"
    if ! "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "tests/fuzz/corpus/$target" \
        > "$build/$target.log" 2>&1; then
        tail -n 60 "$build/$target.log"
        echo "$target failed; the input is in $findings/" >&2
        failed+=("$target")
    else
        grep -E "^stat::number_of_executed_units|^Done" "$build/$target.log" || true
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzz targets that failed: ${failed[*]}" >&2
    exit 1
fi
echo "Fuzz targets passed: ${#targets[@]}"
