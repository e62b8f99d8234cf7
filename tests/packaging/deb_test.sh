#!/usr/bin/env bash
# The Debian package, made as "make deb" makes it but into a scratch folder, unpacked with dpkg:
# transorbeta runs from the unpacked tree, and the package names the libraries it needs.
# Usage: deb_test.sh CPACK CPACK_CONFIG WINDOW(0|1); exit 77 (skipped) without Debian's tools.
set -euo pipefail
cpack=$1 config=$2 window=$3
for tool in dpkg-deb dpkg-shlibdeps; do
    if ! command -v "$tool" >/dev/null; then
        echo "Falta $tool (paquetes dpkg y dpkg-dev): no se prueba el paquete Debian"
        exit 77
    fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cpack" -G DEB --config "$config" -B "$work/paquete" >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log"
    exit 1
}
debs=("$work"/paquete/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "cpack no ha dejado un .deb"
    exit 1
fi
deb=${debs[0]}

failed=0
fail() {
    echo "FALLO: $*"
    failed=1
}

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The package names alone, one a line.
names=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
wanted=(libxml2 libstdc++6)
[ "$window" -eq 1 ] && wanted+=(libqt6widgets6)
for package in "${wanted[@]}"; do
    grep -qxF "$package" <<<"$names" || fail "Depends no nombra $package"
done

dpkg -x "$deb" "$work/raiz"
version=$("$work/raiz/usr/bin/transorbeta" --version) || fail "transorbeta --version termina mal"
[ "$version" = "TransTabuleoArdel V-$(dpkg-deb -f "$deb" Version)" ] ||
    fail "transorbeta --version muestra «$version»"
readelf -S "$work/raiz/usr/bin/transorbeta" | grep -q '\.debug_info' && fail "transorbeta lleva información de depuración"
gzip -t "$work/raiz/usr/share/man/man1/transorbeta.1.gz" || fail "falta la página de manual comprimida"
if [ "$window" -eq 1 ]; then
    [ -x "$work/raiz/usr/bin/TransOrbetaArdel" ] || fail "falta /usr/bin/TransOrbetaArdel"
    entry="$work/raiz/usr/share/applications/transorbeta-ardel.desktop"
    grep -qx 'Exec=TransOrbetaArdel' "$entry" || fail "la entrada de escritorio no abre TransOrbetaArdel"
    icon=$(sed -n 's/^Icon=//p' "$entry")
    [ -f "$work/raiz/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] ||
        fail "falta el icono $icon de la entrada de escritorio"
fi
exit "$failed"
