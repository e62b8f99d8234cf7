#!/usr/bin/env bash
# Runs a Windows test program under Wine for ctest (CMAKE_CROSSCOMPILING_EMULATOR): in the test
# prefix given, the build's own (never ~/.wine), created on first use, with one Wine server kept
# running for it, so that each test starts in milliseconds.
# Usage: wine-test.sh PREFIX PROGRAM.exe ARGS...
set -euo pipefail
export WINEPREFIX="${1:?Uso: $0 PREFIJO PROGRAMA.exe ARGUMENTOS...}"
shift
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
mkdir -p "$WINEPREFIX"
# The server stays for the next test. It goes first, before any wine that would start one of its
# own holding ctest's pipes; its output goes nowhere. Where one runs already for the prefix, this
# one finds it and ends.
wineserver -p </dev/null >/dev/null 2>&1 || true
if [ ! -d "$WINEPREFIX/drive_c/windows" ]; then
    # Two tests starting at once must not both create the prefix.
    exec 9>"$WINEPREFIX/.creando"
    flock 9
    [ -d "$WINEPREFIX/drive_c/windows" ] || wineboot -i </dev/null >/dev/null 2>&1
    exec 9>&-
fi
exec wine "$@"
