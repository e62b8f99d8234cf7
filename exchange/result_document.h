#pragma once
#include <functional>
#include <ostream>

#include "exchange/xml_parser.h"
#include "exchange/xml_writer.h"

namespace toa::exchange {

// The import's result document, written into `out` as the exchange document `source` is read,
// in one pass that holds none of it: the document as it stands but for its first
// /SERVICIO/SALIDAS (the input lists), left out, and a new SALIDAS appended as the last child of
// SERVICIO; `block` writes the result block after the children of the first SALIDAS left (the
// new one, or the document's second SALIDAS when it has one). The bytes are those libxml2 saves
// for the same tree, in the document's own encoding. A document that does not parse raises
// XmlError; one that is no exchange document, the Error of notExchangeDocument.
void writeResultDocument(const xml::Source& source, std::ostream& out,
                         const std::function<void(xml::ElementWriter&)>& block);

}  // namespace toa::exchange
