#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/indice_filas.h"
#include "tables/dbase_table.h"

namespace toa::importar {

// A field whose cells repeat a few values (SOLUC's days and hours), each distinct cell read once
// by the table's own rules and its reading kept for the rows whose cell has the same bytes: a
// reading depends on nothing else. A cell that does not read is read again on each of its rows,
// so that each raises the table's error naming its own row.
class LecturasRepetidas {
  public:
    LecturasRepetidas(const tables::Table& tabla, std::size_t campo);

    // As Table::asString and Table::asInteger read the field of `fila`.
    std::string texto(std::size_t fila) const;
    std::int32_t entero(std::size_t fila) const;

  private:
    struct Lectura {
        std::optional<std::string> texto;
        std::optional<std::int32_t> entero;
    };
    struct Guardada {
        std::string celda;
        Lectura lectura;
    };
    // Kept for this many distinct cells at most; others are read each time.
    static constexpr std::size_t kMaximo = 1024;
    // Slots for them, at most half taken: the number of a kept cell plus one, 0 when free.
    static constexpr std::size_t kHuecos = 2 * kMaximo;

    // The kept reading of the row's cell, none when there is no room for another.
    Lectura* lectura(std::size_t fila) const;

    const tables::Table& tabla_;
    std::size_t campo_;
    mutable std::vector<std::uint32_t> huecos_;
    mutable std::vector<Guardada> guardadas_;
};

}  // namespace toa::importar
