#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "exchange/exchange_document.h"
#include "export/codigo_unico.h"
#include "export/hallazgos.h"
#include "tables/dbase_table.h"

// The eight steps of the export run. Each builds its tables from its lists; no table replaces
// its file until all of them are complete.
namespace toa::exportar {

// A list of the document as the steps read it (exchange::ExportLists).
using Entradas = std::vector<exchange::Entry>;

// The lists that steps 1 and 2 share: the short codes given out and the long codes met; and,
// while findings are gathered, the entry behind each short code, by the number it holds it under.
struct CodigosAsignaturas {
    ListaCodigos CodigosCortos;
    ListaCodigos CodigosLargos;
    struct Titular {
        const exchange::Entry* entrada;
        bool esTarea;
    };
    std::vector<Titular> titulares;
};

// Each step tells `hallazgos` what it decides as it decides it.

// Where a step whose table is large puts its rows: `vaciar`, when given, takes them (writes and
// removes them) whenever the table holds `filas` or more; otherwise the table keeps them all.
struct Bloques {
    std::size_t filas = 0;
    std::function<void(tables::Table&)> vaciar;

    void tras(tables::Table& tabla) const {
        if (vaciar && tabla.recordCount() >= filas) vaciar(tabla);
    }
};

// Steps 1 and 2: ASIGNOMT, the subjects of "MATERIAS" and then the tasks of "TAREAS", appended
// to the table, whose room the caller reserves once for both lists. They report the entries of
// both lists left out, which the later steps leave out too.
void CrearAsignaturas(const Entradas& materias, CodigosAsignaturas& codigos,
                      tables::Table& ASIGNOMT, HallazgosExportacion& hallazgos);
void AnadirTareas(const Entradas& tareas, CodigosAsignaturas& codigos, tables::Table& ASIGNOMT,
                  HallazgosExportacion& hallazgos);

// Step 3: ASIGNOMT2, every subject and task with its course key or task mark: how many rows it
// has, and the rows appended to `ASIGNOMT2`.
std::size_t filasAsignaturasCurso(const Entradas& materias, const Entradas& tareas);
void CrearAsignaturasCurso(const Entradas& materias, const Entradas& tareas,
                           tables::Table& ASIGNOMT2, const Bloques& bloques);

// Steps 4 and 5: PROFT from "PROFESORES", AULAT from "AULAS".
tables::Table CrearProfesores(const Entradas& profesores, HallazgosExportacion& hallazgos);
tables::Table CrearAulas(const Entradas& aulas, HallazgosExportacion& hallazgos);

// Step 6: CURSOST from "CURSOS", GRUPOST from "GRUPOS".
struct CursosGrupos {
    tables::Table CURSOST;
    tables::Table GRUPOST;
};
CursosGrupos CrearCursosGrupos(const Entradas& cursos, const Entradas& grupos,
                               HallazgosExportacion& hallazgos);

// Step 7: ASIGT, one row per subject and group of its course, from the tables of steps 1, 2, 6,
// as read back; what it reads of them is taken once they are complete, so that they need not be
// kept for it.
struct GrupoDeCurso {
    std::string abrev;
    std::string nivel;
    std::string curso;
    std::string grupo;
};
// Texts hashed as they are, so that a key is looked up from an item without a copy of it.
struct HashTexto {
    using is_transparent = void;
    std::size_t operator()(std::string_view texto) const {
        return std::hash<std::string_view>{}(texto);
    }
};
// The groups of each course key, in table order.
using GruposPorCurso =
    std::unordered_map<std::string, std::vector<GrupoDeCurso>, HashTexto, std::equal_to<>>;
GruposPorCurso gruposPorCurso(const tables::Table& GRUPOST);
// The short code of the first task row of each task key.
using CodigosDeTareas = std::unordered_map<std::string, std::string, HashTexto, std::equal_to<>>;
CodigosDeTareas codigosDeTareas(const tables::Table& ASIGNOMT);
// How many rows it has when no data error stops it, and the rows appended to `ASIGT`.
std::size_t filasAsignaciones(const Entradas& materias, const GruposPorCurso& grupos);
void CrearAsignaciones(const Entradas& materias, const GruposPorCurso& grupos,
                       const CodigosDeTareas& tareas, HallazgosExportacion& hallazgos,
                       tables::Table& ASIGT, const Bloques& bloques);

// Step 8: DIASHORAST, seven days of every interval of "INTERVALOS".
tables::Table CrearTramos(const std::vector<exchange::Interval>& intervalos,
                          HallazgosExportacion& hallazgos);

}  // namespace toa::exportar
