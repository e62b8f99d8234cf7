#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "exchange/exchange_document.h"
#include "exchange/xml_document.h"

// The lists of an exchange document read from its whole tree with XPath: the definition of what
// the export reads, which the one-pass reader (exchange/exchange_lists.h) is held to.
namespace toa::prueba {

// The entries of every list /SERVICIO/SALIDAS/listasal[@seq="listName"]/listasal, in document
// order, every item kept.
std::vector<exchange::Entry> entradasDeReferencia(const xml::Document& doc,
                                                  std::string_view listName);
// The items an entry keeps, as texts.
std::vector<std::string> itemsKept(const exchange::Entry& entry);

// The entries of "INTERVALOS", read by dato.
std::vector<exchange::Interval> intervalosDeReferencia(const xml::Document& doc);

}  // namespace toa::prueba
