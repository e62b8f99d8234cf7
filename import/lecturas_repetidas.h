#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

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
    struct Hash {
        using is_transparent = void;
        // A few bytes hashed eight at a time, as the indexes hash their keys.
        std::size_t operator()(std::string_view celda) const {
            return IndiceFilas::clave(celda).etiqueta;
        }
    };
    // Kept for this many distinct cells at most; others are read each time.
    static constexpr std::size_t kMaximo = 1024;

    // The kept reading of the row's cell, none when there is no room for another.
    Lectura* lectura(std::size_t fila) const;

    const tables::Table& tabla_;
    std::size_t campo_;
    mutable std::unordered_map<std::string, Lectura, Hash, std::equal_to<>> lecturas_;
};

}  // namespace toa::importar
