#pragma once
// What a saved document can carry: the checks every text and name passes before it enters a
// document, through the tree or through the writer. Internal to exchange/.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "exchange/xml_error.h"

namespace toa::xml {

// Why a saved document could not carry `utf8` (malformed UTF-8 or a character XML 1.0 forbids),
// as the end of a sentence "El texto de …"; none when it can.
std::optional<std::string> textFault(std::string_view utf8);

// XmlError when `utf8` cannot be carried. `what` gives the text's description, built only for
// the message.
template <class Describe>
void checkXmlText(std::string_view utf8, Describe what) {
    if (std::optional<std::string> fault = textFault(utf8)) {
        throw XmlError("El texto de " + std::string(what()) + *fault);
    }
}

// The length of the character that starts `utf8` when a saved document can carry it, 0 when it
// cannot.
std::size_t carriedLength(std::string_view utf8);

// What a writer does with each byte: pass it on as it is, see whether it takes an escape, or
// look at the character it starts (a control character or one beyond ASCII).
enum class ByteKind : std::uint8_t { Plain, MayEscape, Character };
inline constexpr std::array<ByteKind, 256> kByteKinds = [] {
    std::array<ByteKind, 256> kinds{};
    for (std::size_t b = 0; b < 256; ++b) {
        if (b < 0x20 || b >= 0x80) kinds[b] = ByteKind::Character;
    }
    for (const char c : std::string_view("<>&\"\n\r\t")) {
        kinds[static_cast<unsigned char>(c)] = ByteKind::MayEscape;
    }
    return kinds;
}();

// Appends `utf8` to `out` with the escapes `escape` gives (xml_escape.h), in one pass that also
// checks it: false when a saved document could not carry it, with part of it appended.
template <class Escape>
bool appendCarried(std::string& out, std::string_view utf8, Escape escape) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        switch (kByteKinds[static_cast<unsigned char>(utf8[i])]) {
            case ByteKind::Plain:
                ++i;
                continue;
            case ByteKind::MayEscape: {
                const std::string_view replacement = escape(utf8[i]);
                if (!replacement.empty()) {
                    out.append(utf8.substr(run, i - run)).append(replacement);
                    run = i + 1;
                }
                ++i;
                continue;
            }
            case ByteKind::Character: {
                const std::size_t length = carriedLength(utf8.substr(i));
                if (length == 0) return false;
                i += length;
                continue;
            }
        }
    }
    out.append(utf8.substr(run));
    return true;
}

// XmlError unless `name` is an XML name; `what` says what it names ("elemento", "atributo").
void checkName(std::string_view name, std::string_view what);

}  // namespace toa::xml
