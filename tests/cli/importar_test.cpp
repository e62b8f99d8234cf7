// transorbeta importar, the real program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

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
    // The fields are initialised in declaration order, so `unidad` has to stay declared first:
    // `documento`, `resultado` and `programa` are built from its folders or from the build. The
    // result path is the document's file name with ResultadoOrbeta in front, in the same folder,
    // and the first test checks that the program reports exactly that path.
    fs::path documento = unidad.raiz() / "centro.xml";
    fs::path resultado = unidad.raiz() / "ResultadoOrbetacentro.xml";
    fs::path programa = TOA_TRANSORBETA;

    void SetUp() override {
        // The smallest document the runs accept here: a SERVICIO holding an empty SALIDAS.
        prueba::escribirArchivo(documento, "<SERVICIO><SALIDAS/></SERVICIO>");
        // Each table is written empty under xtemp so that every table the run opens exists; a test
        // can then replace or delete a single one and see the effect of that alone, as
        // UnFalloSaleConSuMensaje does with SOLUC.
        for (const tables::TableDef* def :
             {&tables::GRUPOST, &tables::CURSOST, &tables::AULAT, &tables::ASIGNOMT,
              &tables::ASIGNOMT2, &tables::DIASHORAST, &tables::ASIGT}) {
            tables::replaceTable(unidad.xtemp(), tables::Table(*def));
        }
        // Two teachers, AB and CD, which is where "Profesores: 2" in the summaries comes from.
        tables::replaceTable(unidad.xtemp(),
                             tabla(tables::PROFT, {{{"ABREV", "AB"}}, {{"ABREV", "CD"}}}));
        // Three rows, but the second has DIA 0, which the check reports as "no es una sesión", so
        // a plain run summarises "Sesiones: 2".
        tables::replaceTable(unidad.xtemp(),
                             tabla(tables::SOLUC, {{{"PROF", "AB"}, {"DIA", 1.0}, {"HORA", 1.0}},
                                                   {{"PROF", "AB"}, {"DIA", 0.0}, {"HORA", 0.0}},
                                                   {{"PROF", "CD"}, {"DIA", 2.0}, {"HORA", 3.0}}}));
    }

    // Runs the built program as `importar <argumento>` and hands back its exit code, standard
    // output and standard error for comparison.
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
    // The run must leave no Tabuleo.ini in the program's own folder.
    EXPECT_FALSE(fs::exists(programa.parent_path() / "Tabuleo.ini"));
}

TEST_F(Importar, SinDocumentoNoHaceNada) {
    // A path that does not exist and a path that is a folder (xtemp) must both end with exit code
    // 1, nothing on standard output and the same one-line message; the path is streamed into each
    // expectation to tell the two apart on failure.
    for (const fs::path& ausente : {unidad.raiz() / "otro.xml", unidad.xtemp()}) {
        const prueba::ProgramOutput salida = importar(ausente.string());
        EXPECT_EQ(salida.code, 1) << ausente;
        EXPECT_EQ(salida.out, "") << ausente;
        EXPECT_EQ(salida.err, "No existe archivo\n") << ausente;
    }
    // Neither refused run may have written the result document.
    EXPECT_FALSE(fs::exists(resultado));
}

TEST_F(Importar, UnFalloSaleConSuMensaje) {
    // The table is stored as SOLUC.DBF in xtemp, so deleting that file makes the table missing for
    // the run.
    fs::remove(unidad.xtemp() / "SOLUC.DBF");
    const prueba::ProgramOutput salida = importar(documento.string());
    EXPECT_EQ(salida.code, 1);
    EXPECT_EQ(salida.out, "");
    // Only the table's name in the message is required, not its exact wording.
    EXPECT_NE(salida.err.find("SOLUC"), std::string::npos) << salida.err;
    EXPECT_FALSE(fs::exists(resultado));
}

// The check names every row the run would leave without a key, and the rows it leaves out, and
// writes nothing: no result document, no log.
TEST_F(Importar, ComprobarNombraLasFilasSinCoincidencia) {
    // DIASHORAST stays empty, so no row can find a tramo for its DIA and HORA.
    tables::replaceTable(unidad.xtemp(), tables::Table(tables::DIASHORAST));
    // Row 1 carries codes that none of the empty tables contain, row 2 has DIA 0, and row 3's
    // teacher ZZ is not in PROFT; each lands in a different kind of report line.
    tables::replaceTable(unidad.xtemp(),
                         tabla(tables::SOLUC, {{{"PROF", "AB"},
                                                {"ASIG", "MATE"},
                                                {"CODGRUPO", "1A"},
                                                {"TAREA", "T9"},
                                                {"AULA", "LAB"},
                                                {"DIA", 1.0},
                                                {"HORA", 1.0}},
                                               {{"PROF", "AB"}, {"DIA", 0.0}, {"HORA", 0.0}},
                                               {{"PROF", "ZZ"}, {"DIA", 2.0}, {"HORA", 3.0}}}));
    const prueba::ProgramOutput salida =
        prueba::runProgram(programa, {"importar", "--comprobar", documento.string()});
    // "Sesiones: 1" because only row 1 counts: row 2 is not a session (DIA 0) and row 3's teacher
    // is unknown, while "Profesores: 2" still counts PROFT.
    EXPECT_EQ(salida.code, 0) << salida.err;
    // Each line is looked for as a substring, so neither their order nor other output is checked;
    // the registro numbers are the rows' 1-based positions in SOLUC.
    for (const char* linea :
         {"Profesores: 2\nSesiones: 1\n",
          "  SOLUC, registro 1 (PROF «AB»; ASIG «MATE», CODGRUPO «1A», TAREA «T9», AULA «LAB», DIA "
          "1, HORA 1): sin asignatura, grupo, tarea, aula, tramo\n",
          "Profesores de SOLUC que no están en PROFT: 1\n  «ZZ»\n",
          "registro 2 (PROF «AB»; ASIG «», CODGRUPO «», TAREA «», AULA «», DIA 0, HORA 0): DIA es "
          "0: no es una sesión\n",
          "registro 3 (PROF «ZZ»; ASIG «», CODGRUPO «», TAREA «», AULA «», DIA 2, HORA 3): su "
          "profesor no está en PROFT\n"}) {
        EXPECT_NE(salida.out.find(linea), std::string::npos) << linea << "\n" << salida.out;
    }
    EXPECT_FALSE(fs::exists(resultado));
    EXPECT_FALSE(fs::exists(unidad.registros()));

    // The --json form must list the same missing keys as the text form, as an array under "sin".
    const prueba::ProgramOutput json =
        prueba::runProgram(programa, {"importar", "--comprobar", "--json", documento.string()});
    EXPECT_EQ(json.code, 0);
    EXPECT_NE(json.out.find("\"sin\":[\"asignatura\",\"grupo\",\"tarea\",\"aula\",\"tramo\"]"),
              std::string::npos)
        << json.out;
}

// The page of --html, read back by Python's HTML parser: each teacher's grid cell by cell, with
// the names the tables give (escaped: they come from the document), a clash, blank cells, the
// codes themselves where nothing matched; and it is the only file the check writes.
TEST_F(Importar, ComprobarEscribeElHorarioEnHtml) {
    using tables::DIASHORAST;
    // Four tramos: days 1 and 2, each with hours 1 and 2; DIHO joins the two digits, e.g. day "2"
    // and hour "1" give "21".
    std::vector<prueba::Fila> tramos;
    for (const char* dia : {"1", "2"}) {
        for (const auto& [hora, nombre, desde, hasta] :
             {std::tuple{"1", "1\xaa", "08:00", "08:55"}, {"2", "2\xaa", "08:55", "09:50"}}) {
            tramos.push_back({{"DIHO", std::string(dia) + hora},
                              {"DIA", dia},
                              {"HORA", hora},
                              {"TEXTOHOR", nombre},
                              {"HORADESDE", desde},
                              {"HORAHASTA", hasta},
                              {"CODDIHO", "T"}});
        }
    }
    tables::replaceTable(unidad.xtemp(), tabla(DIASHORAST, tramos));
    // The markup in AB's name must reach the page escaped; CD has no name at all.
    tables::replaceTable(unidad.xtemp(),
                         tabla(tables::PROFT, {{{"ABREV", "AB"}, {"NOMBRE", "Ana <b>P\xe9rez</b>"}},
                                               {{"ABREV", "CD"}}}));
    // Group 1A's CURSO, NIVEL and GRUPO make up the "1 ESO A" in the expected cell, and its
    // CLAVECURSO C1 is the key under which ASIGNOMT2 gives MATE its name.
    tables::replaceTable(unidad.xtemp(), tabla(tables::GRUPOST, {{{"ABREV", "1A"},
                                                                  {"CURSO", "1"},
                                                                  {"NIVEL", "ESO"},
                                                                  {"GRUPO", "A"},
                                                                  {"CLAVECURSO", "C1"}}}));
    tables::replaceTable(
        unidad.xtemp(),
        tabla(tables::ASIGNOMT2,
              {{{"COD", "MATE"}, {"CLAVECURSO", "C1"}, {"NOMBRE", "F\xedsica & Qu\xedmica"}}}));
    tables::replaceTable(unidad.xtemp(),
                         tabla(tables::AULAT, {{{"ABREV", "LAB"}, {"NOMBRE", "Laboratorio"}}}));
    // Every session belongs to teacher AB, so the page shows a single grid.
    const auto sesion = [](const char* asig, const char* grupo, const char* aula, double dia,
                           double hora) {
        return prueba::Fila{{"PROF", "AB"}, {"ASIG", asig}, {"CODGRUPO", grupo},
                            {"AULA", aula}, {"DIA", dia},   {"HORA", hora}};
    };
    // Day 1 hour 1 is a full session; day 2 hour 2 holds two sessions, a clash, one without a
    // classroom (empty last part) and one whose subject and group match no table, so their codes
    // are shown as they are.
    tables::replaceTable(unidad.xtemp(), tabla(tables::SOLUC, {sesion("MATE", "1A", "LAB", 1, 1),
                                                               sesion("MATE", "1A", "", 2, 2),
                                                               sesion("ZZ", "9Z", "LAB", 2, 2)}));
    const fs::path pagina = unidad.raiz() / "horario.html";
    // Snapshots of both folders, taken before the run, to prove afterwards that the page is the
    // only file written.
    const auto raiz = prueba::contenido(unidad.raiz());
    const auto xtemp = prueba::contenido(unidad.xtemp());

    const prueba::ProgramOutput salida = prueba::runProgram(
        programa, {"importar", "--comprobar", "--html", pagina.string(), documento.string()});
    ASSERT_EQ(salida.code, 0) << salida.err;
    // All three rows count here: each has a known teacher and a nonzero DIA.
    EXPECT_NE(salida.out.find("Sesiones: 3\n"), std::string::npos) << salida.out;

    // Python reads the page back on Linux; under Wine there is no Linux program to run.
#ifndef _WIN32
    const prueba::ProgramOutput leida = prueba::runProgram(
        TOA_PYTHON, {TOA_SOURCE_DIR "/tests/cli/horario_html.py", pagina.string()});
    // The script prints one line per cell as teacher|tramo|day|state|content; day 1 reads Lunes
    // and day 2 Martes, and a clash joins its sessions with ";".
    EXPECT_EQ(leida.code, 0) << leida.err;
    const std::string ana = "Ana <b>P\u00e9rez</b> AB|";
    EXPECT_EQ(leida.out, ana +
                             "1\u00aa 08:00\u201308:55|Lunes|ocupada|F\u00edsica & Qu\u00edmica/1 "
                             "ESO A/Laboratorio\n" +
                             ana + "1\u00aa 08:00\u201308:55|Martes|vacia|\n" + ana +
                             "2\u00aa 08:55\u201309:50|Lunes|vacia|\n" + ana +
                             "2\u00aa 08:55\u201309:50|Martes|choque|F\u00edsica & Qu\u00edmica/1 "
                             "ESO A/;ZZ/9Z/Laboratorio\n");
#endif
    EXPECT_NE(prueba::leerArchivo(pagina).find("Choque: 2 sesiones a la vez"), std::string::npos);

    auto despues = prueba::contenido(unidad.raiz());
    // Removing the page from the after-snapshot must leave exactly the before-snapshot of the
    // root.
    EXPECT_EQ(despues.erase(pagina.filename().string()), 1u);
    EXPECT_EQ(despues, raiz);
    EXPECT_EQ(prueba::contenido(unidad.xtemp()), xtemp);
    EXPECT_FALSE(fs::exists(unidad.registros()));
}

// A real run leaves its report in the user's log folder.
TEST_F(Importar, LaEjecucionDejaSuRegistro) {
    // A plain run with the fixture's data; its log must be the only file in the log folder and
    // must hold the same summary the run prints.
    ASSERT_EQ(importar(documento.string()).code, 0);
    const auto registros = prueba::contenido(unidad.registros());
    ASSERT_EQ(registros.size(), 1u);
    EXPECT_NE(registros.begin()->second.find("Sesiones: 2"), std::string::npos);
}

}  // namespace
}  // namespace toa::importar
