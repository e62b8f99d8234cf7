/*
 * Converts 8-bit Windows-1252 text to and from UTF-8, and folds letter case the way that code
 * page's letters fold. Both conversions copy runs of ASCII unchanged and convert only the bytes
 * between runs, through `windows1252Character` or `windows1252Byte`, so both directions rest on
 * the one 32-entry table. The case folding is byte by byte and keeps the length. `foldCase`,
 * `equalsIgnoringCase` and `hashIgnoringCase` all share `foldByte`, so texts that compare equal
 * ignoring case also hash equal.
 */
#include "platform/ansi.h"

#include <array>
#include <cstdint>

namespace toa {
namespace {

constexpr char32_t kUndefined = 0;

// Windows-1252 bytes 0x80 to 0x9F; the others are Latin-1. Zero marks the five undefined bytes.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC,     kUndefined, 0x201A, 0x0192, 0x201E, 0x2026,     0x2020, 0x2021,
    0x02C6,     0x2030,     0x0160, 0x2039, 0x0152, kUndefined, 0x017D, kUndefined,
    kUndefined, 0x2018,     0x2019, 0x201C, 0x201D, 0x2022,     0x2013, 0x2014,
    0x02DC,     0x2122,     0x0161, 0x203A, 0x0153, kUndefined, 0x017E, 0x0178};

// Writes one, two or three UTF-8 bytes according to the size of `cp`. For example, 0xE9 takes the
// two-byte branch: 0xC0|(0xE9>>6) gives 0xC3, and 0x80|(0xE9&0x3F) gives 0xA9.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at `pos`; a malformed one yields U+FFFD.
char32_t decodeUtf8(std::string_view text, std::size_t& pos) {
    // `pos` moves past the lead byte before anything is checked, so every call consumes at least
    // one byte and the callers' loops always progress.
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80) return lead;
    std::size_t extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return 0xFFFD;
    }
    // A truncated sequence leaves `pos` just past its lead. Each stray continuation byte (0x80 to
    // 0xBF) then fails all three lead masks and becomes its own U+FFFD.
    if (pos + extra > text.size()) return 0xFFFD;
    for (std::size_t i = 0; i < extra; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (next & 0x3F);
    }
    pos += extra;
    // Overlong forms, values above 0x10FFFF and surrogates are refused after the bytes are
    // consumed. For example, 0xC0 0x80 builds cp 0, which is below the minimum of 0x80.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
    return cp;
}

// Where the run of ASCII that starts at `pos` ends: ASCII reads the same in Windows-1252 and in
// UTF-8, so a run of it is copied as it is.
std::size_t asciiRun(std::string_view text, std::size_t pos) {
    while (pos < text.size() && static_cast<unsigned char>(text[pos]) < 0x80) ++pos;
    return pos;
}

// Lower-case partner of a Windows-1252 byte, as the letters of the code page fold.
unsigned char foldByte(unsigned char byte) {
    // Upper-case ASCII moves 32 up, to its lower-case partner.
    if (byte >= 'A' && byte <= 'Z') return static_cast<unsigned char>(byte + 32);
    // The upper-case block 0xC0 to 0xDE maps onto 0xE0 to 0xFE, except 0xD7, which stays as it is.
    if (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7) return static_cast<unsigned char>(byte + 32);
    switch (byte) {
        case 0x8A:
            return 0x9A;  // Š
        case 0x8C:
            return 0x9C;  // Œ
        case 0x8E:
            return 0x9E;  // Ž
        case 0x9F:
            return 0xFF;  // Ÿ
        default:
            return byte;
    }
}

}  // namespace

std::optional<char32_t> windows1252Character(unsigned char byte) {
    // Outside 0x80 to 0x9F a byte's value is its code point; inside, it indexes the table from 0
    // to 31.
    if (byte < 0x80 || byte > 0x9F) return byte;
    const char32_t character = kHighControls[byte - 0x80];
    if (character == kUndefined) return std::nullopt;
    return character;
}

// A character from 0x80 to 0x9F is not taken as its own byte. It maps only if the table lists it,
// which the linear search over the 32 entries decides.
std::optional<unsigned char> windows1252Byte(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<unsigned char>(character);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == character && character != kUndefined)
            return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

// One output byte per ASCII byte and one per decoded sequence of at least one byte, so the input
// size is enough to reserve.
std::string ansiFromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t ascii = asciiRun(utf8, pos);
        out.append(utf8.data() + pos, ascii - pos);
        pos = ascii;
        // Anything `windows1252Byte` has no byte for, U+FFFD from malformed input included,
        // becomes '?'.
        if (pos < utf8.size())
            out += static_cast<char>(windows1252Byte(decodeUtf8(utf8, pos)).value_or('?'));
    }
    return out;
}

// Each byte from 0x80 up grows to two or three UTF-8 bytes, so a quarter more room is reserved up
// front.
std::string utf8FromAnsi(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size() + ansi.size() / 4);
    for (std::size_t pos = 0; pos < ansi.size();) {
        const std::size_t ascii = asciiRun(ansi, pos);
        out.append(ansi.data() + pos, ascii - pos);
        pos = ascii;
        if (pos < ansi.size()) {
            const auto byte = static_cast<unsigned char>(ansi[pos++]);
            // An undefined byte is written as a one-byte '?'.
            appendUtf8(out, windows1252Character(byte).value_or(U'?'));
        }
    }
    return out;
}

std::string_view trimControls(std::string_view text) {
    // The cast to unsigned keeps bytes from 0x80 up, such as UTF-8 continuation bytes and accented
    // letters, out of the trimmed range.
    const auto isControl = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && isControl(text.front())) text.remove_prefix(1);
    while (!text.empty() && isControl(text.back())) text.remove_suffix(1);
    return text;
}

std::string foldCase(std::string_view ansi) {
    std::string out(ansi);
    for (char& c : out) c = static_cast<char>(foldByte(static_cast<unsigned char>(c)));
    return out;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Folding never changes length, so texts of different sizes cannot match.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldByte(static_cast<unsigned char>(a[i])) !=
            foldByte(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::size_t hashIgnoringCase(std::string_view ansi) {
    // FNV-1a over the folded bytes.
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : ansi) {
        // Folding each byte before mixing it in is what makes texts that are equal ignoring case
        // hash alike.
        hash ^= foldByte(static_cast<unsigned char>(c));
        hash *= 0x100000001b3ULL;
    }
    // On a 32-bit `size_t` only the low half of the 64-bit hash is kept.
    return static_cast<std::size_t>(hash);
}

// Bytes from 0x80 up are never touched, so accented letters keep their case.
std::string upperAsciiLetters(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    return out;
}

std::string lowerAsciiLetters(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
    return out;
}

}  // namespace toa
