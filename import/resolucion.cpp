#include "import/resolucion.h"

#include <utility>

#include "exchange/names.h"
#include "import/bloque_resultado.h"
#include "platform/ansi.h"
#include "tables/definitions.h"

namespace toa::importar {
namespace {

using tables::Table;

// Every row added in record order: among rows with equal keys the first is the one a scan would
// stop at. The values of each first row are read now, as building the lookup always read them,
// so that one that does not read fails before the block.
// A lookup table's keys are distinct but for a few repeats: its rows are room enough.
template <class Valores>
IndiceFilas indexar(IndiceFilas indice, Valores valores) {
    indice.anadirTodas(valores);
    return indice;
}

bool vacioRecortado(std::string_view texto) {
    return trimControls(texto).empty();
}

// A value as Table::asString reads it, without a copy where the record holds it as it reads.
class Valor {
  public:
    Valor(const Table& tabla, std::size_t fila, std::size_t campo)
        : texto_(tabla.text(fila, campo, copia_)) {}
    operator std::string_view() const { return texto_; }

  private:
    std::string copia_;
    std::string_view texto_;
};

}  // namespace

// Each table's fields are looked for, then its index built, one table after the other.
Resolucion::Resolucion(const TablasBusqueda& tablas)
    : tablas_(tablas),
      asignaciones_([&] {
          const Table& asigt = tablas.asigt;
          IndiceFilas indice(asigt, asigt.fieldIndex("CASIG"), asigt.fieldIndex("CGRUP"));
          clave_ = asigt.fieldIndex("CLAVE");
          return indexar(std::move(indice), [&](std::size_t fila) { Valor{asigt, fila, clave_}; });
      }()),
      tareas_([&] {
          const Table& asignomt = tablas.asignomt;
          IndiceFilas indice(asignomt, asignomt.fieldIndex("COD"));
          codTarea_ = asignomt.fieldIndex("CODTAREA");
          return indexar(std::move(indice), [&](std::size_t fila) {
              Valor{asignomt, fila, codTarea_};
          });
      }()),
      grupos_([&] {
          const Table& grupost = tablas.grupost;
          IndiceFilas indice(grupost, grupost.fieldIndex("ABREV"));
          claveGrupo_ = grupost.fieldIndex("CLAVE");
          claveCurso_ = grupost.fieldIndex("CLAVECURSO");
          return indexar(std::move(indice), [&](std::size_t fila) {
              Valor{grupost, fila, claveGrupo_};
              Valor{grupost, fila, claveCurso_};
          });
      }()),
      // The fallback looks among the rows whose COD is the subject's code for the first with
      // the group's course key: the first row with both.
      asignaturasCurso_([&] {
          const Table& asignomt2 = tablas.asignomt2;
          IndiceFilas indice(asignomt2, asignomt2.fieldIndex("COD"),
                             asignomt2.fieldIndex("CLAVECURSO"));
          alectiva_ = asignomt2.fieldIndex("ALECTIVA");
          materia_ = asignomt2.fieldIndex("MATERIA");
          return indexar(std::move(indice), [&](std::size_t fila) { materiaDe(fila); });
      }()),
      tramos_([&] {
          const Table& diashorast = tablas.diashorast;
          IndiceFilas indice(diashorast, diashorast.fieldIndex("DIHO"));
          diaTramo_ = diashorast.fieldIndex("DIA");
          codDiho_ = diashorast.fieldIndex("CODDIHO");
          return indexar(std::move(indice), [&](std::size_t fila) {
              Valor{diashorast, fila, diaTramo_};
              Valor{diashorast, fila, codDiho_};
          });
      }()),
      aulas_([&] {
          const Table& aulat = tablas.aulat;
          IndiceFilas indice(aulat, aulat.fieldIndex("ABREV"));
          depCentro_ = aulat.fieldIndex("DEPCENTRO");
          return indexar(std::move(indice), [&](std::size_t fila) {
              Valor{aulat, fila, depCentro_};
          });
      }()) {}

std::string Resolucion::materiaDe(std::size_t fila) const {
    const Table& asignomt2 = tablas_.asignomt2;
    return vacioRecortado(Valor(asignomt2, fila, alectiva_))
               ? std::string()
               : std::string(Valor(asignomt2, fila, materia_));
}

void Resolucion::preparar(const FilaSoluc& fila, Claves& claves) {
    claves.diho = tables::claveDiho(fila.dia, fila.hora);
    claves.asignacion = IndiceFilas::clave(fila.asig, fila.codgrupo);
    claves.tarea = IndiceFilas::clave(fila.tarea);
    claves.grupo = IndiceFilas::clave(fila.codgrupo);
    claves.tramo = IndiceFilas::clave(claves.diho);
    claves.aula = IndiceFilas::clave(fila.aula);
}

Sesion Resolucion::resolver(const FilaSoluc& fila, std::vector<std::string>* sinCoincidencia,
                            FilasHalladas* halladas) const {
    Claves claves;
    preparar(fila, claves);
    return resolver(fila, claves, sinCoincidencia, halladas);
}

Sesion Resolucion::resolver(const FilaSoluc& fila, const Claves& claves,
                            std::vector<std::string>* sinCoincidencia,
                            FilasHalladas* halladas) const {
    Sesion sesion;
    std::string claveCurso;
    const auto anotar = [&](bool falta, const char* codigo) {
        if (falta && sinCoincidencia) sinCoincidencia->emplace_back(codigo);
    };

    if (const auto asignacion = asignaciones_.buscar(claves.asignacion)) {
        sesion.materia = Valor(tablas_.asigt, *asignacion, clave_);
    }

    // A task row with an empty CODTAREA empties the activity: the row's value is replaced.
    const std::optional<std::size_t> tarea = tareas_.buscar(claves.tarea);
    if (tarea)
        sesion.actividad = Valor(tablas_.asignomt, *tarea, codTarea_);
    else
        sesion.actividad = fila.tarea;

    const std::optional<std::size_t> grupo = grupos_.buscar(claves.grupo);
    if (grupo) {
        sesion.unidad = Valor(tablas_.grupost, *grupo, claveGrupo_);
        claveCurso = Valor(tablas_.grupost, *grupo, claveCurso_);
    }

    // The subject's catalogue row is only looked for when the fallback or the caller needs it.
    const bool sinClave = vacioRecortado(sesion.materia);
    const std::optional<std::size_t> asignatura =
        sinClave || halladas ? asignaturasCurso_.buscar(fila.asig, claveCurso) : std::nullopt;
    if (asignatura && sinClave) sesion.materia = materiaDe(*asignatura);

    const std::optional<std::size_t> tramo = tramos_.buscar(claves.tramo);
    if (tramo) {
        sesion.dia = Valor(tablas_.diashorast, *tramo, diaTramo_);
        sesion.tramo = Valor(tablas_.diashorast, *tramo, codDiho_);
    }

    const std::optional<std::size_t> aula = aulas_.buscar(claves.aula);
    if (aula) sesion.depcentro = Valor(tablas_.aulat, *aula, depCentro_);

    if (halladas)
        *halladas = {.asignatura = asignatura, .grupo = grupo, .tramo = tramo, .aula = aula};

    anotar(!fila.asig.empty() && vacioRecortado(sesion.materia), "asignatura");
    anotar(!fila.codgrupo.empty() && !grupo, "grupo");
    anotar(!fila.tarea.empty() && !tarea, "tarea");
    anotar(!fila.aula.empty() && !aula, "aula");
    anotar(!tramo, "tramo");
    return sesion;
}

void Resolucion::anticipar(const Claves& claves) const {
    asignaciones_.anticipar(claves.asignacion);
    tareas_.anticipar(claves.tarea);
    grupos_.anticipar(claves.grupo);
    tramos_.anticipar(claves.tramo);
    aulas_.anticipar(claves.aula);
}

void Resolucion::anticiparFilas(const Claves& claves) const {
    asignaciones_.anticiparFila(claves.asignacion);
    tareas_.anticiparFila(claves.tarea);
    grupos_.anticiparFila(claves.grupo);
    tramos_.anticiparFila(claves.tramo);
    aulas_.anticiparFila(claves.aula);
}

ItemsSesion::ItemsSesion(xml::ElementWriter& bloque)
    : actividad(formaItem(bloque, exchange::kXActividad)),
      dia(formaItem(bloque, exchange::kNDiasemana)),
      tramo(formaItem(bloque, exchange::kXTramo)),
      depcentro(formaItem(bloque, exchange::kXDepcentro)),
      materia(formaItem(bloque, exchange::kXMateriaomc)),
      unidad(formaItem(bloque, exchange::kXUnidad)) {}

void escribirSesion(xml::ElementWriter& entrada, const ItemsSesion& items, const Sesion& sesion) {
    escribirItem(entrada, items.actividad, sesion.actividad);
    escribirItem(entrada, items.dia, sesion.dia);
    escribirItem(entrada, items.tramo, sesion.tramo);
    escribirItem(entrada, items.depcentro, sesion.depcentro);
    escribirItem(entrada, items.materia, sesion.materia);
    escribirItem(entrada, items.unidad, sesion.unidad);
}

}  // namespace toa::importar
