#include "exchange/xml_text.h"

#include <algorithm>
#include <cstring>

#include "exchange/xml_libxml.h"

namespace toa::xml {

std::optional<std::string> textFault(std::string_view utf8) {
    const auto* bytes = reinterpret_cast<const xmlChar*>(utf8.data());
    for (std::size_t i = 0; i < utf8.size();) {
        // Plain ASCII, nearly every byte of a school's texts, without decoding.
        const xmlChar byte = bytes[i];
        if (byte >= 0x20 && byte < 0x80) {
            ++i;
            continue;
        }
        int length = static_cast<int>(std::min<std::size_t>(utf8.size() - i, 4));
        const int c = xmlGetUTF8Char(bytes + i, &length);
        if (c < 0) return " no es UTF-8 válido";
        const bool allowed = c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
                             (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
        if (!allowed) {
            return " contiene un carácter que XML no admite (código " + std::to_string(c) + ")";
        }
        i += static_cast<std::size_t>(length);
    }
    return std::nullopt;
}

void checkName(std::string_view name, std::string_view what) {
    const std::string text(name);
    if (name.empty() || text.size() != std::strlen(text.c_str()) ||
        xmlValidateName(xmlText(text), 0) != 0) {
        throw XmlError("«" + text + "» no es un nombre de " + std::string(what) + " XML válido");
    }
}

}  // namespace toa::xml
