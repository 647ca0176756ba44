#!/usr/bin/env bash
# Builds the core, the command-line program and their tests with the address and
# undefined-behaviour sanitizers in build-sanitize/ and runs those tests.
set -euo pipefail
cd "$(dirname "$0")/.."
export OLPPP_BUILD_DIR=build-sanitize
scripts/build.sh -DCMAKE_BUILD_TYPE=Debug -DOLPPP_SANITIZE=ON -DOLPPP_BUILD_GUI=OFF -DOLPPP_BUILD_BENCH=OFF \
    -DOLPPP_WERROR="${OLPPP_WERROR:-OFF}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp"
QT_QPA_PLATFORM=offscreen ctest --test-dir build-sanitize --output-on-failure -j"${OLPPP_JOBS:-2}" --timeout 900
