#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "import/resolucion.h"

// What an import run meets on its way, as it writes the block: the sessions whose codes match
// no row of the export's tables, the rows of SOLUC it leaves out. The command line's check, the
// run log and the tests read this one list. Texts of the tables are 8-bit text.
namespace toa::importar {

// A session row of SOLUC, by its record number (from 1), teacher and codes.
struct FilaNombrada {
    std::size_t registro = 0;
    std::string prof;
    FilaSoluc fila;
};

// A session some of whose codes matched no row: the key it would give stays empty (or, for the
// task, the short code itself is written).
struct SesionSinCoincidencia {
    FilaNombrada fila;
    std::vector<std::string> sinCoincidencia;  // "asignatura", "grupo", "tarea", "aula", "tramo"
};

// A SOLUC row that gives no session entry, and why (UTF-8, one of the run's fixed texts).
struct FilaOmitida {
    FilaNombrada fila;
    std::string_view motivo;
};

struct HallazgosImportacion {
    std::size_t profesores = 0;
    std::size_t sesiones = 0;
    std::vector<SesionSinCoincidencia> sinCoincidencia;
    // Teachers of SOLUC that PROFT does not hold: their rows appear nowhere in the result.
    std::vector<std::string> profesoresDesconocidos;
    // One in every few rows of a large SOLUC may be left out: held in pieces, never copied
    // whole to grow.
    std::deque<FilaOmitida> omitidas;
};

}  // namespace toa::importar
