#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "import/resolucion.h"
#include "tables/dbase_table.h"

// Every teacher's week as the result block resolves its sessions, for the staff to read: the
// days and intervals of DIASHORAST, and each session by the names of its subject, group and room.
// Texts are 8-bit text, as the tables give them.
namespace toa::importar {

struct TramoHorario {
    std::string hora;    // HORA: the slot number
    std::string nombre;  // TEXTOHOR
    std::string desde;   // HORADESDE
    std::string hasta;   // HORAHASTA
};

struct SesionHorario {
    std::size_t registro = 0;  // SOLUC record, from 1
    // Its day and interval, as places in HorarioImportacion's lists; none when its slot key
    // matched no row of DIASHORAST.
    std::optional<std::size_t> dia;
    std::optional<std::size_t> tramo;
    // The names the tables give, or the timetable's own codes where a lookup found nothing.
    std::string asignatura;
    std::string grupo;
    std::string aula;
};

struct ProfesorHorario {
    std::string abrev;
    std::string nombre;
    std::vector<SesionHorario> sesiones;  // in SOLUC's record order
};

struct HorarioImportacion {
    std::vector<std::string> dias;     // DIA of DIASHORAST, in the order the table holds them
    std::vector<TramoHorario> tramos;  // one per HORA, in the order the table holds them
    std::vector<ProfesorHorario> profesores;  // one per PROFT row
};

// Fills a HorarioImportacion as the import run writes its block: one call for each teacher
// entry, then one for each of its sessions with the rows its resolution stopped at.
class ColectorHorario {
  public:
    // A table that lacks a field the names are read from raises an Error naming it.
    ColectorHorario(const tables::Table& proft, const TablasBusqueda& tablas,
                    HorarioImportacion& horario);

    void profesor(std::size_t filaProft);
    void sesion(std::size_t registro, const FilaSoluc& fila, const FilasHalladas& halladas);

  private:
    std::string grupo(std::size_t fila) const;

    const tables::Table& proft_;
    const TablasBusqueda tablas_;
    HorarioImportacion& horario_;
    // Day and interval of each DIASHORAST row.
    std::vector<std::pair<std::size_t, std::size_t>> posiciones_;
};

}  // namespace toa::importar
