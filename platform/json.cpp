/*
 * Builds JSON text in one string as calls arrive. jsonString escapes texts, and each JsonWriter
 * method calls beforeValue. beforeValue places commas from a stack of per-container "empty" flags,
 * and writes none right after a key.
 */
#include "platform/json.h"

#include <cstdio>

namespace toa {

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + '"';
}

void JsonWriter::beforeValue() {
    // A value after a key belongs to that member, so the flag is only cleared. At top level (empty
    // stack) no comma is written.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!empty_.empty()) {
        if (!empty_.back()) out_ += ',';
        empty_.back() = false;
    }
}

// The bracket counts as a value in its parent, so it may take a comma; then a new level starts
// with nothing written.
void JsonWriter::open(char bracket) {
    beforeValue();
    out_ += bracket;
    empty_.push_back(true);
}

// The parent's flag needs no change, since open already cleared it.
void JsonWriter::close(char bracket) {
    out_ += bracket;
    empty_.pop_back();
}

JsonWriter& JsonWriter::beginObject() {
    open('{');
    return *this;
}
JsonWriter& JsonWriter::endObject() {
    close('}');
    return *this;
}
JsonWriter& JsonWriter::beginArray() {
    open('[');
    return *this;
}
JsonWriter& JsonWriter::endArray() {
    close(']');
    return *this;
}

// The key takes the comma, not its value. In {"a":1,"b":2}, key b writes the ',' and the 2 after
// it writes none.
JsonWriter& JsonWriter::key(std::string_view name) {
    beforeValue();
    out_ += jsonString(name) + ':';
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
    beforeValue();
    out_ += jsonString(text);
    return *this;
}

JsonWriter& JsonWriter::value(std::int64_t number) {
    beforeValue();
    out_ += std::to_string(number);
    return *this;
}

JsonWriter& JsonWriter::value(bool truth) {
    beforeValue();
    out_ += truth ? "true" : "false";
    return *this;
}

}  // namespace toa
