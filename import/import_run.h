#pragma once
#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>

#include "exchange/xml_parser.h"
#include "import/hallazgos.h"
#include "import/horario.h"
#include "import/resolucion.h"
#include "tables/dbase_table.h"

// The import run: the timetable SOLUC back into the administration system's keys.
namespace toa::importar {

// The tables the result block is read from, as the run has read them: the teachers, the
// timetable and the six lookup tables.
struct TablasLeidas {
    const tables::Table& PROFT;
    const tables::Table& SOLUC;
    TablasBusqueda busqueda;
};

struct ImportSummary {
    std::filesystem::path resultado;  // the result document written; empty for a string
    std::size_t profesores = 0;       // teacher entries
    std::size_t sesiones = 0;         // session entries
};

// "ResultadoOrbeta" put before the file name: the folder part ends at the last '\', ':' or '/'.
// 'C:\datos\centro.xml' gives 'C:\datos\ResultadoOrbetacentro.xml'.
std::string nombreResultado(const std::string& archivoXML);

// The result document's file: replaced atomically, and readable by those who may read the
// exchange document it copies, `permisosDe`, and by no one else (its mode and group).
struct ArchivoResultado {
    std::filesystem::path ruta;
    std::filesystem::path permisosDe;
};

// Where the result document goes: a file, a string (tests), or a stream (a check writes into one
// that keeps nothing).
using DestinoResultado = std::variant<ArchivoResultado, std::string*, std::ostream*>;

// Writes the result document of the exchange document `documento` (exchange/result_document.h):
// the document is copied as it is read and the block goes straight from the tables into the
// destination as they are read, so neither is ever held in memory. A document that does not
// parse or is no exchange document, or a table without a field the block reads, raises an Error
// naming it, and no file is written.
// What the block meets goes to `hallazgos` when given, every teacher's week to `horario`.
ImportSummary writeImportResult(const xml::Source& documento, const TablasLeidas& tablas,
                                const DestinoResultado& destino,
                                HallazgosImportacion* hallazgos = nullptr,
                                HorarioImportacion* horario = nullptr);

// The run on the exchange document `archivoXML` (an existing file, as the user named it): the
// nine tables of C:\XTEMP are opened for exclusive use, and the result document is written beside
// the exchange document (nombreResultado) as it is read, without its input lists; the document
// is never written. The tables and the document live for this call only; the tables are closed
// however it ends. A failure (a table missing, in use or lacking a field, a document that does
// not parse or has no SALIDAS, a result that cannot be written) raises an Error naming what
// failed, and no result file is written.
ImportSummary runImport(const std::string& archivoXML, HallazgosImportacion* hallazgos = nullptr);

// The same run with its block written into nothing: every table read and every session
// resolved as the run does, no file written; every teacher's week goes to `horario` when given.
// Failures as runImport's.
HallazgosImportacion comprobarImportacion(const std::string& archivoXML,
                                          HorarioImportacion* horario = nullptr);

}  // namespace toa::importar
