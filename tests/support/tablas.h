#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "tables/dbase_table.h"
#include "tables/definitions.h"

// Small tables written out in a test, row by row, and whether a run left the tables held.
namespace toa::prueba {

// A field value: 8-bit text, or a number for the numeric fields.
using Valor = std::variant<std::string, double>;
using Fila = std::vector<std::pair<std::string_view, Valor>>;

tables::Table tabla(const tables::TableDef& def, const std::vector<Fila>& filas);

// True when no table of C:\XTEMP is left held: each of the nine that exists can be had for
// exclusive use again.
bool tablasLibres();

}  // namespace toa::prueba
