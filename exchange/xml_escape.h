#pragma once
// How libxml2 writes a saved document's texts, attribute values and layout: what both the
// element writer and the document copy write must be exactly what libxml2 writes for the same
// tree. Internal to exchange/.
#include <libxml/globals.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace toa::xml {

// What libxml2 puts in place of these characters in a text (other characters pass as they are
// and are left to the output's encoding).
inline std::string_view textEscape(char c) {
    switch (c) {
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '&':
            return "&amp;";
        case '\r':
            return "&#13;";
        default:
            return {};
    }
}

// ... and in an attribute's value.
inline std::string_view attributeEscape(char c) {
    switch (c) {
        case '"':
            return "&quot;";
        case '\n':
            return "&#10;";
        case '\t':
            return "&#9;";
        default:
            return textEscape(c);
    }
}

// Whether a character may need an escape at all: few do, so most are passed over at once.
inline bool mayEscape(char c) {
    return c == '<' || c == '>' || c == '&' || c == '"' || c == '\n' || c == '\r' || c == '\t';
}

template <class Escape>
void appendEscaped(std::string& out, std::string_view text, Escape escape) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!mayEscape(text[i])) continue;
        const std::string_view replacement = escape(text[i]);
        if (replacement.empty()) continue;
        out.append(text.substr(run, i - run)).append(replacement);
        run = i + 1;
    }
    out.append(text.substr(run));
}

// The indentation of a line at `level` in a formatted document: one indent string per level, at
// most 60 characters in all, none when indenting is off.
inline void appendIndent(std::string& out, int level) {
    if (xmlIndentTreeOutput == 0 || xmlTreeIndentString == nullptr) return;
    const std::string_view unit(xmlTreeIndentString);
    if (unit.empty()) return;
    const int levels = std::min(level, static_cast<int>(60 / unit.size()));
    for (int i = 0; i < levels; ++i) out.append(unit);
}

// A value between quotes as libxml2 writes a namespace's URI or the DOCTYPE's identifiers:
// double quotes, single ones when it holds a double quote, and &quot; when it holds both.
inline void appendQuoted(std::string& out, std::string_view value) {
    const bool doubleQuote = value.find('"') != std::string_view::npos;
    if (doubleQuote && value.find('\'') == std::string_view::npos) {
        out.append("'").append(value).append("'");
        return;
    }
    out.push_back('"');
    for (const char c : value) {
        if (c == '"')
            out.append("&quot;");
        else
            out.push_back(c);
    }
    out.push_back('"');
}

}  // namespace toa::xml
