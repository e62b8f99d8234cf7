#pragma once
#include <cstddef>
#include <string_view>

#include "exchange/xml_document.h"

// The elements of the result block: entries and items as the exchange document has them
// (exchange/names.h), which the administration system reads back. They are written straight
// into the result document as the run produces them.
namespace toa::importar {

// Opens an entry `seq`; its items and entries follow until the writer closes it.
void abrirEntrada(xml::ElementWriter& bloque, std::string_view seq);
// ... the entry `prefijo` + `numero` ("TRAMO_" and 12: "TRAMO_12").
void abrirEntrada(xml::ElementWriter& bloque, std::string_view prefijo, std::size_t numero);

// An item whose text is `textoAnsi`, 8-bit text as the tables give it, unchanged.
void escribirItem(xml::ElementWriter& bloque, std::string_view dato, std::string_view textoAnsi);

// ... an item of a kind the writer has laid out once, for the many items of that kind.
using Item = xml::ElementWriter::Leaf;
Item formaItem(xml::ElementWriter& bloque, std::string_view dato);
void escribirItem(xml::ElementWriter& bloque, Item item, std::string_view textoAnsi);

}  // namespace toa::importar
