#include "import/resolucion.h"

#include "exchange/names.h"
#include "import/bloque_resultado.h"
#include "platform/ansi.h"
#include "tables/definitions.h"

namespace toa::importar {
namespace {

using tables::Table;

template <class Entrada, class Valor>
void guardar(Entrada& entrada, Valor valor, std::size_t) {
    entrada.second = std::move(valor);
}

void guardar(IndicePares::Entrada& entrada, std::string valor, std::size_t fila) {
    entrada.second = std::move(valor);
    entrada.fila = fila;
}

// Among rows with equal keys the first in record order is the one a scan would stop at, so a
// later row neither replaces it nor is read.
template <class Indice, class Clave, class Valor>
void indexar(Indice& indice, const Table& tabla, Clave clave, Valor valor) {
    indice.reserve(tabla.recordCount());
    for (std::size_t fila = 0; fila < tabla.recordCount(); ++fila) {
        const auto [entrada, nueva] = indice.try_emplace(clave(fila));
        if (nueva) guardar(*entrada, valor(fila), fila);
    }
}

// The value found, or none: a lookup that finds nothing leaves its working values as they are.
template <class Indice, class Clave>
const typename Indice::mapped_type* buscar(const Indice& indice, const Clave& clave) {
    const auto encontrada = indice.find(clave);
    return encontrada == indice.end() ? nullptr : &encontrada->second;
}

const std::string* buscar(const IndicePares& indice, IndicePares::ParVista clave) {
    return indice.buscar(clave);
}

bool vacioRecortado(std::string_view texto) {
    return trimControls(texto).empty();
}

}  // namespace

Resolucion::Resolucion(const TablasBusqueda& tablas) {
    const Table& asigt = tablas.asigt;
    const std::size_t casig = asigt.fieldIndex("CASIG");
    const std::size_t cgrup = asigt.fieldIndex("CGRUP");
    const std::size_t clave = asigt.fieldIndex("CLAVE");
    indexar(
        asignaciones_, asigt,
        [&](std::size_t fila) {
            return Par(asigt.asString(fila, casig), asigt.asString(fila, cgrup));
        },
        [&](std::size_t fila) { return asigt.asString(fila, clave); });

    const Table& asignomt = tablas.asignomt;
    const std::size_t cod = asignomt.fieldIndex("COD");
    const std::size_t codTarea = asignomt.fieldIndex("CODTAREA");
    indexar(
        tareas_, asignomt, [&](std::size_t fila) { return asignomt.asString(fila, cod); },
        [&](std::size_t fila) { return asignomt.asString(fila, codTarea); });

    const Table& grupost = tablas.grupost;
    const std::size_t abrevGrupo = grupost.fieldIndex("ABREV");
    const std::size_t claveGrupo = grupost.fieldIndex("CLAVE");
    const std::size_t claveCurso = grupost.fieldIndex("CLAVECURSO");
    indexar(
        grupos_, grupost, [&](std::size_t fila) { return grupost.asString(fila, abrevGrupo); },
        [&](std::size_t fila) {
            return DeFila<Par>{
                Par(grupost.asString(fila, claveGrupo), grupost.asString(fila, claveCurso)), fila};
        });

    // The fallback looks among the rows whose COD is the subject's code for the first with the
    // group's course key: the first row with both.
    const Table& asignomt2 = tablas.asignomt2;
    const std::size_t cod2 = asignomt2.fieldIndex("COD");
    const std::size_t claveCurso2 = asignomt2.fieldIndex("CLAVECURSO");
    const std::size_t alectiva = asignomt2.fieldIndex("ALECTIVA");
    const std::size_t materia = asignomt2.fieldIndex("MATERIA");
    indexar(
        asignaturasCurso_, asignomt2,
        [&](std::size_t fila) {
            return Par(asignomt2.asString(fila, cod2), asignomt2.asString(fila, claveCurso2));
        },
        [&](std::size_t fila) {
            return vacioRecortado(asignomt2.asString(fila, alectiva))
                       ? std::string()
                       : asignomt2.asString(fila, materia);
        });

    const Table& diashorast = tablas.diashorast;
    const std::size_t diho = diashorast.fieldIndex("DIHO");
    const std::size_t dia = diashorast.fieldIndex("DIA");
    const std::size_t codDiho = diashorast.fieldIndex("CODDIHO");
    indexar(
        tramos_, diashorast, [&](std::size_t fila) { return diashorast.asString(fila, diho); },
        [&](std::size_t fila) {
            return DeFila<Par>{
                Par(diashorast.asString(fila, dia), diashorast.asString(fila, codDiho)), fila};
        });

    const Table& aulat = tablas.aulat;
    const std::size_t abrevAula = aulat.fieldIndex("ABREV");
    const std::size_t depCentro = aulat.fieldIndex("DEPCENTRO");
    indexar(
        aulas_, aulat, [&](std::size_t fila) { return aulat.asString(fila, abrevAula); },
        [&](std::size_t fila) {
            return DeFila<std::string>{aulat.asString(fila, depCentro), fila};
        });
}

Sesion Resolucion::resolver(const FilaSoluc& fila, std::vector<std::string>* sinCoincidencia,
                            FilasHalladas* halladas) const {
    Sesion sesion;
    std::string claveCurso;
    const auto anotar = [&](bool falta, const char* codigo) {
        if (falta && sinCoincidencia) sinCoincidencia->emplace_back(codigo);
    };

    if (const std::string* clave = buscar(asignaciones_, ParVista(fila.asig, fila.codgrupo))) {
        sesion.materia = *clave;
    }

    // A task row with an empty CODTAREA empties the activity: the row's value is replaced.
    sesion.actividad = fila.tarea;
    const std::string* codTarea = buscar(tareas_, fila.tarea);
    if (codTarea) sesion.actividad = *codTarea;

    const DeFila<Par>* grupo = buscar(grupos_, fila.codgrupo);
    if (grupo) {
        sesion.unidad = grupo->valor.first;
        claveCurso = grupo->valor.second;
    }

    // The subject's catalogue row is only looked for when the fallback or the caller needs it.
    const bool sinClave = vacioRecortado(sesion.materia);
    const IndicePares::Entrada* asignatura =
        sinClave || halladas ? asignaturasCurso_.entrada(ParVista(fila.asig, claveCurso)) : nullptr;
    if (asignatura && sinClave) sesion.materia = asignatura->second;

    const DeFila<Par>* tramo = buscar(tramos_, tables::claveDiho(fila.dia, fila.hora));
    if (tramo) {
        sesion.dia = tramo->valor.first;
        sesion.tramo = tramo->valor.second;
    }

    const DeFila<std::string>* depCentro = buscar(aulas_, fila.aula);
    if (depCentro) sesion.depcentro = depCentro->valor;

    if (halladas) {
        const auto filaDe = [](const auto* hallada) {
            return hallada ? std::optional<std::size_t>(hallada->fila) : std::nullopt;
        };
        *halladas = {.asignatura = filaDe(asignatura),
                     .grupo = filaDe(grupo),
                     .tramo = filaDe(tramo),
                     .aula = filaDe(depCentro)};
    }

    anotar(!fila.asig.empty() && vacioRecortado(sesion.materia), "asignatura");
    anotar(!fila.codgrupo.empty() && !grupo, "grupo");
    anotar(!fila.tarea.empty() && !codTarea, "tarea");
    anotar(!fila.aula.empty() && !depCentro, "aula");
    anotar(!tramo, "tramo");
    return sesion;
}

void escribirSesion(xml::ElementWriter& entrada, const Sesion& sesion) {
    escribirItem(entrada, exchange::kXActividad, sesion.actividad);
    escribirItem(entrada, exchange::kNDiasemana, sesion.dia);
    escribirItem(entrada, exchange::kXTramo, sesion.tramo);
    escribirItem(entrada, exchange::kXDepcentro, sesion.depcentro);
    escribirItem(entrada, exchange::kXMateriaomc, sesion.materia);
    escribirItem(entrada, exchange::kXUnidad, sesion.unidad);
}

}  // namespace toa::importar
