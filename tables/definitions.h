#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The nine tables of the timetabling program, their fields in file order: defined once, as data.
namespace toa::tables {

enum class FieldKind { Text, Logical, Integer, Float };

struct FieldDef {
    std::string_view name;
    FieldKind kind;
    int width = 0;  // characters of a text field; the others take their layout from below
};

struct TableDef {
    std::string_view name;  // "ASIGNOMT": the data file is the name with ".DBF"
    std::vector<FieldDef> fields;
};

// How the numeric kinds are laid out in the files we write: dBase 'N' fields.
inline constexpr int kIntegerWidth = 11;
inline constexpr int kIntegerDecimals = 0;
inline constexpr int kFloatWidth = 20;
inline constexpr int kFloatDecimals = 4;

extern const TableDef ASIGNOMT;
extern const TableDef ASIGNOMT2;
extern const TableDef PROFT;
extern const TableDef AULAT;
extern const TableDef CURSOST;
extern const TableDef GRUPOST;
extern const TableDef ASIGT;
extern const TableDef DIASHORAST;
// Written only by the timetabling program; its usual layout, for tests and examples.
extern const TableDef SOLUC;

// DIASHORAST's key DIHO: the day as text followed by the slot's number. The export writes it for
// each day and slot; the import looks a session's DIA, as read back, and HORA up by it. Day 3,
// slot 5 give "35"; day 2, slot 12 "212"; a day read back as "2.5", slot 1, "2.51".
std::string claveDiho(std::string_view dia, std::int32_t hora);

}  // namespace toa::tables
