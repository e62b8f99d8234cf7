/*
 * Tests CodigoUnico, which takes a candidate, a base length and a shared ListaCodigos and returns
 * a code that the list has not handed out yet. Each series feeds its candidates in order to one
 * fresh list and compares every returned code. The two plain tests drive one list through long
 * runs of clashes, and then through running out of numbers. The expected codes show that a clash
 * keeps the base and appends the lowest free number, shortening the base so the code stays within
 * four characters.
 */
#include "export/codigo_unico.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/error.h"

namespace toa::exportar {
namespace {

// One series: a name that gtest prints instead of the struct's bytes, the base length used on
// every call, the candidates in call order, and the expected code at each matching position.
struct Serie {
    const char* caso;
    std::size_t longitudBase;
    std::vector<std::string> candidatos;
    std::vector<std::string> codigos;
    friend void PrintTo(const Serie& c, std::ostream* os) { *os << c.caso; }
};

std::vector<std::string> repetido(const std::string& texto, std::size_t veces) {
    return std::vector<std::string>(veces, texto);
}

// Takes `primeros` by value so it can be appended to and returned.
std::vector<std::string> conPrefijo(std::vector<std::string> primeros,
                                    const std::vector<std::string>& resto) {
    primeros.insert(primeros.end(), resto.begin(), resto.end());
    return primeros;
}

class CodigoUnicoTest : public ::testing::TestWithParam<Serie> {};

// Each series gives its candidates in order to one fresh list.
TEST_P(CodigoUnicoTest, DaLosCodigosEsperados) {
    const Serie& serie = GetParam();
    // A fresh list per series, so codes from one series never clash with another's.
    ListaCodigos lista;
    std::vector<std::string> codigos;
    for (const std::string& candidato : serie.candidatos) {
        codigos.push_back(CodigoUnico(candidato, serie.longitudBase, lista));
    }
    EXPECT_EQ(codigos, serie.codigos) << serie.caso;
}

const std::vector<std::string> kMat1aMat9 = {"MAT1", "MAT2", "MAT3", "MAT4", "MAT5",
                                             "MAT6", "MAT7", "MAT8", "MAT9"};

INSTANTIATE_TEST_SUITE_P(
    Series, CodigoUnicoTest,
    ::testing::Values(
        Serie{"letter case is ignored, kept in the code",
              3,
              {"LENG", "LENG", "leng"},
              {"LENG", "LEN1", "len2"}},
        Serie{"short candidate is its own base", 3, {"AB", "AB"}, {"AB", "AB1"}},
        Serie{"empty candidate", 3, {"", "", ""}, {"", "1", "2"}},
        Serie{"Windows-1252 letters fold",
              3,
              {"\xD1"
               "AND",
               "\xF1"
               "and"},
              {"\xD1"
               "AND",
               "\xF1"
               "an1"}},
        Serie{"accents are other letters", 3, {"ANGE", "\xC1NGE"}, {"ANGE", "\xC1NGE"}},
        Serie{"tenth number shortens the base to keep four characters", 3,
              conPrefijo({"MAT"}, conPrefijo(kMat1aMat9, {"MAT"})),
              conPrefijo({"MAT"}, conPrefijo(kMat1aMat9, {"MA10"}))},
        Serie{"a candidate given out as a numbered code clashes",
              3,
              {"MATE", "MATE", "MAT1"},
              {"MATE", "MAT1", "MAT2"}},
        Serie{"long candidates clash on their first four characters",
              3,
              {"GARCIA", "GARCES", "GARC"},
              {"GARCIA", "GAR1", "GAR2"}},
        Serie{"trailing blank of a candidate is not stored", 3, {"ABC ", "ABC"}, {"ABC ", "ABC1"}},
        Serie{"blank inside the base stays", 3, {"ES 1", "ES 1"}, {"ES 1", "ES 2"}},
        Serie{"base length 2", 2, {"LAB", "LAB", "LAB"}, {"LAB", "LA1", "LA2"}},
        Serie{"base length 2 from the hundredth number", 2, repetido("AB", 101),
              [] {
                  // 101 "AB" with base 2: the first is kept as is, then AB1 to AB99, and the 101st
                  // needs three digits, so the base is cut to "A", giving A100.
                  std::vector<std::string> codigos = {"AB"};
                  for (int k = 1; k <= 99; ++k) codigos.push_back("AB" + std::to_string(k));
                  codigos.push_back("A100");
                  return codigos;
              }()},
        Serie{"numbers taken by other candidates are skipped",
              3,
              {"MAT5", "MAT2", "MATE", "MATE", "MATE", "MATE", "MATE"},
              {"MAT5", "MAT2", "MATE", "MAT1", "MAT3", "MAT4", "MAT6"}},
        Serie{"bases sharing their shortened form share the numbers from 10 on", 3,
              conPrefijo(repetido("MATE", 11), repetido("MATA", 2)), [] {
                  // MATE, then MAT1 to MAT9, then MA10; MATA is free as itself, and the next MATA
                  // shortens to "MA", finds MA10 taken and gets MA11.
                  std::vector<std::string> codigos = {"MATE"};
                  codigos.insert(codigos.end(), kMat1aMat9.begin(), kMat1aMat9.end());
                  codigos.push_back("MA10");
                  codigos.push_back("MATA");
                  codigos.push_back("MA11");
                  return codigos;
              }()}));

// Hundreds of clashes on one base, and codes of other bases in between, still get the first
// free number.
// `base` followed by the number `k`.
std::string numerado(std::string base, int k) {
    // `base` is a copy, so append extends only the returned string.
    return base.append(std::to_string(k));
}

// H105 is taken as its own code, so HIST reaches H100. The lowercase "hist" calls get h101 to
// h104, which shows that case is ignored in the clash check but kept in the code. The next HIST
// then skips H105 and gets H106.
TEST(CodigoUnico, CientosDeChoquesDanElPrimerNumeroLibre) {
    ListaCodigos lista;
    CodigoUnico("HIST", 3, lista);
    for (int k = 1; k <= 9; ++k) ASSERT_EQ(CodigoUnico("HIST", 3, lista), numerado("HIS", k));
    for (int k = 10; k <= 99; ++k) ASSERT_EQ(CodigoUnico("HIST", 3, lista), numerado("HI", k));
    EXPECT_EQ(CodigoUnico("H105", 3, lista), "H105");
    EXPECT_EQ(CodigoUnico("HIST", 3, lista), "H100");
    EXPECT_EQ(CodigoUnico("HUMA", 3, lista), "HUMA");
    EXPECT_EQ(CodigoUnico("HUMA", 3, lista), "HUM1");
    for (int k = 101; k <= 104; ++k) ASSERT_EQ(CodigoUnico("hist", 3, lista), numerado("h", k));
    EXPECT_EQ(CodigoUnico("HIST", 3, lista), "H106");
    for (int k = 2; k <= 9; ++k) ASSERT_EQ(CodigoUnico("HUMA", 3, lista), numerado("HUM", k));
    EXPECT_EQ(CodigoUnico("HUMA", 3, lista), "HU10");
}

TEST(CodigoUnico, SinNumeroLibreEsUnError) {
    ListaCodigos lista;
    // The empty candidate, then codes 1 to 9999, use up all 10000 calls, so the next call has no
    // free four-character number and must throw an Error that names 9999.
    for (int k = 0; k < 10000; ++k) CodigoUnico("", 3, lista);
    try {
        CodigoUnico("", 3, lista);
        FAIL() << "se esperaba un error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("9999"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace toa::exportar
