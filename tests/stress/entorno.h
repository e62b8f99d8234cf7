#pragma once
#include <filesystem>
#include <string>

#include "tables/dbase_table.h"
#include "tests/support/archivos.h"
#include "tests/support/otro_programa.h"
#include "tests/support/process.h"
#include "tests/support/tablas.h"
#include "tests/support/unidad_c.h"

// Fixtures of the stress tests: the example school, and from the shared support the children
// that can be killed, limited or given a mount namespace of their own, and snapshots of folders.
namespace toa::stress {

// The example school shipped with the program, and its timetable as a SOLUC table.
std::filesystem::path ejemplo();
tables::Table solucEjemplo();
// The table as its file holds it.
std::string bytesDe(const tables::Table& tabla);
// A well-formed exchange document whose lists are all empty: eight empty tables.
std::string documentoVacio();

using toa::prueba::becomeOrdinaryUser;
using toa::prueba::ChildEnd;
using toa::prueba::contenido;
using toa::prueba::fileSizeLimit;
using toa::prueba::killAfter;
using toa::prueba::memoryLimit;
using toa::prueba::mountReadOnly;
using toa::prueba::mountTmpfs;
using toa::prueba::OtroPrograma;
using toa::prueba::ownMountNamespace;
using toa::prueba::runInChild;
using toa::prueba::standardErrorTo;

}  // namespace toa::stress
