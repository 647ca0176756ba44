#!/usr/bin/env bash
# Builds what is missing and makes the Debian package olppp_VERSION_ARCH.deb in
# build/package/ (or OLPPP_BUILD_DIR/package), checks it with lintian when lintian is
# installed, and prints the package's path as its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${OLPPP_BUILD_DIR:-build}"
scripts/deps.sh
scripts/build.sh >&2
out="$dir/package"
rm -rf "$out"
mkdir -p "$out"
(cd "$dir" && cpack -G DEB -B "$PWD/package" >&2)
rm -rf "$out/_CPack_Packages"
deb=$(ls "$out"/olppp_*.deb)
if command -v lintian >/dev/null 2>&1; then
    # Errors fail the package; warnings are listed.
    lintian --fail-on error "$deb" >&2
fi
realpath "$deb"
