/*
 * Holds a dBase table in memory: its fields laid out one after another behind a one-byte deletion
 * flag, and every record stored in one run of bytes, each record the record length. A Table is
 * built either from a TableDef, whose field kinds become dBase types and widths, or from fields
 * read from a file; layOut then gives each field its offset. Records are added blank, whole or as
 * a block. The set methods write a value into a cell in its stored form and the as methods read it
 * back, both raising an Error naming the table, record and field when a value does not fit or
 * cannot be read.
 */
#include "tables/dbase_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ansi.h"
#include "platform/conversion.h"
#include "platform/error.h"
#include "tables/numeric_text.h"

namespace toa::tables {
namespace {

// Whole numbers below this are written digit by digit (setFloat): every one is exact, in a
// 64-bit integer as in a double; with a sign they take at most this many characters.
constexpr double kWholeLimit = 1e15;
// setFloat's buffer is this, plus one byte for the point, plus kWholeDecimals zeros: 20 + 1 + 20 =
// 41 characters.
constexpr std::size_t kWholeDigits = 20;
// Decimals past this count take the general conversion.
constexpr std::uint8_t kWholeDecimals = 20;

// Only ASCII letters are folded, so any byte above 127 must match exactly: "soluc" matches
// "SOLUC", but an accented lowercase letter does not match its uppercase form.
bool sameNameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

// Integer and Float both become numeric 'N' fields and differ only in width and decimals. Text,
// and any value outside the listed cases, gets character type 'C'.
char fieldType(FieldKind kind) {
    switch (kind) {
        case FieldKind::Logical:
            return 'L';
        case FieldKind::Integer:
        case FieldKind::Float:
            return 'N';
        case FieldKind::Text:
            break;
    }
    return 'C';
}

// The field starts at length 1 with no decimals, which a Logical keeps (one byte for its value).
// The trailing 0 is the offset, which layOut sets later.
Field fieldOf(const FieldDef& def) {
    Field field{std::string(def.name), fieldType(def.kind), 1, 0, 0};
    switch (def.kind) {
        case FieldKind::Text:
            // Out of dBase's range of text widths: left 0, which the layout refuses.
            if (def.width >= 1 && def.width <= 254)
                field.length = static_cast<std::uint8_t>(def.width);
            else
                field.length = 0;
            break;
        case FieldKind::Logical:
            break;
        case FieldKind::Integer:
            field.length = kIntegerWidth;
            field.decimals = kIntegerDecimals;
            break;
        case FieldKind::Float:
            field.length = kFloatWidth;
            field.decimals = kFloatDecimals;
            break;
    }
    return field;
}

std::vector<Field> fieldsOf(const TableDef& def) {
    std::vector<Field> fields;
    fields.reserve(def.fields.size());
    for (const FieldDef& field : def.fields) fields.push_back(fieldOf(field));
    return fields;
}

// The four bytes are read as a little-endian two's-complement value, so FE FF FF FF reads as -2.
std::int32_t readInt32(std::string_view bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return static_cast<std::int32_t>(value);
}

void writeInt32(char* out, std::int32_t signedValue) {
    auto value = static_cast<std::uint32_t>(signedValue);
    for (std::size_t i = 0; i < 4; ++i, value >>= 8) out[i] = static_cast<char>(value & 0xFF);
}

// This check is needed before any cast to int32, because converting an out-of-range double is
// undefined behaviour. A NaN compares false both ways and so fails too.
bool fitsInt32(double value) {
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

Table::Table(const TableDef& def) : name_(def.name), fields_(fieldsOf(def)) {
    layOut();
}

Table::Table(std::string name, std::vector<Field> fields)
    : name_(std::move(name)), fields_(std::move(fields)) {
    layOut();
}

// Offsets start at 1 because byte 0 of each record is the deletion flag. For example, fields of
// lengths 10 and 4 get offsets 1 and 11, and a record length of 15. A field of length 0, or a
// binary field that is not 4 bytes, throws before the later fields are laid out.
void Table::layOut() {
    recordLength_ = 1;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        Field& field = fields_[i];
        if (field.length == 0) throw Error("El " + describe(i) + " tiene una longitud no válida");
        if (treatmentOf(field.type) == Treatment::Binary32 && field.length != 4)
            throw Error("El " + describe(i) + " es un entero binario y no mide 4 bytes");
        field.offset = recordLength_;
        recordLength_ += field.length;
    }
}

std::string Table::describe(std::size_t field) const {
    return "campo " + utf8FromAnsi(fields_[field].name) + " de la tabla " + utf8FromAnsi(name_);
}

// The record number in the message counts from 1, so row 0 is shown as "registro 1".
void Table::unreadable(std::size_t row, std::size_t field, const std::string& reason) const {
    throw Error(reason + " (tabla " + utf8FromAnsi(name_) + ", registro " +
                std::to_string(row + 1) + ", campo " + utf8FromAnsi(fields_[field].name) + ")");
}

std::size_t Table::fieldIndex(std::string_view fieldName) const {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (sameNameIgnoringAsciiCase(fields_[i].name, fieldName)) return i;
    }
    throw Error("La tabla " + utf8FromAnsi(name_) + " no tiene el campo " +
                utf8FromAnsi(fieldName));
}

void Table::noSuchRecord(std::size_t row) const {
    throw Error("La tabla " + utf8FromAnsi(name_) + " no tiene el registro " +
                std::to_string(row + 1));
}

// This is reached with an index found out of range, so at() throws std::out_of_range. The abort
// only keeps the function from returning should it not throw.
void Table::noSuchField(std::size_t field) const {
    (void)fields_.at(field);  // throws, as a field out of range always has
    std::abort();
}

// A new record is all spaces, which marks it as live and leaves its text and numbers blank. The
// returned row counts from 0.
std::size_t Table::append() {
    const std::size_t row = recordCount_;
    data_.append(recordLength_, ' ');
    ++recordCount_;
    // A binary integer has no blank form: an unset one is zero.
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (treatmentOf(fields_[i].type) == Treatment::Binary32) writeInt32(mutableCell(row, i), 0);
    }
    return row;
}

// Returns early when the capacity already suffices. For example, 1000 rows of 15 bytes need 15000
// bytes, and the existing records are then copied into the fresh string.
void Table::reserve(std::size_t rows) {
    const std::size_t bytes = rows * recordLength_;
    if (bytes <= data_.capacity()) return;
    // A fresh string takes exactly what it reserves, where one that grows may take twice its room.
    std::string larger;
    larger.reserve(bytes);
    larger.append(data_);
    data_.swap(larger);
}

void Table::appendRecord(std::string_view bytes) {
    // The bytes must be exactly one record, deletion flag included; their contents are taken as
    // they are.
    if (bytes.size() != recordLength_)
        throw Error("Un registro de la tabla " + utf8FromAnsi(name_) + " no mide " +
                    std::to_string(recordLength_) + " bytes");
    data_.append(bytes);
    ++recordCount_;
}

void Table::setRecords(std::string records) {
    // The record count is derived from the size, so 45 bytes of 15-byte records give 3 records,
    // and an empty string gives none.
    if (records.size() % recordLength_ != 0)
        throw Error("Los registros de la tabla " + utf8FromAnsi(name_) + " no miden " +
                    std::to_string(recordLength_) + " bytes cada uno");
    data_ = std::move(records);
    recordCount_ = data_.size() / recordLength_;
}

// A number, or a logical, which takes no text.
void Table::setNonText(std::size_t row, std::size_t field, std::string_view ansi) {
    char* out = mutableCell(row, field);
    const Field& def = fields_[field];
    const Treatment treatment = treatmentOf(def.type);
    if (treatment == Treatment::Logical)
        throw Error("El " + describe(field) + " es lógico y no admite texto");
    // Empty text after trimming blanks a Number field with spaces, and zeroes a binary field
    // because it has no blank form. Any other text must parse as a number, and the error quotes
    // the untrimmed input.
    const std::string_view text = trimControls(ansi);
    if (text.empty()) {
        if (treatment == Treatment::Number)
            std::memset(out, ' ', def.length);
        else
            writeInt32(out, 0);
        return;
    }
    const std::optional<double> value = parseNumber(text);
    if (!value)
        throw Error("El " + describe(field) + " no admite «" + utf8FromAnsi(ansi) +
                    "», que no es un número");
    setFloat(row, field, *value);
}

void Table::setBoolean(std::size_t row, std::size_t field, bool value) {
    char* out = mutableCell(row, field);
    if (treatmentOf(fields_[field].type) != Treatment::Logical)
        throw Error("El " + describe(field) + " no es lógico");
    // Only the cell's first byte is written, and a logical field has length 1.
    out[0] = value ? 'T' : 'F';
}

void Table::setFloat(std::size_t row, std::size_t field, double value) {
    char* out = mutableCell(row, field);
    const Field& def = fields_[field];
    const Treatment treatment = treatmentOf(def.type);
    if (treatment != Treatment::Number && treatment != Treatment::Binary32)
        throw Error("El " + describe(field) + " no es numérico");
    if (!std::isfinite(value))
        throw Error("El " + describe(field) + " no admite un valor infinito");
    // A binary field takes the value rounded half away from zero (2.5 becomes 3), and a result
    // beyond int32 is an Error.
    if (treatment == Treatment::Binary32) {
        const double rounded = std::round(value);
        if (!fitsInt32(rounded))
            throw Error("El valor " + shortestDecimal(value) + " no cabe en el " + describe(field));
        writeInt32(out, static_cast<std::int32_t>(rounded));
        return;
    }
    // A whole number, which nearly every number a run sets is, is written without the general
    // conversion: its digits, then as many zeros as decimals.
    std::array<char, kWholeDigits + 1 + kWholeDecimals> whole{};
    std::string general;
    std::string_view text;
    if (std::fabs(value) < kWholeLimit && value == std::trunc(value) &&
        def.decimals <= kWholeDecimals) {
        // A whole value below 1e15 needs at most 16 characters with its sign, so the 20 allowed
        // cannot run out. The zeros for up to 20 decimals then fit in the rest of the buffer.
        char* end = std::to_chars(whole.data(), whole.data() + kWholeDigits,
                                  static_cast<std::int64_t>(value))
                        .ptr;
        if (def.decimals > 0) {
            *end++ = '.';
            end = std::fill_n(end, def.decimals, '0');
        }
        text = std::string_view(whole.data(), static_cast<std::size_t>(end - whole.data()));
    } else {
        general = fixedDecimal(value, def.decimals);
        text = general;
    }
    // The check comes before any byte is written, so a value that does not fit leaves the cell as
    // it was. For example, 42 with 2 decimals in a field of length 10 gives "42.00", written after
    // 5 spaces so it is right-aligned.
    if (text.size() > def.length)
        throw Error("El valor " + shortestDecimal(value) + " no cabe en el " + describe(field) +
                    " (" + std::to_string(def.length) + " caracteres con " +
                    std::to_string(def.decimals) + " decimales)");
    std::memset(out, ' ', def.length - text.size());
    std::memcpy(out + (def.length - text.size()), text.data(), text.size());
}

// Junk in a numeric or logical field is an Error, not 0: a session read with a made-up day
// would silently vanish from the timetable that goes back to the administration system.
double Table::asFloat(std::size_t row, std::size_t field) const {
    // A logical gives 1 when true and 0 when false or unset. Number and text cells are parsed
    // after trimming, and a blank cell gives 0.
    const std::string_view raw = cell(row, field);
    switch (treatmentOf(fields_[field].type)) {
        case Treatment::Binary32:
            return readInt32(raw);
        case Treatment::Logical:
            return asString(row, field) == "True" ? 1 : 0;
        case Treatment::Number:
        case Treatment::Text:
            break;
    }
    const std::string_view text = trimControls(raw);
    if (text.empty()) return 0;
    const std::optional<double> value = parseNumber(text);
    if (!value)
        unreadable(row, field, "'" + utf8FromAnsi(text) + "' no es un valor numérico válido");
    return *value;
}

std::int32_t Table::asInteger(std::size_t row, std::size_t field) const {
    const Treatment treatment = treatmentOf(fields_[field].type);
    // A text cell is parsed as a decimal integer, and a ConversionError becomes an Error naming
    // the record and field. Other kinds go through asFloat and are rounded, so 2.5 gives 3 and
    // -2.5 gives -3.
    if (treatment == Treatment::Text) {
        const std::string_view text = trimControls(cell(row, field));
        if (text.empty()) return 0;
        try {
            return decimalInteger(text);
        } catch (const ConversionError& error) {
            unreadable(row, field, error.what());
        }
    }
    const double rounded = std::round(asFloat(row, field));
    if (!fitsInt32(rounded))
        unreadable(row, field, shortestDecimal(rounded) + " no cabe en un valor entero");
    return static_cast<std::int32_t>(rounded);
}

// The returned view points into scratch and stays valid only until scratch changes.
std::string_view Table::textOfNonText(std::size_t row, std::size_t field,
                                      std::string& scratch) const {
    scratch = asString(row, field);
    return scratch;
}

// A logical reads as "True" or "False", the engine's texts of its two values.
std::string Table::asString(std::size_t row, std::size_t field) const {
    const std::string_view raw = cell(row, field);
    // A number cell goes through asFloat, so a blank one is formatted as the value 0 rather than
    // as empty text.
    switch (treatmentOf(fields_[field].type)) {
        case Treatment::Text:
            return std::string(withoutTrailingFill(raw));
        case Treatment::Binary32:
            return std::to_string(readInt32(raw));
        case Treatment::Number:
            return shortestDecimal(asFloat(row, field));
        case Treatment::Logical:
            break;
    }
    // raw has at least one byte because layOut refuses length 0. T, t, Y and y read as true; F, f,
    // N and n read as false; a space, '?' or NUL is unset and gives empty text; any other byte is
    // an Error.
    switch (raw[0]) {
        case 'T':
        case 't':
        case 'Y':
        case 'y':
            return "True";
        case 'F':
        case 'f':
        case 'N':
        case 'n':
            return "False";
        case ' ':
        case '?':
        case '\0':
            return std::string();
        default:
            unreadable(row, field, "'" + utf8FromAnsi(raw) + "' no es un valor lógico válido");
    }
}

// At most width bytes are kept before trailing fill is removed, so width 3 on "ABCDE" keeps "ABC".
std::string storedText(std::string_view ansi, std::size_t width) {
    return std::string(withoutTrailingFill(ansi.substr(0, width)));
}

}  // namespace toa::tables
