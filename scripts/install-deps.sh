#!/usr/bin/env bash
# Installs the Debian packages of one profile; only what is missing.
#   demo     builds the command-line tool and runs the demonstration
#   test     builds everything (window, tests, benchmarks) and runs every test, the window's
#            under Xvfb with openbox, screenshot by ImageMagick
#   fuzz     builds the libFuzzer targets with clang
#   format   checks and applies the formatting
#   windows  cross-builds the Windows programs and their tests (mingw-w64 with POSIX threads, for
#            std::thread and friends; GoogleTest from its source) and runs them under Wine
set -euo pipefail
demo=(build-essential cmake pkg-config libxml2-dev python3 python3-dbfread python3-dbf)
case "${1:-}" in
demo) packages=("${demo[@]}") ;;
test)
    packages=(
      "${demo[@]}" libgtest-dev libbenchmark-dev qt6-base-dev libxcb1-dev qt6-translations-l10n dpkg-dev
      xvfb xauth xdotool x11-utils openbox imagemagick fonts-liberation fonts-dejavu-core
    )
    ;;
fuzz) packages=("${demo[@]}" clang libclang-rt-dev) ;;
format) packages=(clang-format git) ;;
windows)
    packages=(
      build-essential cmake dpkg-dev
      g++-mingw-w64-x86-64-posix mingw-w64-tools nsis googletest python3 python3-dbf
      wine wine64
    )
    ;;
*)
    echo "Uso: $0 demo|test|fuzz|format|windows" >&2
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
