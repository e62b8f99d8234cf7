/*
 * Decodes UTF-8 one character at a time with libxml2 and tests each code point against the
 * characters XML 1.0 allows. textFault scans a whole text and words the reason for its first bad
 * character; carriedLength judges only the first character, for the writers' one-pass escaping;
 * checkName tests a name with xmlValidateName.
 */
#include "exchange/xml_text.h"

#include <algorithm>
#include <cstring>

#include "exchange/xml_libxml.h"

namespace toa::xml {
namespace {

struct Character {
    int code;  // negative when the bytes are no UTF-8
    std::size_t length;
};

Character decode(std::string_view utf8) {
    // At most four bytes, the longest UTF-8 sequence, are offered; xmlGetUTF8Char sets length to
    // the bytes used, so for "é" (0xC3 0xA9) it returns 0xE9 with length 2.
    int length = static_cast<int>(std::min<std::size_t>(utf8.size(), 4));
    const int code = xmlGetUTF8Char(reinterpret_cast<const xmlChar*>(utf8.data()), &length);
    // A failed decode reports length 0, so no caller can advance by it.
    return {code, static_cast<std::size_t>(code < 0 ? 0 : length)};
}

// Controls other than tab, line feed and carriage return, the surrogates D800–DFFF, and FFFE and
// FFFF fall outside every range and are refused.
bool allowed(int c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

}  // namespace

std::size_t carriedLength(std::string_view utf8) {
    const Character c = decode(utf8);
    return c.code >= 0 && allowed(c.code) ? c.length : 0;
}

std::optional<std::string> textFault(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        // Plain ASCII, nearly every byte of a school's texts, without decoding.
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 0x20 && byte < 0x80) {
            ++i;
            continue;
        }
        const Character c = decode(utf8.substr(i));
        if (c.code < 0) return " no es UTF-8 válido";
        if (!allowed(c.code)) {
            return " contiene un carácter que XML no admite (código " + std::to_string(c.code) +
                   ")";
        }
        i += c.length;
    }
    return std::nullopt;
}

void checkName(std::string_view name, std::string_view what) {
    const std::string text(name);
    // The strlen comparison catches an embedded NUL, which xmlValidateName, reading a C string,
    // would never see.
    if (name.empty() || text.size() != std::strlen(text.c_str()) ||
        xmlValidateName(xmlText(text), 0) != 0) {
        throw XmlError("«" + text + "» no es un nombre de " + std::string(what) + " XML válido");
    }
}

}  // namespace toa::xml
