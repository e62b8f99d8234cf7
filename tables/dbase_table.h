#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "tables/definitions.h"

// A dBase table held in memory, its rows in the layout of the file: what an export step builds
// before it is written, and what a table component reads when it opens a file. Texts are 8-bit.
namespace toa::tables {

// Writers fill fields with blanks; some fill with NULs.
constexpr bool isFill(char c) {
    return c == ' ' || c == '\0';
}
constexpr std::string_view withoutTrailingFill(std::string_view text) {
    while (!text.empty() && isFill(text.back())) text.remove_suffix(1);
    return text;
}

struct Field {
    std::string name;  // as in the file header; looked up without regard to letter case
    char type = 'C';   // C, N, F, L, D, I, ...
    std::uint8_t length = 0;
    std::uint8_t decimals = 0;
    std::size_t offset = 0;  // within the record: the first field follows the deletion flag, at 1
};

class Table {
  public:
    // An empty table with the fields of a definition (the engine's "create").
    explicit Table(const TableDef& def);
    // A table as read from a file; `name` names it in messages. Offsets follow from the lengths.
    Table(std::string name, std::vector<Field> fields);

    const std::string& name() const { return name_; }
    const std::vector<Field>& fields() const { return fields_; }
    std::size_t recordLength() const { return recordLength_; }  // with the deletion flag
    std::size_t recordCount() const { return recordCount_; }

    // The field's position (letter case aside, as the engine finds fields); Error naming field
    // and table when the table lacks it.
    std::size_t fieldIndex(std::string_view fieldName) const;

    // Appends a blank row and returns its number.
    std::size_t append();
    // Room for `rows` rows in all, taken exactly, so that a table whose size is known holds no
    // more than its records.
    void reserve(std::size_t rows);
    // A text longer than the field is stored as its first `length` characters, without error. A
    // numeric field takes the text as a number (Error when it is none); a logical field refuses.
    void setString(std::size_t row, std::size_t field, std::string_view ansi) {
        char* out = mutableCell(row, field);
        const Field& def = fields_[field];
        if (treatmentOf(def.type) != Treatment::Text) return setNonText(row, field, ansi);
        const std::size_t kept = ansi.size() < def.length ? ansi.size() : def.length;
        // An empty text may point nowhere.
        if (kept > 0) std::memcpy(out, ansi.data(), kept);
        std::memset(out + kept, ' ', def.length - kept);
    }
    void setBoolean(std::size_t row, std::size_t field, bool value);
    // A number that does not fit its field is an Error, never cut.
    void setFloat(std::size_t row, std::size_t field, double value);

    // Read-back rules: text without the blanks that fill the field (leading blanks stay), a
    // number in its shortest decimal form, an unset text empty, an unset number "0", a logical
    // "True", "False" or, unset, empty. Junk in a numeric or logical field is an Error that says
    // where it is: "'1,5' no es un valor numérico válido (tabla SOLUC, registro 12, campo DIA)".
    std::string asString(std::size_t row, std::size_t field) const;
    // The same text without a copy where the record holds it as it reads (a text field): a view
    // into the record, or else into `scratch`, which then holds it.
    std::string_view text(std::size_t row, std::size_t field, std::string& scratch) const {
        const Field& def = checkedField(field);
        if (treatmentOf(def.type) != Treatment::Text) return textOfNonText(row, field, scratch);
        return withoutTrailingFill(cell(row, def));
    }
    // A number rounded to the nearest integer (halves away from zero), an unset one 0; a text
    // field's text converted as a decimal integer (blank: 0; anything else: "'lunes' no es un
    // valor entero válido (tabla SOLUC, registro 12, campo DIA)"); a logical 1 or 0.
    std::int32_t asInteger(std::size_t row, std::size_t field) const;
    double asFloat(std::size_t row, std::size_t field) const;

    // The record's bytes, deletion flag first.
    std::string_view record(std::size_t row) const {
        checkRow(row);
        return std::string_view(data_.data() + row * recordLength_, recordLength_);
    }
    // Every record's bytes, one after the other, as the file holds them.
    std::string_view records() const { return data_; }
    // No rows left, the room for them kept: for a table written a block of rows at a time.
    void clearRecords() {
        data_.clear();
        recordCount_ = 0;
    }
    // Adds a record read from a file (exactly recordLength() bytes).
    void appendRecord(std::string_view bytes);
    // The records read from a file, one after the other, in place of the table's rows: taken as
    // they are, without a copy. Their length must be a whole number of records.
    void setRecords(std::string records);

  private:
    // How the engine treats a field, by its type letter. Types it does not know (memo block
    // numbers, dates and times of other dialects) are read as text.
    enum class Treatment { Text, Number, Logical, Binary32 };
    static constexpr Treatment treatmentOf(char type) {
        switch (type) {
            case 'N':
            case 'F':
                return Treatment::Number;
            case 'L':
                return Treatment::Logical;
            case 'I':
                return Treatment::Binary32;
            default:
                return Treatment::Text;
        }
    }
    // The checks of every access cost a compare; what they throw is built out of line.
    void checkRow(std::size_t row) const {
        if (row >= recordCount_) [[unlikely]]
            noSuchRecord(row);
    }
    const Field& checkedField(std::size_t field) const {
        if (field >= fields_.size()) [[unlikely]]
            noSuchField(field);
        return fields_[field];
    }
    [[noreturn]] void noSuchRecord(std::size_t row) const;
    [[noreturn]] void noSuchField(std::size_t field) const;

    void layOut();
    // The row is checked before the field, as a record is found before its field.
    std::string_view cell(std::size_t row, const Field& def) const {
        checkRow(row);
        return std::string_view(data_.data() + row * recordLength_ + def.offset, def.length);
    }
    std::string_view cell(std::size_t row, std::size_t field) const {
        checkRow(row);
        return cell(row, checkedField(field));
    }
    char* mutableCell(std::size_t row, std::size_t field) {
        checkRow(row);
        return data_.data() + row * recordLength_ + checkedField(field).offset;
    }
    void setNonText(std::size_t row, std::size_t field, std::string_view ansi);  // not Text
    std::string_view textOfNonText(std::size_t row, std::size_t field, std::string& scratch) const;
    std::string describe(std::size_t field) const;
    // Every value that does not read as asked ends here, so that each such message says where
    // the value is. The record's number is `row` + 1: its place among the records that are not
    // deleted, as the tables are read and shown.
    [[noreturn]] void unreadable(std::size_t row, std::size_t field,
                                 const std::string& reason) const;

    std::string name_;
    std::vector<Field> fields_;
    std::size_t recordLength_ = 1;
    std::string data_;             // the records one after the other
    std::size_t recordCount_ = 0;  // data_'s length over recordLength_, kept
};

// What a text becomes when stored in a field of `width` characters and read back: cut to the
// width, without trailing blanks. The export compares "as read back from the table" with it.
std::string storedText(std::string_view ansi, std::size_t width);

}  // namespace toa::tables
