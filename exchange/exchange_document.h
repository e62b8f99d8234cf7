#pragma once
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/names.h"
#include "exchange/xml_document.h"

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

// One entry of a list: its item values in order, each trimmed and converted to 8-bit text.
struct Entry {
    std::vector<std::string> items;
    EntryPlace place;

    // Entries with fewer than two items yield no row and take no code.
    bool used() const { return items.size() >= 2; }
    // The value of the item at `position`; an item the entry lacks reads as empty text.
    const std::string& item(std::size_t position) const;
};

// The entries of every list named `listName`, in document order (none when there is no list).
std::vector<Entry> selectEntries(const xml::Document& doc, std::string_view listName);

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
std::vector<Interval> readIntervals(const xml::Document& doc);

// The element of lists, /SERVICIO/SALIDAS (the first, when there are several): what makes a
// document an exchange document. Without it both runs stop before they touch any file, with an
// Error naming `documentName`: "El documento X no es un documento de intercambio de Ardel: le
// falta el elemento /SERVICIO/SALIDAS". With it and no lists, the export makes empty tables.
xml::Node listsElement(const xml::Document& doc, std::string_view documentName);
// That Error.
Error notAnExchangeDocument(std::string_view documentName);

// Loads the exchange document the user chose. A document that does not parse, or is no exchange
// document (listsElement), raises an Error in Spanish naming the file (with the parser's line
// and column), before any table is touched. Loaded for reading (xml::ParseOptions::ForReading):
// the export reads it, nothing saves it.
xml::Document loadExchangeDocument(const std::filesystem::path& path);

}  // namespace toa::exchange
