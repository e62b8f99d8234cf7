#!/usr/bin/env python3
"""Reads back the page of 'importar --comprobar --html' as a browser's parser sees it.

Prints one line per cell of every teacher's grid:
    teacher|interval|day|class|subject/group/room;subject/group/room...
and exits 1 when the page would fetch or run anything: a script, an embedded object, a src or
href, an url() or @import in its style.

Usage: horario_html.py INFORME.html
"""
import sys
from html.parser import HTMLParser

PARTES = ("asignatura", "grupo", "aula")


class Horario(HTMLParser):
    def __init__(self):
        super().__init__()
        self.ajenos = []
        self.lineas = []
        self.leyendo = None  # (element, what) whose text is being gathered
        self.texto = ""
        self.profesor = ""
        self.cabecera = False
        self.dias = []
        self.tramo = ""
        self.celdas = 0
        self.celda = None
        self.sesion = None

    def leer(self, elemento, que):
        self.leyendo = (elemento, que)
        self.texto = ""

    def handle_starttag(self, tag, attrs):
        atributos = dict(attrs)
        clase = atributos.get("class") or ""
        if tag in ("script", "link", "iframe", "object", "embed", "img", "base"):
            self.ajenos.append(tag)
        self.ajenos += [nombre for nombre in ("src", "href") if nombre in atributos]
        if self.leyendo and self.texto and not self.texto[-1].isspace():
            self.texto += " "  # the pieces of a heading, as a reader sees them apart
        if tag == "h2":
            self.leer(tag, "profesor")
        elif tag == "style":
            self.leer(tag, "estilo")
        elif tag == "thead":
            self.cabecera, self.dias = True, []
        elif tag == "tr":
            self.celdas = 0
        elif tag == "th":
            self.leer(tag, "dia" if self.cabecera else "tramo")
        elif tag == "td":
            self.celda = (clase, [])
        elif tag == "div" and clase == "sesion" and self.celda:
            self.sesion = {}
        elif tag == "span" and clase in PARTES and self.sesion is not None:
            self.leer(tag, clase)

    def handle_endtag(self, tag):
        if self.leyendo and tag == self.leyendo[0]:
            que, texto = self.leyendo[1], self.texto
            self.leyendo = None
            if que == "profesor":
                self.profesor = texto
            elif que == "estilo":
                if "url(" in texto or "@import" in texto:
                    self.ajenos.append("estilo")
            elif que == "dia":
                self.dias.append(texto)
            elif que == "tramo":
                self.tramo = texto
            else:
                self.sesion[que] = texto
        elif tag == "thead":
            self.cabecera = False
        elif tag == "div" and self.sesion is not None:
            self.celda[1].append("/".join(self.sesion.get(parte, "") for parte in PARTES))
            self.sesion = None
        elif tag == "td":
            self.celdas += 1
            clase, sesiones = self.celda
            self.lineas.append("|".join((self.profesor, self.tramo, self.dias[self.celdas],
                                         clase, ";".join(sesiones))))
            self.celda = None

    def handle_data(self, data):
        if self.leyendo:
            self.texto += data


def main(ruta):
    horario = Horario()
    with open(ruta, encoding="utf-8") as pagina:
        horario.feed(pagina.read())
    horario.close()
    for linea in horario.lineas:
        print(linea)
    if horario.ajenos:
        print("la página no es autónoma: " + ", ".join(horario.ajenos), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1]))
