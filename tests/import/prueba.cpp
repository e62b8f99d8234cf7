/*
 * Flattens an element to one line. salida gives its text, listasal its seq or "?" when missing,
 * and any other element its name, each followed by its children.
 */
#include "tests/import/prueba.h"

namespace toa::importar::prueba {

std::string esquema(xml::Node elemento) {
    if (elemento.name() == "salida") return elemento.text();
    std::string linea =
        elemento.name() == "listasal" ? elemento.attribute("seq").value_or("?") : elemento.name();
    linea += '(';
    bool primero = true;
    for (const xml::Node hijo : elemento.selectNodes("*")) {
        if (!primero) linea += ',';
        linea += esquema(hijo);
        primero = false;
    }
    return linea + ')';
}

}  // namespace toa::importar::prueba
