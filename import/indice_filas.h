#pragma once
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tables/dbase_table.h"

namespace toa::importar {

// The rows of a table by the texts of one or two of its fields, as the engine reads them back:
// the first row in record order with each key. For lookup tables of hundreds of thousands of
// rows, nothing of a row is copied: a compact array of slots holds row numbers and part of each
// key's hash, and a key is compared where the table holds it, so that a lookup touches the slot
// and the row it stops at.
class IndiceFilas {
  public:
    // Keyed by one field, or by two: then "ab" + "c" and "a" + "bc" are different keys.
    IndiceFilas(const tables::Table& tabla, std::size_t campo);
    IndiceFilas(const tables::Table& tabla, std::size_t campo, std::size_t segundo);

    // Adds the row `fila`, rows being added in record order; returns the first row added with
    // its key, `fila` itself when it is the first. A field that does not read as text raises the
    // table's Error.
    std::size_t anadir(std::size_t fila);
    // Room for `filas` rows of distinct keys, taken at once rather than by doubling.
    void reservar(std::size_t filas);
    // Adds every row of the table, in record order, calling `primera(fila)` for each row that
    // is the first with its key before the next row is added. The rows' slots are asked for a
    // batch ahead, so that filling a large index waits on memory for a batch at once.
    template <class Primera>
    void anadirTodas(Primera primera);
    // A key, hashed once for the fetches ahead of a lookup and the lookup itself. It views the
    // texts it was made of.
    struct Clave {
        std::string_view primero;
        std::string_view segundo;
        std::uint32_t etiqueta;
    };
    static Clave clave(std::string_view primero, std::string_view segundo = {});

    // The first row added whose key is these texts; none when no row has it.
    std::optional<std::size_t> buscar(const Clave& clave) const;
    std::optional<std::size_t> buscar(std::string_view primero,
                                      std::string_view segundo = {}) const {
        return buscar(clave(primero, segundo));
    }

    // Bring toward the processor what a lookup of the key will read: its slot, and, once the
    // slot has come, the row it points to. A run of lookups asks for them a few lookups ahead,
    // so that their waits on memory overlap.
    void anticipar(const Clave& clave) const;
    void anticiparFila(const Clave& clave) const;

  private:
    // A slot holds the row's number plus one (0: free) in its low 32 bits, enough for any table
    // since a table file counts its records in 32 bits, and above them the upper half of the
    // key's hash, which also places the slot, so that the slots grow without reading a key.
    using Hueco = std::uint64_t;
    // The slot of the key, or the free slot where it would go.
    std::size_t hueco(const Clave& clave) const;
    bool esClave(std::size_t fila, std::string_view primero, std::string_view segundo) const;
    void ampliar(std::size_t huecos);
    static bool caben(std::size_t filas, std::size_t huecos);
    std::size_t anadir(std::size_t fila, const Clave& clave);

    // The keys of a batch of rows, made in place: they may view their own copies.
    static constexpr std::size_t kLote = 32;
    struct ClaveLeida {
        std::string copiaPrimero;
        std::string copiaSegundo;
        std::optional<Clave> clave;  // none when a field did not read: read again in its turn
    };
    using Lote = std::array<ClaveLeida, kLote>;
    // Reads the keys of rows [desde, desde + lote's size) and asks for their slots.
    void leerLote(Lote& lote, std::size_t desde, std::size_t hasta) const;

    const tables::Table& tabla_;
    std::size_t campo_;
    std::optional<std::size_t> segundo_;
    std::vector<Hueco> huecos_;
    std::size_t ocupados_ = 0;
};

template <class Primera>
void IndiceFilas::anadirTodas(Primera primera) {
    const std::size_t filas = tabla_.recordCount();
    reservar(filas);
    Lote lote;
    for (std::size_t desde = 0; desde < filas; desde += kLote) {
        const std::size_t hasta = std::min(desde + kLote, filas);
        leerLote(lote, desde, hasta);
        for (std::size_t fila = desde; fila < hasta; ++fila) {
            const std::optional<Clave>& leida = lote[fila - desde].clave;
            if ((leida ? anadir(fila, *leida) : anadir(fila)) == fila) primera(fila);
        }
    }
}

}  // namespace toa::importar
