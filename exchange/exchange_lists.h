#pragma once
#include <vector>

#include "exchange/exchange_document.h"
#include "exchange/xml_parser.h"

// The lists the export reads, read from the exchange document in one pass as it is parsed: only
// their entries are kept, never the rest of the document, so a run needs no memory for a tree.
namespace toa::exchange {

// The entries of every list /SERVICIO/SALIDAS/listasal[@seq="NAME"] of each name, in document
// order across every SALIDAS and every list of that name. Names match elements and attributes
// without namespace only, exactly as written. An entry's items are its salida children (a
// salida deeper inside an item is part of the item's text); an item's text is all the text and
// CDATA inside it, comments and processing instructions left out.
struct ExportLists {
    std::vector<Entry> materias;
    std::vector<Entry> tareas;
    std::vector<Entry> profesores;
    std::vector<Entry> aulas;
    std::vector<Entry> cursos;
    std::vector<Entry> grupos;
    std::vector<Interval> intervalos;
};

// Reads the exchange document the user chose. A document that does not parse, or is no exchange
// document (no /SERVICIO/SALIDAS: notExchangeDocument's Error), raises an Error in Spanish naming
// it (with the parser's line and column), before any table is touched.
ExportLists readExportLists(const xml::Source& source);

}  // namespace toa::exchange
