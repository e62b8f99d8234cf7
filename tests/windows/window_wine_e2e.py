#!/usr/bin/env python3
"""TransOrbetaArdel.exe under Wine in a real X server, as the timetabling program starts it.

A Win32 stand-in host of our own (anfitrion.exe) starts the program with an action and the host
window's handle and reports the window tree: Wine draws no child window of another process, so
the embedding is proven by the tree (parent, child, styles), the rest by the keyboard, the
result file and the tables. Also a handle that names no window, and the window by hand, whose
screenshot is kept.

Usage: window_wine_e2e.py --app EXE --host anfitrion.exe --source DIR --picture PNG
(WINEPREFIX names the prefix, with a wineserver running). Exit status 77 without the X tools.
"""
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app"))
from window_e2e import (MAIN_TITLE, TOOLS, Failure, ended, expect,  # noqa: E402
                        expect_exported, make_soluc, run_cases, tabuleo_result, wait_for)

HOST_TITLE = "Tabuleo (anfitrión de prueba)"
FOLDER = "C:\\TransOrbetaArdel"
DOCUMENT = "C:\\ventana\\centro.xml"


class Rig:
    def __init__(self, args, _scratch, display):
        self.display = display
        self.drive = os.path.join(os.environ["WINEPREFIX"], "drive_c")
        self.xtemp = os.path.join(self.drive, "XTEMP")
        self.documents = os.path.join(self.drive, "ventana")
        folder = os.path.join(self.drive, "TransOrbetaArdel")
        for path in (self.xtemp, self.documents, folder):
            shutil.rmtree(path, ignore_errors=True)
            os.makedirs(path)
        shutil.copy(os.path.join(args.source, "examples", "centro.xml"), self.documents)
        # Tabuleo.ini goes beside the executable: a copy of its own on drive C:.
        shutil.copy(args.app, os.path.join(folder, "TransOrbetaArdel.exe"))
        shutil.copy(args.host, os.path.join(folder, "anfitrion.exe"))
        self.ini = os.path.join(folder, "Tabuleo.ini")
        self.env = dict(display.env, WINEDEBUG="-all")

    def wine(self, *parameters):
        if os.path.exists(self.ini):
            os.remove(self.ini)
        return subprocess.Popen(["wine", *parameters], env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)

    def hosted(self, action):
        return self.wine(FOLDER + "\\anfitrion.exe", FOLDER + "\\TransOrbetaArdel.exe", action)

    def result(self):
        return tabuleo_result(self.ini)

    # The programs it starts end within their cases.
    def close(self):
        pass


def focused(display, title):
    """The window with this title is up and has the keyboard."""
    window = display.window(title)
    wait_for("el teclado en «%s»" % title, lambda: display.focus() == window)
    return window


def choose_document(display, path):
    focused(display, "Archivo XML")
    display.type(path)
    display.keys("Return")
    wait_for("el diálogo cerrado", lambda: not display.windows("Archivo XML"))


def dismiss_box(display):
    focused(display, "TransOrbetaArdel")
    time.sleep(0.5)  # seen by the host, which looks ten times a second
    display.keys("Return")


def host_saw(host, failure):
    """What the stand-in host reported once the program had ended."""
    try:
        out, _ = host.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        host.kill()
        raise Failure(failure)
    expect("hija sin marco del anfitrión" in out,
           "la ventana no llegó a ser hija sin marco del anfitrión:\n" + out)
    expect(host.returncode == 0, "el anfitrión falló:\n" + out)
    return out


def one_button(out, text):
    expect("cuadro «%s» con botones «Aceptar»\n" % text in out,
           "no hubo un cuadro «%s» con un solo botón «Aceptar»:\n%s" % (text, out))


def host_export(rig):
    host = rig.hosted("exportar")
    choose_document(rig.display, DOCUMENT)
    dismiss_box(rig.display)
    out = host_saw(host, "el programa no terminó tras «Proceso finalizado»")
    one_button(out, "Proceso finalizado")
    expect_exported(rig)


def host_import_in_capitals(rig, args):
    make_soluc(args, rig.xtemp)
    host = rig.hosted("IMPORTAR")
    choose_document(rig.display, DOCUMENT)
    dismiss_box(rig.display)
    out = host_saw(host, "el programa no terminó tras la importación")
    one_button(out, "Proceso finalizado")
    expect(os.path.exists(os.path.join(rig.documents, "ResultadoOrbetacentro.xml")),
           "la importación no escribió ResultadoOrbetacentro.xml")
    expect(rig.result() == "1", "Tabuleo.ini dice %r en lugar de 1" % rig.result())


def host_cancels(rig):
    host = rig.hosted("exportar")
    focused(rig.display, "Archivo XML")
    rig.display.keys("Escape")
    dismiss_box(rig.display)
    out = host_saw(host, "el programa no terminó tras «No existe archivo»")
    one_button(out, "No existe archivo")
    expect(rig.result() == "-1", "Tabuleo.ini dice %r en lugar de -1" % rig.result())


def handle_naming_no_window(rig):
    """No window has this handle: a normal framed window, still reporting to the host."""
    d = rig.display
    app = rig.wine(FOLDER + "\\TransOrbetaArdel.exe", "exportar", "FFFFFFF0")
    window = d.window(MAIN_TITLE)
    expect(d.title_bar(window) > 0, "sin anfitrión la ventana debe tener su marco")
    focused(d, "Archivo XML")
    d.keys("Escape")
    dismiss_box(d)
    expect(ended(app, 30), "el programa no terminó tras «No existe archivo»")
    expect(rig.result() == "-1", "Tabuleo.ini dice %r en lugar de -1" % rig.result())


def by_hand_screenshot(rig, picture):
    d = rig.display
    app = rig.wine(FOLDER + "\\TransOrbetaArdel.exe")
    window = d.window(MAIN_TITLE)
    expect(d.title_bar(window) > 0, "a mano la ventana lleva su marco")
    time.sleep(1.5)  # drawn
    d.run("import", "-window", str(window), "-frame", picture)
    expect(os.path.getsize(picture) > 0, "no se guardó la captura")
    focused(d, MAIN_TITLE)
    # No \TBHELP\ARDEL.chm on the current drive: F1 and "F1 Ayuda" say so in a box.
    d.keys("F1")
    dismiss_box(d)
    focused(d, MAIN_TITLE)
    d.keys("alt+s")  # "&Salir"
    expect(ended(app, 30), "«Salir» no cerró el programa")
    expect(rig.result() is None, "a mano no se escribe Tabuleo.ini")


def main():
    return run_cases(Rig, sys.modules[__name__], TOOLS + ("wine",), "ventana de Windows, ")


if __name__ == "__main__":
    sys.exit(main())
