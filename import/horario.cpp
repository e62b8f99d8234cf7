#include "import/horario.h"

#include <unordered_map>
#include <utility>

#include "platform/ansi.h"

namespace toa::importar {
namespace {

using tables::Table;

// The places of texts in a list that grows as new ones come.
class Lugares {
  public:
    explicit Lugares(std::vector<std::string>& lista) : lista_(lista) {}
    // The place of `valor`, and whether it was added last just now.
    std::pair<std::size_t, bool> de(const std::string& valor) {
        const auto [lugar, nuevo] = lugares_.try_emplace(valor, lista_.size());
        if (nuevo) lista_.push_back(valor);
        return {lugar->second, nuevo};
    }

  private:
    std::vector<std::string>& lista_;
    std::unordered_map<std::string, std::size_t> lugares_;
};

std::string recortado(const std::string& texto) {
    return std::string(trimControls(texto));
}

// A field's text trimmed, or `otro` when the lookup found no row.
std::string nombreEn(const Table& tabla, std::size_t campo, std::optional<std::size_t> fila,
                     const std::string& otro) {
    return fila ? recortado(tabla.asString(*fila, campo)) : recortado(otro);
}

}  // namespace

ColectorHorario::ColectorHorario(const Table& proft, const TablasBusqueda& tablas,
                                 HorarioImportacion& horario)
    : proft_(proft), tablas_(tablas), horario_(horario) {
    horario_ = HorarioImportacion{};
    // The fields are looked for now, so that a table without one fails before the block.
    for (const char* campo : {"ABREV", "NOMBRE"}) proft_.fieldIndex(campo);
    tablas_.asignomt2.fieldIndex("NOMBRE");
    tablas_.aulat.fieldIndex("NOMBRE");
    for (const char* campo : {"ABREV", "NIVEL", "CURSO", "GRUPO"})
        tablas_.grupost.fieldIndex(campo);

    const Table& diashorast = tablas_.diashorast;
    const std::size_t dia = diashorast.fieldIndex("DIA");
    const std::size_t hora = diashorast.fieldIndex("HORA");
    const std::size_t textoHor = diashorast.fieldIndex("TEXTOHOR");
    const std::size_t desde = diashorast.fieldIndex("HORADESDE");
    const std::size_t hasta = diashorast.fieldIndex("HORAHASTA");
    std::vector<std::string> horas;
    Lugares dias(horario_.dias);
    Lugares tramos(horas);
    for (std::size_t fila = 0; fila < diashorast.recordCount(); ++fila) {
        const std::size_t columna = dias.de(recortado(diashorast.asString(fila, dia))).first;
        const auto [renglon, nuevo] = tramos.de(recortado(diashorast.asString(fila, hora)));
        // An interval's name and times are those of its first row: the export writes them alike
        // on all seven days.
        if (nuevo) {
            horario_.tramos.push_back({horas.back(), recortado(diashorast.asString(fila, textoHor)),
                                       recortado(diashorast.asString(fila, desde)),
                                       recortado(diashorast.asString(fila, hasta))});
        }
        posiciones_.emplace_back(columna, renglon);
    }
}

void ColectorHorario::profesor(std::size_t filaProft) {
    horario_.profesores.push_back(
        {recortado(proft_.asString(filaProft, proft_.fieldIndex("ABREV"))),
         recortado(proft_.asString(filaProft, proft_.fieldIndex("NOMBRE"))),
         {}});
}

std::string ColectorHorario::grupo(std::size_t fila) const {
    // The staff know a group as its course, level and letter ("1 ESO A"), which GRUPOST keeps
    // apart; its short code stands in when they are all empty.
    const Table& grupost = tablas_.grupost;
    std::string nombre;
    for (const char* campo : {"CURSO", "NIVEL", "GRUPO"}) {
        const std::string parte = recortado(grupost.asString(fila, grupost.fieldIndex(campo)));
        if (!parte.empty()) nombre += (nombre.empty() ? "" : " ") + parte;
    }
    return nombre.empty() ? recortado(grupost.asString(fila, grupost.fieldIndex("ABREV"))) : nombre;
}

void ColectorHorario::sesion(std::size_t registro, const FilaSoluc& fila,
                             const FilasHalladas& halladas) {
    SesionHorario sesion;
    sesion.registro = registro;
    if (halladas.tramo) {
        sesion.dia = posiciones_.at(*halladas.tramo).first;
        sesion.tramo = posiciones_.at(*halladas.tramo).second;
    }
    sesion.asignatura = nombreEn(tablas_.asignomt2, tablas_.asignomt2.fieldIndex("NOMBRE"),
                                 halladas.asignatura, fila.asig);
    sesion.grupo = halladas.grupo ? grupo(*halladas.grupo) : recortado(fila.codgrupo);
    sesion.aula =
        nombreEn(tablas_.aulat, tablas_.aulat.fieldIndex("NOMBRE"), halladas.aula, fila.aula);
    horario_.profesores.back().sesiones.push_back(std::move(sesion));
}

}  // namespace toa::importar
