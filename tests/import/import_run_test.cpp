/*
 * Tests the import run in three ways: writeImportResult in memory through EnMemoria, runImport on
 * a simulated drive C: through Importacion, and nombreResultado on its own. EnMemoria keeps one
 * Table per table the import reads. Each case replaces PROFT and SOLUC before calling importar,
 * and esquema parses the result bytes again and flattens them to one line. Importacion writes the
 * document and the nine empty tables in SetUp. Each failure case breaks one thing, expects the run
 * to throw and leave the folder as it was, then repairs it and expects a new run to write the
 * result.
 */
#include "import/import_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/error.h"
#include "platform/paths.h"
#include "tables/dbase_file.h"
#include "tables/definitions.h"
#include "tests/import/prueba.h"
#include "tests/support/otro_programa.h"

namespace toa::importar {
namespace {

namespace fs = std::filesystem;
using prueba::Fila;
using prueba::tabla;
using tables::FieldKind;
using tables::TableDef;

// The document declares ISO-8859-1 and holds a PROFESORES list. The tests expect the result to
// keep that declaration and to drop the old list in favour of the new block.
constexpr std::string_view kDocumento =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
    "<SERVICIO><CABECERA>IES</CABECERA><SALIDAS><listasal seq=\"PROFESORES\"><listasal>"
    "<salida>1</salida><salida>2</salida></listasal></listasal></SALIDAS></SERVICIO>\n";

// Only the fields the import reads, and one more: the rest of SOLUC's usual layout is not needed.
const TableDef kSolucMinima{"SOLUC",
                            {{"PROF", FieldKind::Text, 4},
                             {"ASIG", FieldKind::Text, 4},
                             {"CODGRUPO", FieldKind::Text, 4},
                             {"TAREA", FieldKind::Text, 4},
                             {"AULA", FieldKind::Text, 4},
                             {"DIA", FieldKind::Float},
                             {"HORA", FieldKind::Float},
                             {"OBSERVA", FieldKind::Text, 20}}};

// X_EMPLEADO and F_TOMAPOS are the two values each EMP_n entry shows before its TRAMO items, as in
// EMP_1(E1,f,TRAMO_1(...)).
Fila profesor(std::string abrev, std::string empleado) {
    return {{"ABREV", abrev}, {"X_EMPLEADO", empleado}, {"F_TOMAPOS", "f"}};
}

// With empty lookup tables a session shows its TAREA as X_ACTIVIDAD and nothing else.
Fila sesion(std::string prof, std::string tarea, double dia) {
    // HORA is fixed at 1 because the cases vary only the day. A DIA of 0, or one that rounds to 0,
    // gives no session.
    return {{"PROF", prof}, {"TAREA", tarea}, {"DIA", dia}, {"HORA", 1.0}};
}

// The status entry leads the new SALIDAS, and its last number is the professor count. For example,
// estado(3) gives "ERROR(0,Servicio finalizado Correctamente,3)".
std::string estado(int profesores) {
    return "ERROR(0,Servicio finalizado Correctamente," + std::to_string(profesores) + ")";
}

// The run's work without a drive: the tables in memory, the document as bytes, the result
// document into a string.
struct EnMemoria : ::testing::Test {
    // Only PROFT and SOLUC are reassigned by the tests. The six lookup tables stay empty, so every
    // session item except the activity comes out blank.
    tables::Table proft{tables::PROFT};
    tables::Table soluc{kSolucMinima};
    const tables::Table asigt{tables::ASIGT};
    const tables::Table asignomt{tables::ASIGNOMT};
    const tables::Table grupost{tables::GRUPOST};
    const tables::Table asignomt2{tables::ASIGNOMT2};
    const tables::Table diashorast{tables::DIASHORAST};
    const tables::Table aulat{tables::AULAT};
    // Each importar call overwrites resumen, so it describes the last run only.
    ImportSummary resumen;

    // The result document's bytes.
    std::string importar(std::string_view documento) {
        std::string bytes;
        // With an output string the summary names no result file, as CuentaLasSesionesEscritas
        // checks with an empty path.
        resumen = writeImportResult(xml::Source::memory(documento, "centro.xml"),
                                    TablasLeidas{.PROFT = proft,
                                                 .SOLUC = soluc,
                                                 .busqueda = {.asigt = asigt,
                                                              .asignomt = asignomt,
                                                              .grupost = grupost,
                                                              .asignomt2 = asignomt2,
                                                              .diashorast = diashorast,
                                                              .aulat = aulat}},
                                    &bytes);
        return bytes;
    }
    // The result document as one line.
    std::string esquema(std::string_view documento) {
        xml::Document leido;
        // The bytes are parsed again so that the comparison sees the document's structure rather
        // than its formatting.
        leido.load(xml::Source::memory(importar(documento), "ResultadoOrbetacentro.xml"));
        return prueba::esquema(leido.documentElement());
    }
};

struct CasoBloque {
    const char* nombre;
    std::vector<Fila> proft;
    std::vector<Fila> soluc;
    std::string salidas;
};

TEST_F(EnMemoria, EscribeProfesoresYSesiones) {
    // Entries are numbered by PROFT row, and each professor's sessions are numbered from 1. In the
    // second case EF is the third row, so it is EMP_3 even though AB has no rows and CD only a
    // day-0 one. In the third case t2, t3 and t4 are skipped, so t6 becomes TRAMO_2. In the quote
    // case, "O''N" matches neither professor.
    const std::vector<CasoBloque> casos = {
        {"PROFT vacío", {}, {sesion("AB", "t1", 1)}, estado(0)},
        {"sin filas, solo día 0, y el número siguiente",
         {profesor("AB", "E1"), profesor("CD", "E2"), profesor("EF", "E3")},
         {sesion("CD", "t1", 0), sesion("EF", "t2", 1)},
         estado(3) + ",EMP_1(E1,f),EMP_2(E2,f),EMP_3(E3,f,TRAMO_1(t2,,,,,))"},
        {"día 0, en blanco o que redondea a 0 no numera; cada profesor empieza en 1",
         {profesor("AB", "E1"), profesor("CD", "E2")},
         {sesion("AB", "t1", 1),
          sesion("AB", "t2", 0),
          {{"PROF", "AB"}, {"TAREA", "t3"}},
          sesion("AB", "t4", 0.4),
          sesion("CD", "t5", 2),
          sesion("AB", "t6", 5)},
         estado(2) + ",EMP_1(E1,f,TRAMO_1(t1,,,,,),TRAMO_2(t6,,,,,)),EMP_2(E2,f,TRAMO_1(t5,,,,,))"},
        {"PROF sin profesor o con otra caja no aparece",
         {profesor("AB", "E1")},
         {sesion("ZZ", "t1", 1), sesion("ab", "t2", 1), sesion("AB", "t3", 1)},
         estado(1) + ",EMP_1(E1,f,TRAMO_1(t3,,,,,))"},
        {"dos profesores con la misma ABREV",
         {profesor("AB", "E1"), profesor("AB", "E2")},
         {sesion("AB", "t1", 1), sesion("AB", "t2", 3)},
         estado(2) + ",EMP_1(E1,f,TRAMO_1(t1,,,,,),TRAMO_2(t2,,,,,))" +
             ",EMP_2(E2,f,TRAMO_1(t1,,,,,),TRAMO_2(t2,,,,,))"},
        {"ABREV con comilla",
         {profesor("O'N", "E1"), profesor("ON", "E2")},
         {sesion("O'N", "t1", 1), sesion("ON", "t2", 1), sesion("O''N", "t3", 1)},
         estado(2) + ",EMP_1(E1,f,TRAMO_1(t1,,,,,)),EMP_2(E2,f,TRAMO_1(t2,,,,,))"},
        {"textos de 8 bits",
         {{{"ABREV", "MU\xD1O"},
           {"X_EMPLEADO",
            "\xD1U\xD1"
            "EZ"},
           {"F_TOMAPOS", "1\xBA"}}},
         {sesion("MU\xD1O",
                 "\xC1"
                 "B",
                 1)},
         estado(1) + ",EMP_1(ÑUÑEZ,1º,TRAMO_1(ÁB,,,,,))"},
    };
    for (const CasoBloque& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Both tables are rebuilt for each case, so no rows carry over from the previous one.
        proft = tabla(tables::PROFT, caso.proft);
        soluc = tabla(kSolucMinima, caso.soluc);
        EXPECT_EQ(esquema(kDocumento), "SERVICIO(CABECERA(),SALIDAS(" + caso.salidas + "))");
        // The count is every PROFT row, including professors with no sessions and rows that share
        // an ABREV.
        EXPECT_EQ(resumen.profesores, caso.proft.size());
    }
    // Written in the encoding the document declares.
    const std::string bytes = importar(kDocumento);
    // rfind at position 0 only matches a prefix, so this checks that the document opens with the
    // ISO-8859-1 declaration.
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", 0), 0u);
    // The Ñ of ÑUÑEZ must appear as the single byte 0xD1, not as its UTF-8 pair, because the
    // output follows the declared encoding.
    EXPECT_NE(bytes.find(">\xD1U\xD1"
                         "EZ<"),
              std::string::npos);
}

TEST_F(EnMemoria, CuentaLasSesionesEscritas) {
    proft = tabla(tables::PROFT, {profesor("AB", "E1"), profesor("CD", "E2")});
    soluc = tabla(kSolucMinima, {sesion("AB", "t1", 1), sesion("CD", "t2", 0),
                                 sesion("CD", "t3", 2), sesion("AB", "t4", 4)});
    importar(kDocumento);
    EXPECT_EQ(resumen.resultado, fs::path());
    EXPECT_EQ(resumen.profesores, 2u);
    // Four SOLUC rows but three sessions, because CD's day-0 row is not written.
    EXPECT_EQ(resumen.sesiones, 3u);
}

struct CasoDocumento {
    const char* nombre;
    std::string documento;
    std::string esquema;
};

TEST_F(EnMemoria, ReemplazaSalidasYDejaLoDemas) {
    // In the first case SALIDAS moves to the end after B. In the second, the first SALIDAS
    // disappears, the second keeps its old child and receives the block, and a new empty SALIDAS
    // is appended at the end.
    const std::vector<CasoDocumento> casos = {
        {"los otros hijos se quedan en su sitio; SALIDAS nueva al final",
         "<SERVICIO><A v=\"1\">texto</A><SALIDAS><listasal "
         "seq=\"AULAS\"/></SALIDAS><B/></SERVICIO>",
         "SERVICIO(A(),B(),SALIDAS(" + estado(0) + "))"},
        {"con dos SALIDAS el bloque va a la segunda vieja y la nueva queda vacía al final",
         "<SERVICIO><SALIDAS><x/></SALIDAS><C/><SALIDAS><viejo/></SALIDAS></SERVICIO>",
         "SERVICIO(C(),SALIDAS(viejo()," + estado(0) + "),SALIDAS())"},
    };
    for (const CasoDocumento& caso : casos) {
        EXPECT_EQ(esquema(caso.documento), caso.esquema) << caso.nombre;
    }
    // The attribute and the text of an untouched element come through in the output bytes exactly
    // as written.
    EXPECT_NE(importar(casos[0].documento).find("<A v=\"1\">texto</A>"), std::string::npos);
}

// Only an exchange document gets a result: one with /SERVICIO/SALIDAS, the rule the export
// reads its lists by.
TEST_F(EnMemoria, SinServicioSalidasNoHayResultado) {
    // In order these cases have no SALIDAS child, a wrong root element, SERVICIO not at the root,
    // SALIDAS not directly under SERVICIO, and SERVICIO in a namespace. All must fail with the
    // same message.
    const char* const textos[] = {"<SERVICIO><OTRA/></SERVICIO>", "<RAIZ><SALIDAS/></RAIZ>",
                                  "<OTRA><SERVICIO><SALIDAS/></SERVICIO></OTRA>",
                                  "<SERVICIO><A><SALIDAS/></A></SERVICIO>",
                                  "<SERVICIO xmlns=\"u\"><SALIDAS/></SERVICIO>"};
    for (const char* texto : textos) {
        try {
            importar(texto);
            ADD_FAILURE() << texto << ": no falló";
        } catch (const Error& fallo) {
            EXPECT_STREQ(fallo.what(),
                         "El documento centro.xml no es un documento de intercambio de Ardel: le "
                         "falta el elemento /SERVICIO/SALIDAS")
                << texto;
        }
    }
    // A document that does not parse says so first, whatever its document element.
    try {
        // Mismatched tags make the document unparseable. Only the message prefix is checked,
        // because the parser's detail follows it.
        importar("<OTRA><a></b></OTRA>");
        ADD_FAILURE() << "no falló";
    } catch (const Error& fallo) {
        EXPECT_EQ(std::string(fallo.what()).rfind("El documento XML centro.xml no es válido", 0),
                  0u)
            << fallo.what();
    }
}

// The run on a drive: the nine tables of C:\XTEMP and the exchange document beside its result.
struct Importacion : ::testing::Test {
    // Members are initialised in declaration order, and carpeta uses unidad, so unidad must stay
    // declared first.
    prueba::UnidadC unidad;
    // The path as the window gives it on Windows: found whatever its letter case.
    fs::path carpeta = unidad.enC("Datos");
    fs::path documento = carpeta / "centro.xml";
    fs::path resultado = carpeta / "ResultadoOrbetacentro.xml";
    // This differs in letter case from the folder made by enC("Datos"), and it is in Windows form.
    // The run receives this string, not carpeta.
    std::string archivoXML = "c:\\DATOS\\centro.xml";

    void SetUp() override {
        fs::create_directories(carpeta);
        prueba::escribirArchivo(documento, kDocumento);
        for (const TableDef* def :
             {&tables::GRUPOST, &tables::CURSOST, &tables::PROFT, &tables::AULAT, &tables::ASIGNOMT,
              &tables::ASIGNOMT2, &tables::DIASHORAST, &tables::ASIGT}) {
            // Eight empty tables in their usual layout, then SOLUC in the minimal one: nine tables
            // in all.
            poner(tables::Table(*def));
        }
        poner(tables::Table(kSolucMinima));
    }

    // This writes over any table of the same name, which is how the tests both fill a table and
    // break or repair one.
    void poner(const tables::Table& tabla) { tables::replaceTable(tablesFolder(), tabla); }

    ImportSummary importar() { return runImport(archivoXML); }

    // Only the names are collected, so the check is that no file is added or removed, not that
    // contents are unchanged.
    std::set<std::string> archivosDeLaCarpeta() const {
        std::set<std::string> nombres;
        for (const auto& entrada : fs::directory_iterator(carpeta)) {
            nombres.insert(entrada.path().filename().string());
        }
        return nombres;
    }
};

TEST_F(Importacion, EscribeElResultadoJuntoAlDocumentoSinTocarlo) {
    poner(tabla(tables::PROFT, {profesor("AB", "E1")}));
    poner(tabla(kSolucMinima, {sesion("AB", "t1", 1)}));
    const ImportSummary resumen = importar();
    // Beside the document, however the user spelt its folder: on Windows the path keeps that
    // spelling.
    EXPECT_TRUE(fs::exists(resumen.resultado) && fs::equivalent(resumen.resultado, resultado))
        << resumen.resultado;
    EXPECT_EQ(resumen.profesores, 1u);
    EXPECT_EQ(resumen.sesiones, 1u);
    xml::Document leido;
    leido.load(resultado);
    EXPECT_EQ(prueba::esquema(leido.documentElement()),
              "SERVICIO(CABECERA(),SALIDAS(" + estado(1) + ",EMP_1(E1,f,TRAMO_1(t1,,,,,))))");
    // The source document must come out byte for byte as SetUp wrote it.
    EXPECT_EQ(prueba::leerArchivo(documento), kDocumento);
    // After a successful run no table may stay open.
    EXPECT_TRUE(prueba::tablasLibres());
}

struct CasoFallo {
    const char* nombre;
    std::function<void(Importacion&)> romper;
    std::function<void(Importacion&)> reparar;
    std::vector<std::string> mensaje;
};

TEST_F(Importacion, UnFalloNoDejaResultadoYCierraLasTablas) {
    // The optional lets one case's lambdas start and stop the program holding SOLUC open.
    std::optional<toa::prueba::OtroPrograma> otro;
    // Each of these layouts lacks exactly one field the import reads: ABREV in PROFT, DIA in
    // SOLUC.
    const TableDef proftSinAbrev{
        "PROFT", {{"X_EMPLEADO", FieldKind::Text, 10}, {"F_TOMAPOS", FieldKind::Text, 10}}};
    const TableDef solucSinDia{"SOLUC",
                               {{"PROF", FieldKind::Text, 4},
                                {"ASIG", FieldKind::Text, 4},
                                {"CODGRUPO", FieldKind::Text, 4},
                                {"TAREA", FieldKind::Text, 4},
                                {"AULA", FieldKind::Text, 4},
                                {"HORA", FieldKind::Float}}};
    const auto documentoBueno = [](Importacion& t) {
        prueba::escribirArchivo(t.documento, kDocumento);
    };
    const std::vector<CasoFallo> casos = {
        {"documento que no se analiza",
         [](Importacion& t) { prueba::escribirArchivo(t.documento, "<SERVICIO><SALIDAS>"); },
         documentoBueno,
         {"centro.xml"}},
        {"documento sin SALIDAS",
         [](Importacion& t) {
             prueba::escribirArchivo(t.documento, "<SERVICIO><OTRA/></SERVICIO>");
         },
         documentoBueno,
         {"centro.xml", "SALIDAS"}},
        {"falta una tabla",
         [](Importacion&) { fs::remove(tablesFolder() / "AULAT.DBF"); },
         [](Importacion& t) { t.poner(tables::Table(tables::AULAT)); },
         {"AULAT"}},
        {"tabla en uso por otro programa",
         [&](Importacion&) { otro.emplace("SOLUC"); },
         [&](Importacion&) { otro.reset(); },
         {"SOLUC"}},
        {"PROFT sin ABREV",
         [&](Importacion& t) { t.poner(tables::Table(proftSinAbrev)); },
         [](Importacion& t) { t.poner(tables::Table(tables::PROFT)); },
         {"PROFT", "ABREV"}},
        {"SOLUC sin DIA",
         [&](Importacion& t) { t.poner(tables::Table(solucSinDia)); },
         [](Importacion& t) { t.poner(tables::Table(kSolucMinima)); },
         {"SOLUC", "DIA"}},
        {"resultado que no se puede escribir",
         [](Importacion& t) { fs::create_directory(t.resultado); },
         [](Importacion& t) { fs::remove(t.resultado); },
         {"ResultadoOrbetacentro.xml"}},
    };
    // The PROFT case's reparar puts back an empty PROFT. From that case on, the retries run with
    // no professors.
    poner(tabla(tables::PROFT, {profesor("AB", "E1")}));
    for (const CasoFallo& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        caso.romper(*this);
        // The snapshot is taken after romper, so the broken state is the baseline the failed run
        // must leave untouched.
        const std::set<std::string> antes = archivosDeLaCarpeta();
        try {
            importar();
            ADD_FAILURE() << "la importación no falló";
        } catch (const Error& fallo) {
            for (const std::string& parte : caso.mensaje) {
                EXPECT_NE(std::string(fallo.what()).find(parte), std::string::npos) << fallo.what();
            }
        }
        EXPECT_EQ(archivosDeLaCarpeta(), antes);
        // Checked separately because in the last case the result path is a directory, which the
        // file listing alone would not reveal.
        EXPECT_FALSE(fs::is_regular_file(resultado));

        // Once the other program has let go, the failed run holds none of the tables.
        caso.reparar(*this);
        // In the "en uso" case SOLUC is released only by reset, which is why this check comes
        // after reparar.
        EXPECT_TRUE(prueba::tablasLibres());
        importar();
        EXPECT_TRUE(fs::is_regular_file(resultado));
        // Removing the result lets the next case's is_regular_file check start from no file.
        fs::remove(resultado);
    }
}

// The prefix goes after the last separator, whether it is '\' or '/'. With a bare "C:" or no
// folder at all, it goes at the start of the name.
TEST(NombreResultado, AnteponeResultadoOrbetaAlNombre) {
    const std::vector<std::pair<std::string, std::string>> casos = {
        {"C:\\datos\\centro.xml", "C:\\datos\\ResultadoOrbetacentro.xml"},
        {"C:centro.xml", "C:ResultadoOrbetacentro.xml"},
        {"\\\\servidor\\horarios\\centro.xml", "\\\\servidor\\horarios\\ResultadoOrbetacentro.xml"},
        {"centro.xml", "ResultadoOrbetacentro.xml"},
        {"/home/ana/horario 2024.xml", "/home/ana/ResultadoOrbetahorario 2024.xml"},
        {"C:\\datos/sub\\centro.xml", "C:\\datos/sub\\ResultadoOrbetacentro.xml"},
        {"/home/ana\\centro.xml", "/home/ana\\ResultadoOrbetacentro.xml"},
        {"C:/datos/centro.xml", "C:/datos/ResultadoOrbetacentro.xml"},
        {"C:\\datos\\sub/centro.xml", "C:\\datos\\sub/ResultadoOrbetacentro.xml"},
    };
    for (const auto& [archivo, esperado] : casos) {
        EXPECT_EQ(nombreResultado(archivo), esperado) << archivo;
    }
}

}  // namespace
}  // namespace toa::importar
