#!/usr/bin/env bash
# transorbeta.exe under Wine against the Linux build, both on one drive C: (the Wine prefix's):
# the example school exported and imported twice in a row from a folder with Spanish letters,
# the same school in windows-1252, and tables another Windows program holds open; then the window
# TransOrbetaArdel.exe inside a Win32 host of our own under Xvfb. Then the installer, installed and
# uninstalled silently. Builds nothing but the small test programs. Usage: test-windows.sh BUILD WINDOWS_BUILD
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux="$(cd "${1:?Uso: $0 CARPETA_LINUX CARPETA_WINDOWS}" && pwd)/cli/transorbeta"
windows_build=$(cd "${2:?Uso: $0 CARPETA_LINUX CARPETA_WINDOWS}" && pwd)
exe="$windows_build/cli/transorbeta.exe"
retener="$windows_build/retener_tabla.exe"
anfitrion="$windows_build/anfitrion.exe"
ventana="$windows_build/app/win32/TransOrbetaArdel.exe"

export WINEPREFIX="$windows_build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine takes file names and arguments from Unix in the locale's encoding.
export LC_ALL=C.UTF-8
drive="$WINEPREFIX/drive_c"
xtemp="$drive/XTEMP"
work=$(mktemp -d)

# One Wine server for all the runs, so that each starts at once; it goes with the script.
mkdir -p "$WINEPREFIX"
wineserver -p >/dev/null 2>&1 || true  # or the one already running for this prefix
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
if [ ! -d "$drive/windows" ]; then
    wineboot -i >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; exit 1; }
fi
x86_64-w64-mingw32-g++-posix -std=c++20 -O1 -Wall -Wextra -Werror -static \
    -o "$retener" "$root/tests/windows/retener_tabla.cpp"
x86_64-w64-mingw32-g++-posix -std=c++20 -O1 -Wall -Wextra -Werror -static -municode \
    -o "$anfitrion" "$root/tests/windows/anfitrion.cpp" -lgdi32

passed=0
failed=0
check() {  # description, then the command that must succeed
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
        passed=$((passed + 1))
    else
        echo "FALLO: $what"
        failed=$((failed + 1))
    fi
}

linux_run() { "$linux" "$@"; }
windows_run() { wine "$exe" "$@"; }

# The documents, in C:\datos\Río: the example school, and the same school declared
# windows-1252 with an en dash and a euro sign in a subject's name (its teachers bring the ñ).
carpeta="$drive/datos/Río"
mkdir -p "$carpeta"
cp "$root/examples/centro.xml" "$carpeta/centro.xml"
/usr/bin/python3 - "$root/examples/centro.xml" "$carpeta/centro1252.xml" <<'PYTHON'
import sys
data = open(sys.argv[1], "rb").read()
data = data.replace(b'encoding="ISO-8859-1"', b'encoding="windows-1252"', 1)
data = data.replace(b"Lengua Castellana y Literatura", b"Lengua \x96 Literatura \x80", 1)
open(sys.argv[2], "wb").write(data)
PYTHON

# Both runs twice in a row on an empty C:\XTEMP, each result kept in DESTINO/<run><round>; a run
# that fails is shown and counted in DESTINO/fallidas.
ejecutar() {  # program, run, document, destination
    if ! "$1" "$2" "$3" >"$work/salida" 2>&1; then
        cat "$work/salida"
        echo "$2" >>"$4/fallidas"
    fi
}
rondas() {  # program, document (a Windows path), destination
    local programa=$1 documento=$2 destino=$3 vuelta
    mkdir -p "$destino"
    : >"$destino/fallidas"
    local resultado="$carpeta/ResultadoOrbeta${documento##*\\}"
    rm -rf "$xtemp" "$resultado"
    mkdir -p "$xtemp"
    for vuelta in 1 2; do
        ejecutar "$programa" exportar "$documento" "$destino"
        mkdir -p "$destino/exportar$vuelta"
        cp "$xtemp"/*.DBF "$destino/exportar$vuelta/"
    done
    /usr/bin/python3 "$root/examples/make_soluc.py" "$root/examples/soluc.csv" "$xtemp/SOLUC.DBF"
    for vuelta in 1 2; do
        ejecutar "$programa" importar "$documento" "$destino"
        mkdir -p "$destino/importar$vuelta"
        cp "$xtemp"/*.DBF "$destino/importar$vuelta/"
        cp "$resultado" "$destino/importar$vuelta/" 2>/dev/null || true
    done
}

iguales() {  # two folders of results: the same files, byte for byte
    diff -r "$1" "$2" >"$work/diferencias" 2>&1 || { cat "$work/diferencias"; return 1; }
}

completo() {  # a folder of results holds the tables, and the result document for an import
    local carpeta_resultado=$1 esperados=$2
    [ "$(find "$carpeta_resultado" -type f | wc -l)" -eq "$esperados" ]
}

for documento in centro.xml centro1252.xml; do
    ruta="C:\\datos\\Río\\$documento"
    rondas linux_run "$ruta" "$work/linux-$documento"
    rondas windows_run "$ruta" "$work/windows-$documento"
    check "$documento: las cuatro ejecuciones de Linux terminan bien" \
        test ! -s "$work/linux-$documento/fallidas"
    check "$documento: las cuatro ejecuciones de Windows terminan bien" \
        test ! -s "$work/windows-$documento/fallidas"
    for ronda in exportar1 exportar2 importar1 importar2; do
        check "$documento, $ronda: tablas y documento de resultado de Windows iguales a los de Linux" \
            iguales "$work/linux-$documento/$ronda" "$work/windows-$documento/$ronda"
    done
    check "$documento: la exportación escribe las ocho tablas" \
        completo "$work/windows-$documento/exportar2" 8
    check "$documento: la importación escribe su documento de resultado" \
        completo "$work/windows-$documento/importar2" 10
done
check "centro1252.xml: el euro y la ñ llegan a las tablas" \
    /usr/bin/python3 -c '
import sys
asignaturas = open(sys.argv[1], "rb").read()
profesores = open(sys.argv[2], "rb").read()
sys.exit(0 if b"Lengua \x96 Literatura \x80" in asignaturas and b"Pe\xf1a" in profesores else 1)
' "$work/windows-centro1252.xml/exportar2/ASIGNOMT.DBF" "$work/windows-centro1252.xml/exportar2/PROFT.DBF"
check "centro1252.xml: el documento de resultado sigue en windows-1252" \
    grep -q 'encoding="windows-1252"' "$work/windows-centro1252.xml/importar2/ResultadoOrbetacentro1252.xml"

# Windows takes '/' for '\': the result still goes beside the document.
barras() {
    local resultado="$carpeta/ResultadoOrbetacentro1252.xml"
    rm -f "$resultado"
    windows_run importar 'C:/datos/Río/centro1252.xml' >"$work/salida" 2>&1 || cat "$work/salida"
    cmp "$resultado" "$work/windows-centro1252.xml/importar2/ResultadoOrbetacentro1252.xml"
}
check "importar C:/datos/Río/centro1252.xml: el resultado, junto al documento" barras

# A table another program holds: the run names it and changes nothing in C:\XTEMP.
estado() { (cd "$xtemp" && ls -A && sha256sum -- *); }
retenida() {  # run, table, share mode
    local accion=$1 tabla=$2 modo=$3 fin="$drive/retener-fin" pid
    rm -f "$fin"
    : >"$work/retener"
    wine "$retener" "C:\\XTEMP\\$tabla.DBF" "$modo" 'C:\retener-fin' >"$work/retener" 2>&1 &
    pid=$!
    for _ in $(seq 300); do
        grep -q retenida "$work/retener" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    local antes correcto=0
    antes=$(estado)
    if grep -q retenida "$work/retener" &&
        ! windows_run "$accion" 'C:\datos\Río\centro.xml' >/dev/null 2>"$work/error" &&
        grep -q "La tabla $tabla está en uso por otro programa" "$work/error" &&
        [ "$(estado)" = "$antes" ]; then
        correcto=1
    else
        cat "$work/retener" "$work/error"
    fi
    touch "$fin"
    wait "$pid" || true
    [ "$correcto" -eq 1 ]
}
check "exportar con ASIGNOMT abierta en exclusiva por otro programa: «en uso», nada cambia" \
    retenida exportar ASIGNOMT exclusiva
check "exportar con ASIGNOMT abierta y compartida por otro programa: «en uso», nada cambia" \
    retenida exportar ASIGNOMT compartida
check "importar con SOLUC abierta por otro programa: «en uso», nada cambia" \
    retenida importar SOLUC exclusiva

# The window, started by a Win32 host of our own under Xvfb: embedded for an export and an
# import, a cancelled dialog, a handle that names no window, and by hand for its screenshot.
ventana_e2e() {
    local status=0
    /usr/bin/python3 "$root/tests/windows/window_wine_e2e.py" --app "$ventana" --host "$anfitrion" \
        --source "$root" --picture "$windows_build/TransOrbetaArdel-wine.png" || status=$?
    [ "$status" -eq 77 ] && echo "(sin las herramientas de X: la ventana no se prueba)" && return 0
    return "$status"
}
check "TransOrbetaArdel.exe dentro de una ventana de Windows de otro programa, y a mano" ventana_e2e

# The installer as school IT runs it: silently, into a folder with a blank and an accent, and
# away again with the command Windows keeps for that.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$windows_build/CMakeCache.txt")
instalador="$windows_build/TransOrbetaArdel-$version-instalador.exe"
clave='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\TransOrbetaArdel'
con_ventana=0
[ -f "$windows_build/instalador/TransOrbetaArdel.exe" ] && con_ventana=1
en_unix() {  # a Windows path on drive C:, as a path here
    local resto=${1#C:}
    echo "$drive${resto//\\//}"
}

instalar() {  # folder (a Windows path)
    [ -f "$instalador" ] || { echo "No existe $instalador"; return 1; }
    # NSIS takes all that follows /D= as the folder, unquoted; Wine quotes an argument that holds
    # a blank, so the folder goes as one argument for each word.
    local partes
    read -r -a partes <<<"/D=$1"
    wine "$instalador" /S "${partes[@]}" >"$work/salida" 2>&1 || { cat "$work/salida"; return 1; }
}
desinstalar() {  # folder: its uninstaller copies itself away and returns at once, so wait for
                 # its last steps, the uninstaller gone and then the key
    wine "$1\\Desinstalar.exe" /S >"$work/salida" 2>&1 || { cat "$work/salida"; return 1; }
    for _ in $(seq 100); do
        if [ ! -e "$(en_unix "$1")/Desinstalar.exe" ] && ! wine reg query "$clave" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.2
    done
    echo "El desinstalador no ha terminado"
    return 1
}

version_instalada() {  # folder
    local salida
    salida=$(wine "$1\\transorbeta.exe" --version 2>&1 | tr -d '\r')
    [ "$salida" = "TransTabuleoArdel V-$version" ] || { echo "$salida"; return 1; }
}

registrada() {  # folder: the uninstall entry as Windows shows it
    rm -f "$drive/clave.reg"
    wine reg export "$clave" 'C:\clave.reg' /y >/dev/null 2>&1 || return 1
    /usr/bin/python3 - "$drive/clave.reg" "$1" "$(en_unix "$1")" "$version" "$con_ventana" <<'PYTHON'
import os, re, sys
exportada, carpeta, carpeta_local, version, ventana = sys.argv[1:]
texto = open(exportada, encoding="utf-16").read()
valores = {}
for nombre, valor in re.findall(r'^"([^"]+)"=(.*?)\r?$', texto, re.M):
    valores[nombre] = re.sub(r"\\(.)", r"\1", valor[1:-1]) if valor.startswith('"') else valor
desinstalador = carpeta + "\\Desinstalar.exe"
esperados = {
    "DisplayName": "TransOrbetaArdel",
    "DisplayVersion": version,
    "InstallLocation": carpeta,
    "UninstallString": f'"{desinstalador}"',
    "QuietUninstallString": f'"{desinstalador}" /S',
    "NoModify": "dword:00000001",
    "NoRepair": "dword:00000001",
}
if ventana == "1":
    esperados["DisplayIcon"] = carpeta + "\\TransOrbetaArdel.exe"
fallos = [f"{n}: {valores.get(n)!r}, no {v!r}" for n, v in esperados.items() if valores.get(n) != v]
if not valores.get("Publisher"):
    fallos.append("falta Publisher")
# Windows shows the size in KB: at least what the installer put there.
instalado = sum(os.path.getsize(os.path.join(carpeta_local, f)) for f in os.listdir(carpeta_local))
tamano = valores.get("EstimatedSize", "dword:0")
if not tamano.startswith("dword:") or int(tamano[6:], 16) < instalado // 1024:
    fallos.append(f"EstimatedSize {tamano} para {instalado} bytes")
if fallos:
    sys.exit("\n".join(fallos))
PYTHON
}

acceso_directo() {  # the Start menu's entry for the window, beside the program
    [ -f "$(en_unix "$1")/TransOrbetaArdel.exe" ] &&
        find "$drive/users" -path '*/Start Menu/Programs/TransOrbetaArdel.lnk' | grep -q .
}

sin_rastro() {  # folder: uninstalled, the folder and the Start menu's entry gone
    desinstalar "$1" && [ ! -e "$(en_unix "$1")" ] &&
        ! find "$drive/users" -name TransOrbetaArdel.lnk | grep -q .
}

destino='C:\Programas de Pruebas\Transformación'
check "instalador: se instala en silencio en $destino" instalar "$destino"
check "instalador: transorbeta.exe --version desde $destino" version_instalada "$destino"
check "instalador: la desinstalación queda registrada en $clave" registrada "$destino"
if [ "$con_ventana" -eq 1 ]; then
    check "instalador: la ventana y su acceso en el menú Inicio" acceso_directo "$destino"
fi
check "desinstalador: en silencio, sin dejar carpeta, clave ni acceso" sin_rastro "$destino"

# IT may choose Tabuleo's own folder: what was there stays, its Tabuleo.ini above all.
en_carpeta_de_tabuleo() {
    local tabuleo='C:\Tabuleo Escolar'
    local carpeta_tabuleo
    carpeta_tabuleo=$(en_unix "$tabuleo")
    rm -rf "$carpeta_tabuleo"
    mkdir -p "$carpeta_tabuleo"
    printf '[Transformadores]\r\nTransformado=1\r\n' >"$carpeta_tabuleo/Tabuleo.ini"
    cp "$carpeta_tabuleo/Tabuleo.ini" "$work/Tabuleo.ini"
    instalar "$tabuleo" && version_instalada "$tabuleo" && cmp "$work/Tabuleo.ini" "$carpeta_tabuleo/Tabuleo.ini" &&
        desinstalar "$tabuleo" && [ "$(ls -A "$carpeta_tabuleo")" = Tabuleo.ini ] &&
        cmp "$work/Tabuleo.ini" "$carpeta_tabuleo/Tabuleo.ini"
}
check "instalador en la carpeta de Tabuleo: entra y sale sin tocar su Tabuleo.ini" en_carpeta_de_tabuleo

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
