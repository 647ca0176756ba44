#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs, only those that are missing.
set -euo pipefail

PACKAGES=(
    g++ cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-multimedia-dev libqt6opengl6-dev libgl1-mesa-dev
    libsqlite3-dev libsqlitecpp-dev sqlite3 libssl-dev
    postgresql-15 libpq-dev
    libsane-dev libsane1 sane-utils
    espeak-ng fonts-liberation2
    libgtest-dev libgmock-dev libbenchmark-dev
    libx11-dev xvfb xauth poppler-utils
    qt6-qpa-plugins qt6-image-formats-plugins
    libcli11-dev
    help2man librsvg2-bin dpkg-dev lintian desktop-file-utils appstream x11-utils
    python3 clang-format
    clang libclang-rt-14-dev clang-tidy
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
        echo "These packages are missing and you are not root: ${missing[*]}" >&2
        echo "Install them with apt-get as root, then run this again." >&2
        exit 1
    fi
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq "${missing[@]}"
