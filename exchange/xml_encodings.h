#pragma once
// The encodings an exchange document may come in, and the one libxml2 reads it in. Internal to
// exchange/.
#include <libxml/parser.h>

#include <cstddef>
#include <optional>
#include <string>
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

// Makes libxml2 read each accepted spelling as the encoding it names, on every system alike:
// without iconv (libxml2 for Windows) it knows only the usual names. Called once, before the
// first parse.
void registerEncodingSpellings();

// The encoding the declaration names, or none.
const char* declaredEncoding(const xmlParserCtxt* ctxt);

// The encoding libxml2 converts the document from, chosen by its first bytes or its declaration;
// none for UTF-8, which it reads as it is.
const char* convertedEncoding(const xmlParserCtxt* ctxt);

// The bytes a document starts with that tell its encoding when libxml2 cannot convert from it:
// libxml2 looks for the declaration of an EBCDIC document in as many.
inline constexpr std::size_t kFirstBytes = 200;

// An encoding libxml2 may have no conversion from (libxml2 for Windows has none from EBCDIC or
// UCS-4), where it fails before it reads the declaration.
struct FirstBytesEncoding {
    std::string family;    // "EBCDIC", "ISO-10646-UCS-4"
    std::string declared;  // the name the declaration gives; empty without one
};

// What the first bytes of a document show, when they show one of those; none for UTF-8, UTF-16
// and the encodings that keep ASCII's bytes, whose declaration libxml2 reads itself.
std::optional<FirstBytesEncoding> encodingOfFirstBytes(std::string_view bytes);

}  // namespace toa::xml
