/*
 * Parses integers from 8-bit text and reports failures with the original text converted to UTF-8.
 */
#include "platform/conversion.h"

#include <charconv>
#include <limits>
#include <string>

#include "platform/ansi.h"

namespace toa {

ConversionError::ConversionError(std::string_view ansiText)
    : Error(std::string("'")
                .append(utf8FromAnsi(ansiText))
                .append("' no es un valor entero válido")) {}

std::int32_t decimalInteger(std::string_view ansiText) {
    std::string_view digits = ansiText;
    bool negative = false;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    std::int64_t value = 0;
    // A second sign is refused here because `from_chars` would accept '-' for a signed type. "+-5"
    // and "--5" both fail.
    if (digits.empty() || digits.front() == '+' || digits.front() == '-')
        throw ConversionError(ansiText);
    // Parsing into 64 bits lets "-2147483648" negate and then pass the 32-bit range check.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc() || end != digits.data() + digits.size()) throw ConversionError(ansiText);
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        throw ConversionError(ansiText);
    return static_cast<std::int32_t>(value);
}

// The "$" appears only in the error message: an empty text reports "$".
std::uint32_t hexadecimalHandle(std::string_view text) {
    std::string converted = "$";
    converted.append(text);
    std::uint64_t value = 0;
    if (text.empty()) throw ConversionError(converted);
    // Base 16 accepts either letter case but no "0x" prefix, so "0x1F" stops at 'x' and fails the
    // end check.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec != std::errc() || end != text.data() + text.size() ||
        value > std::numeric_limits<std::uint32_t>::max())
        throw ConversionError(converted);
    return static_cast<std::uint32_t>(value);
}

}  // namespace toa
