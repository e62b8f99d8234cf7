#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/names.h"
#include "platform/error.h"

// The exchange document of the administration system: its lists, entries and items.
namespace toa::exchange {

// Where an entry stands in the document, for the messages about its items: its place among the
// entries of its list, from 1, and the line its element starts on (0 when it is not known).
struct EntryPlace {
    std::size_t number = 0;
    long line = 0;
};

// An item of an entry as a message names it: "lista MATERIAS, entrada de la línea 57, elemento
// 5", the entry by its line (else "entrada 3 de la lista"), the item by `item`: its position
// counted from 1, as the entry's salida elements are counted by a reader, or its dato.
std::string describeItem(std::string_view listName, const EntryPlace& entry, std::string_view item);

// How many items of an entry the export reads: the first five. Those after them are counted,
// never kept, however many an entry has.
inline constexpr std::size_t kItemsRead = 5;

// One entry of a list: the values of its first items (up to kItemsRead) in order, each trimmed
// and converted to 8-bit text, and how many items it has.
class Entry {
  public:
    std::size_t itemCount = 0;
    EntryPlace place;

    // Entries with fewer than two items yield no row and take no code.
    bool used() const { return itemCount >= 2; }
    // The value of the item at `position`; an item the entry lacks reads as empty text.
    std::string_view item(std::size_t position) const {
        if (position >= kept_) return {};
        const std::size_t from = position == 0 ? 0 : ends_[position - 1];
        return {text_.data() + from, ends_[position] - from};
    }
    // The items kept (up to kItemsRead), in order.
    std::size_t itemsKept() const { return kept_; }
    // Keeps `value` as the next item, while fewer than kItemsRead are kept.
    void keepItem(std::string_view value);
    // Takes the items `from` kept, in room no larger than they need; `from` is left with none
    // kept and its room, to gather the next entry's items in.
    void takeItems(Entry& from);

  private:
    // One string for all the items, not one each: a large school has a million of them.
    std::string text_;
    std::array<std::uint32_t, kItemsRead> ends_{};
    std::size_t kept_ = 0;
};

// One entry of "INTERVALOS", read by `dato`: the later of two equal `dato` wins, other items and
// items without `dato` are ignored. Values are 8-bit text, trimmed.
struct Interval {
    std::string codigoArdel;  // "CODIGO_ARDEL"
    std::string nombre;       // "NOMBRE"
    std::string inicio;       // "INICIO"
    std::string fin;          // "FIN"
    std::string orden;        // "ORDEN"
    EntryPlace place;
    // Positions (from 0) of the items without `dato`, which say nothing.
    std::vector<std::size_t> itemsWithoutDato;
};

// The element of lists, /SERVICIO/SALIDAS (the first, when there are several), is what makes a
// document an exchange document. Without it both runs stop with this Error, naming the document
// by `documentName`, and change no file: "El documento X no es un documento de intercambio de
// Ardel: le falta el elemento /SERVICIO/SALIDAS". With it and no lists, the export makes empty
// tables.
Error notExchangeDocument(std::string_view documentName);

}  // namespace toa::exchange
