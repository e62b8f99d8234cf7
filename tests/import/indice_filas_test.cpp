/*
 * Tests IndiceFilas, a lookup from the text of one or two fields to the first row that holds them.
 * anadir adds a row and returns the first row with its key. buscar returns that row, or nullopt
 * for an unseen key. anadirTodas adds every row and calls back once for each row that is first of
 * its key.
 */
#include "import/indice_filas.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace toa::importar {
namespace {

using tables::Field;
using tables::Table;

Table pares() {
    return Table("PARES", {Field{"A", 'C', 10}, Field{"B", 'C', 10}, Field{"N", 'N', 10, 1}});
}

// The third field defaults to empty, so two-field rows leave N blank.
std::size_t fila(Table& tabla, std::string_view a, std::string_view b, std::string_view n = "") {
    const std::size_t nueva = tabla.append();
    tabla.setString(nueva, 0, a);
    tabla.setString(nueva, 1, b);
    tabla.setString(nueva, 2, n);
    return nueva;
}

TEST(IndiceFilas, FirstOfEqualPairsWinsAndThePairsSplitMatters) {
    Table tabla = pares();
    for (const auto& [a, b] :
         {std::tuple{"ab", "c"}, {"a", "bc"}, {"ab", "c"}, {"", ""}, {"AB", "c"}})
        fila(tabla, a, b);
    IndiceFilas indice(tabla, 0, 1);
    EXPECT_EQ(indice.buscar("", ""), std::nullopt);  // nothing added yet
    // Row 2 repeats row 0's pair, so anadir returns 0 for it. "AB" differs only in case, so it is
    // a key of its own.
    const std::size_t primeras[] = {0, 1, 0, 3, 4};
    for (std::size_t n = 0; n < tabla.recordCount(); ++n) EXPECT_EQ(indice.anadir(n), primeras[n]);
    // The pair is not one joined string: "abc","" misses although "ab"+"c" has the same
    // characters. A trailing blank in "c " also misses, so keys are not trimmed.
    const struct {
        std::string_view a, b;
        std::optional<std::size_t> fila;
    } casos[] = {{"ab", "c", 0},
                 {"a", "bc", 1},
                 {"", "", 3},
                 {"AB", "c", 4},
                 {"abc", "", std::nullopt},
                 {"ab", "c ", std::nullopt}};
    for (const auto& c : casos) EXPECT_EQ(indice.buscar(c.a, c.b), c.fila) << c.a << "|" << c.b;

    // Filled whole, in batches: the same rows come first, each told once, in record order.
    IndiceFilas todas(tabla, 0, 1);
    std::vector<std::size_t> nuevas;
    todas.anadirTodas([&](std::size_t n) { nuevas.push_back(n); });
    EXPECT_EQ(nuevas, (std::vector<std::size_t>{0, 1, 3, 4}));
    for (const auto& c : casos) EXPECT_EQ(todas.buscar(c.a, c.b), c.fila) << c.a << "|" << c.b;
}

// A numeric field is keyed by the text it reads as: " 3.0" as "3".
TEST(IndiceFilas, NumericFieldKeyedAsItReads) {
    Table tabla = pares();
    fila(tabla, "x", "", "3");
    fila(tabla, "y", "", "2.5");
    // "3.00" reads as "3", so row 2 shares row 0's key. "3.0" is not the read text and finds
    // nothing.
    fila(tabla, "z", "", "3.00");
    IndiceFilas indice(tabla, 2);
    for (std::size_t n = 0; n < tabla.recordCount(); ++n) indice.anadir(n);
    EXPECT_EQ(indice.buscar("3"), 0u);
    EXPECT_EQ(indice.buscar("2.5"), 1u);
    EXPECT_EQ(indice.buscar("3.0"), std::nullopt);
}

// Growing from a few slots to thousands keeps every key findable.
TEST(IndiceFilas, ThousandsOfPairsStayFoundAsTheSlotsGrow) {
    Table tabla = pares();
    constexpr int kPares = 5000;
    // The first field repeats every 97 rows, but the second is unique, so every pair is distinct.
    // "1","0" is absent because row 0 holds "0","0".
    for (int n = 0; n < kPares; ++n) fila(tabla, std::to_string(n % 97), std::to_string(n));
    IndiceFilas indice(tabla, 0, 1);
    for (int n = 0; n < kPares; ++n) indice.anadir(static_cast<std::size_t>(n));
    for (int n = 0; n < kPares; ++n) {
        EXPECT_EQ(indice.buscar(std::to_string(n % 97), std::to_string(n)),
                  static_cast<std::size_t>(n));
    }
    EXPECT_EQ(indice.buscar("1", "0"), std::nullopt);
}

}  // namespace
}  // namespace toa::importar
