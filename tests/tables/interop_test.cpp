/*
 * Checks that tables cross between this program and external Python dBase tools in both
 * directions. The first test writes one table per definition with replaceTable and builds, in the
 * same order, the exact text dbfread_dump.py should print for them, then compares it with what the
 * script prints. The second test runs dbf_write.py into the scratch folder and reads its DB3 and
 * VFP tables back cell by cell. Both tests run the interpreter named by TOA_PYTHON and look for
 * scripts under TOA_SOURCE_DIR.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ansi.h"
#include "tables/dbase_file.h"
#include "tables/definitions.h"
#include "tests/support/process.h"
#include "tests/support/scratch.h"

// Our tables against the Python dBase libraries that CI installs: what we write, dbfread reads
// the same; what python3-dbf writes, we read the same.
namespace toa::tables {
namespace {

namespace fs = std::filesystem;

// Builds the path of a helper script kept beside this test in the source tree, so the tests do not
// depend on the working directory.
std::string script(const char* name) {
    return (fs::path(TOA_SOURCE_DIR) / "tests" / "tables" / name).string();
}

// Mixes accented letters, the euro sign, Œ and š with plain ASCII. Each Text field is set from its
// ANSI form, and the expected dump is that text cut by storedText to the field's width and turned
// back into UTF-8.
const std::string kSpanish = " Ñandú €uro ÁÉÍÓÚ áéíóú üÜ ¿¡ ñ ç Œ š end";

class Interoperability : public prueba::ScratchFolder {};

TEST_F(Interoperability, DbfreadReadsOurTablesAsWeWroteThem) {
    const TableDef* defs[] = {&ASIGNOMT, &ASIGNOMT2, &PROFT,      &AULAT, &CURSOST,
                              &GRUPOST,  &ASIGT,     &DIASHORAST, &SOLUC};
    std::vector<std::string> arguments = {script("dbfread_dump.py")};
    std::string expected;
    for (const TableDef* def : defs) {
        // One row with a value in every field, one left unset.
        Table table(*def);
        // Only this first row gets values. The second stays as append left it, and the expected
        // dump shows it as empty text for Text fields and None for the others.
        const std::size_t full = table.append();
        table.append();
        std::string fields;
        std::string values;
        std::string unset;
        for (std::size_t f = 0; f < def->fields.size(); ++f) {
            const Field& layout = table.fields()[f];
            // One FIELD line per field, with name, type letter, length and decimals as the table
            // lays them out.
            fields += "FIELD " + layout.name + " " + layout.type + " " +
                      std::to_string(layout.length) + " " + std::to_string(layout.decimals) + "\n";
            // Fields after the first are joined with '|' in both ROW lines.
            if (f) {
                values += '|';
                unset += '|';
            }
            switch (def->fields[f].kind) {
                case FieldKind::Text:
                    table.setString(full, f, ansiFromUtf8(kSpanish));
                    values += utf8FromAnsi(storedText(ansiFromUtf8(kSpanish), layout.length));
                    break;
                case FieldKind::Logical:
                    table.setBoolean(full, f, false);
                    values += "False";
                    unset += "None";
                    break;
                case FieldKind::Integer:
                    // Its text has eleven characters, the full width of the N11 Integer fields in
                    // the definitions.
                    table.setFloat(full, f, -2147483647);
                    values += "-2147483647";
                    unset += "None";
                    break;
                case FieldKind::Float:
                    table.setFloat(full, f, 12.3456);
                    values += "12.3456";
                    unset += "None";
                    break;
            }
        }
        // Every table adds a TABLE line, its FIELD lines and two ROW lines to one expected text,
        // so a single run of the script checks all nine tables in order.
        expected += "TABLE " + std::string(def->name) + " DRIVER 3\n" + fields + "ROW " + values +
                    "\nROW " + unset + "\n";
        // The file's path is passed to the script in the same order as its block in the expected
        // text.
        replaceTable(root_, table);
        arguments.push_back((root_ / (std::string(def->name) + ".DBF")).string());
    }
    // The script's standard error goes into the failure message, so a Python error shows next to
    // the differing output.
    const prueba::ProgramOutput dump = prueba::runProgram(TOA_PYTHON, arguments);
    EXPECT_EQ(dump.out, expected) << dump.err;
}

TEST_F(Interoperability, WeReadTheTablesThatPythonDbfWrites) {
    const prueba::ProgramOutput written =
        prueba::runProgram(TOA_PYTHON, {script("dbf_write.py"), root_.string()});
    // Nothing below can be read without the written files, so a failing script stops the test
    // here.
    ASSERT_EQ(written.code, 0) << written.err;

    const Table db3 = readDbfFile(root_ / "DB3.DBF");
    ASSERT_EQ(db3.recordCount(), 2u) << "the deleted row is skipped";
    // HORA 1.5 reads as the integer 2, logical True reads as 1, and the empty logical and date
    // fields of row 1 read as empty text and 0.
    const struct {
        std::size_t row;
        const char* field;
        std::string text;
        std::int32_t integer;
    } cells[] = {
        {0, "COD", ansiFromUtf8("AÑ€"), 0},
        {0, "DIA", "3", 3},
        {0, "HORA", "1.5", 2},
        {0, "ACTIVO", "True", 1},
        {0, "FECHA", "20240315", 20240315},
        {1, "COD", ansiFromUtf8("ñá Ç"), 0},
        {1, "DIA", "0", 0},
        {1, "HORA", "0", 0},
        {1, "ACTIVO", "", 0},
        {1, "FECHA", "", 0},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(std::string(c.field) + " of row " + std::to_string(c.row));
        const std::size_t field = db3.fieldIndex(c.field);
        EXPECT_EQ(db3.asString(c.row, field), c.text);
        // Text cells such as COD hold letters, which asInteger refuses, so only the other types
        // are checked as integers.
        if (db3.fields()[field].type != 'C') {
            EXPECT_EQ(db3.asInteger(c.row, field), c.integer);
        }
    }

    const Table vfp = readDbfFile(root_ / "VFP.DBF");
    ASSERT_EQ(vfp.recordCount(), 2u);
    EXPECT_EQ(vfp.asString(0, vfp.fieldIndex("COD")), ansiFromUtf8("Ü€"));
    EXPECT_EQ(vfp.asInteger(0, vfp.fieldIndex("NUM")), -2);
    EXPECT_EQ(vfp.asString(0, vfp.fieldIndex("DIA")), "2.5");
    // In row 1, COD is expected as empty text and DIA as 0, while NUM holds 70000.
    EXPECT_EQ(vfp.asString(1, vfp.fieldIndex("COD")), "");
    EXPECT_EQ(vfp.asInteger(1, vfp.fieldIndex("NUM")), 70000);
    EXPECT_EQ(vfp.asInteger(1, vfp.fieldIndex("DIA")), 0);
}

}  // namespace
}  // namespace toa::tables
