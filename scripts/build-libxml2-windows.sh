#!/usr/bin/env bash
# libxml2 for the Windows programs: Debian's own source package, cross-built as a static library
# without iconv, zlib, lzma, ICU, Python, HTTP or FTP, installed into BUILD/libxml2/install.
# A second run finds it there and does nothing. Usage: build-libxml2-windows.sh BUILD
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "${1:?Uso: $0 CARPETA_DE_COMPILACION}"
out=$(cd "$1" && pwd)/libxml2
stamp="$out/install/built-from"
if [ -f "$stamp" ]; then
    echo "libxml2 para Windows: $(cat "$stamp") (ya compilada en $out/install)"
    exit 0
fi

"$root/scripts/deb-src.sh"
rm -rf "$out"
mkdir -p "$out/src"
(cd "$out/src" && apt-get source --only-source libxml2)
source_dir=$(find "$out/src" -mindepth 1 -maxdepth 1 -type d -name 'libxml2-*' | head -n 1)
dsc=$(basename "$(find "$out/src" -maxdepth 1 -name 'libxml2_*.dsc' | head -n 1)" .dsc)

jobs=$(nproc)
cmake -S "$source_dir" -B "$out/build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$out/install" \
    -DBUILD_SHARED_LIBS=OFF \
    -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_ZLIB=OFF -DLIBXML2_WITH_LZMA=OFF \
    -DLIBXML2_WITH_ICU=OFF -DLIBXML2_WITH_PYTHON=OFF \
    -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF -DLIBXML2_WITH_MODULES=OFF \
    -DLIBXML2_WITH_PROGRAMS=OFF -DLIBXML2_WITH_TESTS=OFF
cmake --build "$out/build" -j "$jobs"
cmake --install "$out/build"
echo "${dsc#libxml2_}" > "$stamp"
rm -rf "$out/src" "$out/build"
