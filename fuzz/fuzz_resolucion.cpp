// The import's session resolution over tables made from arbitrary bytes: SOLUC and the six
// tables its codes are looked up in, each with its usual fields (now and then one missing),
// cells blank, raw bytes, or words from a small vocabulary so that lookups meet. Every session
// resolves and goes into a result block, or the run stops with an Error.
#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/result_document.h"
#include "import/bloque_resultado.h"
#include "import/resolucion.h"
#include "import/soluc.h"
#include "platform/error.h"
#include "tables/dbase_table.h"
#include "tables/definitions.h"

namespace {

using toa::tables::Table;

// These are short texts that can equal cells of the other tables, so that lookups meet: a blank,
// codes, numbers with a space, sign, decimal point or exponent, a quote and a non-ASCII byte.
constexpr std::array<std::string_view, 16> kWords = {"",    "A",   "MATE", "1",   "3",   "35",
                                                     "2.5", " 3",  "-0",   "1e3", "O'N", "\xD1",
                                                     "0",   "212", "x",    "12"};

std::string cellText(FuzzedDataProvider& input, std::size_t length) {
    // The input chooses whether each cell is blank, a vocabulary word, or up to `length` raw
    // bytes.
    switch (input.ConsumeIntegralInRange(0, 2)) {
        case 0:
            return std::string();
        case 1:
            return std::string(input.PickValueInArray(kWords));
        default:
            return input.ConsumeBytesAsString(length);
    }
}

Table fuzzedTable(FuzzedDataProvider& input, const toa::tables::TableDef& def) {
    std::vector<toa::tables::Field> fields = Table(def).fields();
    // About one table in sixteen loses one field, chosen by the input, so the code that reads it
    // meets a missing field.
    if (input.ConsumeIntegralInRange(0, 15) == 0) {
        fields.erase(fields.begin() +
                     static_cast<std::ptrdiff_t>(
                         input.ConsumeIntegralInRange<std::size_t>(0, fields.size() - 1)));
    }
    Table table(std::string(def.name), fields);
    const int rows = input.ConsumeIntegralInRange(0, 12);
    for (int row = 0; row < rows; ++row) {
        // Each record starts as all blanks at the table's record length.
        std::string record(table.recordLength(), ' ');
        for (const toa::tables::Field& field : table.fields()) {
            const std::string text = cellText(input, field.length);
            // The replaced span and the copied text are both min(text.size(), field.length) long,
            // so the record keeps its length and no cell spills over. A 4-character field given
            // "MATE12" holds "MATE", and an empty text leaves the field blank.
            record.replace(field.offset, std::min<std::size_t>(text.size(), field.length), text, 0,
                           field.length);
        }
        table.appendRecord(record);
    }
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // The tables are drawn in this fixed order, each taking the next bytes of the input.
    const Table soluc = fuzzedTable(input, toa::tables::SOLUC);
    const Table asigt = fuzzedTable(input, toa::tables::ASIGT);
    const Table asignomt = fuzzedTable(input, toa::tables::ASIGNOMT);
    const Table grupost = fuzzedTable(input, toa::tables::GRUPOST);
    const Table asignomt2 = fuzzedTable(input, toa::tables::ASIGNOMT2);
    const Table diashorast = fuzzedTable(input, toa::tables::DIASHORAST);
    const Table aulat = fuzzedTable(input, toa::tables::AULAT);
    try {
        const toa::importar::Soluc sesiones(soluc);
        const toa::importar::Resolucion resolucion(toa::importar::TablasBusqueda{
            .asigt = asigt,
            .asignomt = asignomt,
            .grupost = grupost,
            .asignomt2 = asignomt2,
            .diashorast = diashorast,
            .aulat = aulat,
        });
        std::ostringstream result;
        // This lookup sits inside the try because SOLUC may have lost this field.
        const std::size_t prof = soluc.fieldIndex("PROF");
        toa::exchange::writeResultDocument(
            toa::xml::Source::memory("<SERVICIO><SALIDAS/></SERVICIO>", "fuzz.xml"), result,
            [&](toa::xml::ElementWriter& escritor) {
                const toa::importar::ItemsSesion items(escritor);
                for (std::size_t row = 0; row < soluc.recordCount(); ++row) {
                    // Each row goes through all of its teacher's rows, so a teacher with three
                    // rows has each of them resolved three times.
                    for (const std::size_t fila : sesiones.filasDe(soluc.asString(row, prof))) {
                        // Rows that are no session get no entry, as in the import run.
                        if (!sesiones.esSesion(fila)) continue;
                        // Every entry takes the same seq, which has no bearing on the resolution.
                        toa::importar::abrirEntrada(escritor, "TRAMO_1");
                        toa::importar::escribirSesion(escritor, items,
                                                      resolucion.resolver(sesiones.fila(fila)));
                        escritor.close();
                    }
                }
            });
    } catch (const toa::Error&) {
    }
    // Only a crash or an abort counts as a failure; every run returns 0.
    return 0;
}
