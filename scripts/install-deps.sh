#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with; only what is missing.
# No argument: the Linux build, its tests and tools. "windows": the cross-build of the Windows
# programs (mingw-w64 with POSIX threads, for std::thread and friends), NSIS for their installer
# and Wine to run them.
set -euo pipefail
case "${1:-linux}" in
linux)
    packages=(
      build-essential cmake pkg-config dpkg-dev
      libxml2-dev libgtest-dev libbenchmark-dev qt6-base-dev libxcb1-dev qt6-translations-l10n
      python3 python3-dbfread python3-dbf
      xvfb xauth xdotool x11-utils openbox xchm imagemagick fonts-liberation fonts-dejavu-core
      clang libclang-rt-dev
    )
    ;;
windows)
    packages=(
      build-essential cmake dpkg-dev
      g++-mingw-w64-x86-64-posix mingw-w64-tools nsis
      wine wine64
    )
    ;;
*)
    echo "Uso: $0 [linux|windows]" >&2
    exit 2
    ;;
esac
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
