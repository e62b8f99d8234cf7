#!/usr/bin/env bash
# GoogleTest for the Windows test programs: Debian's googletest source (/usr/src/googletest),
# cross-built as static libraries and installed into BUILD/gtest/install, where the Windows
# configure finds it. A second run finds it there and does nothing. Usage: build-gtest-windows.sh BUILD
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "${1:?Uso: $0 CARPETA_DE_COMPILACION}"
out=$(cd "$1" && pwd)/gtest
stamp="$out/install/built-from"
version=$(dpkg-query -W -f='${Version}' googletest)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$version" ]; then
    echo "GoogleTest para Windows: $version (ya compilada en $out/install)"
    exit 0
fi

rm -rf "$out"
cmake -S /usr/src/googletest -B "$out/build" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$out/install" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF
cmake --build "$out/build" -j "$(nproc)"
cmake --install "$out/build"
echo "$version" >"$stamp"
rm -rf "$out/build"
