// transorbeta importar, the real program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tables/dbase_file.h"
#include "tables/definitions.h"
#include "tests/support/archivos.h"
#include "tests/support/process.h"
#include "tests/support/tablas.h"
#include "tests/support/unidad_c.h"

namespace toa::importar {
namespace {

namespace fs = std::filesystem;
using prueba::tabla;

struct Importar : ::testing::Test {
    prueba::UnidadC unidad;
    fs::path documento = unidad.raiz() / "centro.xml";
    fs::path resultado = unidad.raiz() / "ResultadoOrbetacentro.xml";
    fs::path programa = TOA_TRANSORBETA;

    void SetUp() override {
        prueba::escribirArchivo(documento, "<SERVICIO><SALIDAS/></SERVICIO>");
        for (const tables::TableDef* def :
             {&tables::GRUPOST, &tables::CURSOST, &tables::AULAT, &tables::ASIGNOMT,
              &tables::ASIGNOMT2, &tables::DIASHORAST, &tables::ASIGT}) {
            tables::replaceTable(unidad.xtemp(), tables::Table(*def));
        }
        tables::replaceTable(unidad.xtemp(),
                             tabla(tables::PROFT, {{{"ABREV", "AB"}}, {{"ABREV", "CD"}}}));
        tables::replaceTable(unidad.xtemp(),
                             tabla(tables::SOLUC, {{{"PROF", "AB"}, {"DIA", 1.0}, {"HORA", 1.0}},
                                                   {{"PROF", "AB"}, {"DIA", 0.0}, {"HORA", 0.0}},
                                                   {{"PROF", "CD"}, {"DIA", 2.0}, {"HORA", 3.0}}}));
    }

    prueba::ProgramOutput importar(const std::string& argumento) const {
        return prueba::runProgram(programa, {"importar", argumento});
    }
};

TEST_F(Importar, EscribeElResultadoYLoResume) {
    const prueba::ProgramOutput salida = importar(documento.string());
    EXPECT_EQ(salida.code, 0);
    EXPECT_EQ(salida.out, "Documento de resultado: " + resultado.string() +
                              "\nProfesores: 2\nSesiones: 2\nProceso finalizado\n");
    EXPECT_EQ(salida.err, "");
    EXPECT_TRUE(fs::is_regular_file(resultado));
    EXPECT_FALSE(fs::exists(programa.parent_path() / "Tabuleo.ini"));
}

TEST_F(Importar, SinDocumentoNoHaceNada) {
    for (const fs::path& ausente : {unidad.raiz() / "otro.xml", unidad.xtemp()}) {
        const prueba::ProgramOutput salida = importar(ausente.string());
        EXPECT_EQ(salida.code, 1) << ausente;
        EXPECT_EQ(salida.out, "") << ausente;
        EXPECT_EQ(salida.err, "No existe archivo\n") << ausente;
    }
    EXPECT_FALSE(fs::exists(resultado));
}

TEST_F(Importar, UnFalloSaleConSuMensaje) {
    fs::remove(unidad.xtemp() / "SOLUC.DBF");
    const prueba::ProgramOutput salida = importar(documento.string());
    EXPECT_EQ(salida.code, 1);
    EXPECT_EQ(salida.out, "");
    EXPECT_NE(salida.err.find("SOLUC"), std::string::npos) << salida.err;
    EXPECT_FALSE(fs::exists(resultado));
}

}  // namespace
}  // namespace toa::importar
