#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "export/hallazgos.h"

// The export run without writing: what it would change in C:\XTEMP and what it decides.
namespace toa::exportar {

// One table now in C:\XTEMP and after the export, its rows paired by the table's key (its code,
// or the whole row where it has none).
struct CambiosTabla {
    std::string tabla;
    bool existe = false;  // the table is in C:\XTEMP now
    std::size_t filasAhora = 0;
    std::size_t filasDespues = 0;
    std::size_t anadidas = 0;
    std::size_t quitadas = 0;
    std::size_t cambiadas = 0;
};

struct ComprobacionExportacion {
    HallazgosExportacion hallazgos{HallazgosExportacion::Errores::seAnotan};
    std::vector<CambiosTabla> tablas;

    bool fallaria() const { return !hallazgos.erroresDeDato().empty(); }
};

// The real steps on the document `archivoXML`, every data error noted; the tables built are
// compared with those in C:\XTEMP, which are only read: nothing is written, no table is held
// once read. A document that does not parse, or a missing C:\XTEMP, raises the run's Error.
ComprobacionExportacion comprobarExportacion(const std::string& archivoXML);

}  // namespace toa::exportar
