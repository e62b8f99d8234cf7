#pragma once
// What a saved document can carry: the checks every text and name passes before it enters a
// document, through the tree or through the writer. Internal to exchange/.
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

// XmlError unless `name` is an XML name; `what` says what it names ("elemento", "atributo").
void checkName(std::string_view name, std::string_view what);

}  // namespace toa::xml
