#pragma once
#include <string>

#include "exchange/xml_document.h"
#include "tests/support/archivos.h"
#include "tests/support/tablas.h"
#include "tests/support/unidad_c.h"

// Fixtures of the import tests: a compact outline of a result block, and the shared drive C:,
// files and tables.
namespace toa::importar::prueba {

using toa::prueba::escribirArchivo;
using toa::prueba::Fila;
using toa::prueba::leerArchivo;
using toa::prueba::tabla;
using toa::prueba::tablasLibres;
using toa::prueba::UnidadC;

// An element as one line: an item is its text, an entry its seq with its children in
// parentheses, any other element its name with its children: "EMP_1(E1,F1,TRAMO_1(...))".
std::string esquema(xml::Node elemento);

}  // namespace toa::importar::prueba
