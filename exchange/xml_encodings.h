#pragma once
// The encodings an exchange document may come in, and the one libxml2 reads it in. Internal to
// exchange/.
#include <libxml/parser.h>

#include <string_view>

namespace toa::xml {

// Those an administration system writes Spanish text in: UTF-8, UTF-16 (either byte order),
// ISO-8859-1, ISO-8859-15, windows-1252 and US-ASCII, under their usual names, letter case
// aside. The result of an import is written in the document's own encoding, so a document in
// any other (UTF-7, EBCDIC, Shift_JIS...) would give a result its readers cannot read back.
bool acceptedEncoding(std::string_view name);

// The accepted encodings as a message lists them.
inline constexpr std::string_view kAcceptedEncodings =
    "UTF-8, UTF-16, ISO-8859-1, ISO-8859-15, windows-1252 o US-ASCII";

// The encoding the declaration names, or none.
const char* declaredEncoding(const xmlParserCtxt* ctxt);

// The encoding libxml2 converts the document from, chosen by its first bytes or its declaration;
// none for UTF-8, which it reads as it is.
const char* convertedEncoding(const xmlParserCtxt* ctxt);

}  // namespace toa::xml
