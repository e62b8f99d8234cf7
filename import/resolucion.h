#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/xml_document.h"
#include "import/bloque_resultado.h"
#include "import/indice_filas.h"
#include "tables/dbase_table.h"

// Session resolution: the short codes of one timetabled session turned back into the
// administration system's keys, through the tables the export wrote.
namespace toa::importar {

// What one SOLUC row says about its session, as the table engine reads it back.
struct FilaSoluc {
    std::string asig;
    std::string codgrupo;
    std::string tarea;
    std::string aula;
    std::string dia;        // DIA as text: 3 reads "3", 2.5 reads "2.5"
    std::int32_t hora = 0;  // HORA rounded to the nearest integer
};

// The six items of a session entry, 8-bit text, possibly empty.
struct Sesion {
    std::string actividad;  // X_ACTIVIDAD
    std::string dia;        // N_DIASEMANA
    std::string tramo;      // X_TRAMO
    std::string depcentro;  // X_DEPCENTRO
    std::string materia;    // X_MATERIAOMC
    std::string unidad;     // X_UNIDAD

    bool operator==(const Sesion&) const = default;
};

// The six lookup tables, as the run has read them.
struct TablasBusqueda {
    const tables::Table& asigt;
    const tables::Table& asignomt;
    const tables::Table& grupost;
    const tables::Table& asignomt2;
    const tables::Table& diashorast;
    const tables::Table& aulat;
};

// The rows of the lookup tables a session's lookups stopped at, by record number (from 0), none
// where nothing matched: what a reader of the result needs besides the keys (names, times).
struct FilasHalladas {
    // ASIGNOMT2: the first row whose COD is the session's subject and whose CLAVECURSO is its
    // group's course key, the row the subject fallback reads, looked up whether or not the
    // fallback is needed: the subject's own row of the catalogue.
    std::optional<std::size_t> asignatura;
    std::optional<std::size_t> grupo;  // GRUPOST
    std::optional<std::size_t> tramo;  // DIASHORAST
    std::optional<std::size_t> aula;   // AULAT
};

// Each lookup takes the first row in record order whose fields equal the searched texts exactly,
// letter case included. The indexes are built once and give rows of the tables, which the values
// are read from.
class Resolucion {
  public:
    // A table that lacks a field the lookups read raises an Error naming table and field.
    explicit Resolucion(const TablasBusqueda& tablas);

    // The keys of a row's lookups, hashed once for the fetches ahead and the lookups themselves.
    // They view the row they were made of, and their own slot key: made in place, never moved.
    struct Claves {
        std::string diho;  // DIA + HORA, the slot's DIHO
        IndiceFilas::Clave asignacion;
        IndiceFilas::Clave tarea;
        IndiceFilas::Clave grupo;
        IndiceFilas::Clave tramo;
        IndiceFilas::Clave aula;
    };
    static void preparar(const FilaSoluc& fila, Claves& claves);

    // Adds to `sinCoincidencia`, when given, each code of the row that matched no row: "asignatura"
    // (no subject key found), "grupo", "tarea", "aula" (each when not empty) and "tramo".
    // Sets `halladas`, when given, to the rows the lookups stopped at.
    Sesion resolver(const FilaSoluc& fila, std::vector<std::string>* sinCoincidencia = nullptr,
                    FilasHalladas* halladas = nullptr) const;
    // ... with the keys preparar made of `fila`.
    Sesion resolver(const FilaSoluc& fila, const Claves& claves,
                    std::vector<std::string>* sinCoincidencia, FilasHalladas* halladas) const;

    // Bring toward the processor what resolving a row will read from the larger tables: first
    // the slots of its lookups, then, once they have come, the rows they point to.
    void anticipar(const Claves& claves) const;
    void anticiparFilas(const Claves& claves) const;

  private:
    std::string materiaDe(std::size_t filaAsignomt2) const;

    const TablasBusqueda tablas_;
    // ASIGT: CASIG + CGRUP -> CLAVE.
    std::size_t clave_;
    IndiceFilas asignaciones_;
    // ASIGNOMT: COD -> CODTAREA.
    std::size_t codTarea_;
    IndiceFilas tareas_;
    // GRUPOST: ABREV -> CLAVE, CLAVECURSO.
    std::size_t claveGrupo_;
    std::size_t claveCurso_;
    IndiceFilas grupos_;
    // ASIGNOMT2: COD + CLAVECURSO -> the subject key the fallback gives: MATERIA when ALECTIVA
    // is not blank, else empty.
    std::size_t alectiva_;
    std::size_t materia_;
    IndiceFilas asignaturasCurso_;
    // DIASHORAST: DIHO -> DIA, CODDIHO.
    std::size_t diaTramo_;
    std::size_t codDiho_;
    IndiceFilas tramos_;
    // AULAT: ABREV -> DEPCENTRO.
    std::size_t depCentro_;
    IndiceFilas aulas_;
};

// The six items of a session entry, laid out once for the writer of the block.
struct ItemsSesion {
    explicit ItemsSesion(xml::ElementWriter& bloque);
    Item actividad;
    Item dia;
    Item tramo;
    Item depcentro;
    Item materia;
    Item unidad;
};

// The six items of the open session entry, in the order the administration system reads.
void escribirSesion(xml::ElementWriter& entrada, const ItemsSesion& items, const Sesion& sesion);

}  // namespace toa::importar
