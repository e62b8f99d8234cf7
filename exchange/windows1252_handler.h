#pragma once
#include <optional>
#include <string>

// Documents declared "windows-1252" (or "cp1252") are read and written through this service's
// own conversion, built on the code page of platform/ansi.h, on every system alike: libxml2 for
// Windows has no iconv, and on Linux iconv would otherwise convert them. A byte that the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) makes the document invalid, as any byte
// outside a declared encoding does: its text is never guessed. A character the code page lacks
// is saved as a character reference.
namespace toa::xml {

// Makes the conversion known to libxml2; the first call in the process does it, later ones
// nothing. Call it before parsing or saving a document.
void registerWindows1252Encoding();

// Why the latest conversion on this thread failed ("el byte 0x81 no es ningún carácter de
// windows-1252"), once: asking forgets it. None when it did not fail.
std::optional<std::string> takeConversionFault();

}  // namespace toa::xml
