#!/usr/bin/env bash
# Configures and builds everything in build/ (or OLPPP_BUILD_DIR).
# OLPPP_WERROR=ON turns warnings into errors, as CI builds.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${OLPPP_BUILD_DIR:-build}"
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
elif [ $# -gt 0 ]; then
    cmake -S . -B "$dir" "$@" >/dev/null
fi
cmake --build "$dir" -j"${OLPPP_JOBS:-2}"
