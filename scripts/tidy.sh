#!/usr/bin/env bash
# Runs clang-tidy with .clang-tidy (the naming rule and a few bug-finding checks) over
# every C++ file of ours that a target compiles, and over our headers they include;
# fails on any finding. OLPPP_JOBS files at a time (2 by default). A pattern checks
# fewer files: scripts/tidy.sh 'src/gui/intake/'
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
dir="${OLPPP_TIDY_DIR:-build-tidy}"
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
# Configured, never compiled: clang-tidy needs only the compile commands. No precompiled
# headers (GCC's, which clang cannot read) and no -Werror flags clang does not know.
cmake -S . -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
    -DOLPPP_PCH=OFF -DOLPPP_WERROR=OFF >/dev/null
# The .moc files that Qt test programs include, made by running each target's moc step
# on its own (the build would compile the libraries first).
find "$dir" -name AutogenInfo.json -print0 | while IFS= read -r -d '' info; do
    cmake -E cmake_autogen "$info" RelWithDebInfo
done
start=$SECONDS
set +e
# Findings only, in plain text: no invocation lines, no "N warnings generated" (the
# suppressed ones, in system headers).
run-clang-tidy -p "$dir" -j "${OLPPP_JOBS:-2}" -quiet -header-filter="^$root/(src|tests|bench|tools)/.*\.h$" \
    -extra-arg=-Wno-unknown-warning-option "^$root/${1:-(src|tests|bench|tools)/}" 2>&1 |
    sed 's/\x1b\[[0-9;]*m//g' | grep -Ev '^(clang-tidy(-[0-9]+)? |[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$)'
status=${PIPESTATUS[0]}
set -e
echo "clang-tidy: $((SECONDS - start)) s, $([ "$status" -eq 0 ] && echo clean || echo 'findings above')"
exit "$status"
