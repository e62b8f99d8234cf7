// `transorbeta exportar` as people run it: the real program, its exit codes and its texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/archivos.h"
#include "tests/support/process.h"
#include "tests/support/unidad_c.h"
#include "toa_version.h"

namespace {

namespace fs = std::filesystem;
namespace prueba = toa::prueba;

// kPrograma is the built program under test, and kEjemplo is the example exchange document from
// the source tree.
const fs::path kPrograma = TOA_TRANSORBETA;
const fs::path kEjemplo = fs::path(TOA_SOURCE_DIR) / "examples" / "centro.xml";

// The program with `argumentos`, in the drive C: of the test.
prueba::ProgramOutput transorbeta(const std::vector<std::string>& argumentos) {
    return prueba::runProgram(kPrograma, argumentos);
}

// The expected summary has one line per written table with its row count, then the closing
// message. Its eight tables match the eight files expected in XTEMP.
const std::string kResumenDelEjemplo =
    "ASIGNOMT: 25 filas\n"
    "ASIGNOMT2: 26 filas\n"
    "PROFT: 8 filas\n"
    "AULAT: 7 filas\n"
    "CURSOST: 4 filas\n"
    "GRUPOST: 8 filas\n"
    "ASIGT: 39 filas\n"
    "DIASHORAST: 56 filas\n"
    "Proceso finalizado\n";

// A run with no Tabuleo.ini beside the program exits 0 and prints only the summary. It leaves
// eight files in XTEMP and creates no Tabuleo.ini.
TEST(Exportar, EjemploCompletoSinTabuleoIni) {
    prueba::UnidadC unidad;
    const prueba::ProgramOutput salida = transorbeta({"exportar", kEjemplo.string()});
    EXPECT_EQ(salida.code, 0) << salida.err;
    EXPECT_EQ(salida.out, kResumenDelEjemplo);
    EXPECT_EQ(salida.err, "");
    EXPECT_EQ(prueba::contenido(unidad.xtemp()).size(), 8u);
    EXPECT_FALSE(fs::exists(kPrograma.parent_path() / "Tabuleo.ini"));
}

// The document named as the window's file dialog would name it, on drive C:.
TEST(Exportar, DocumentoConRutaDeWindows) {
    prueba::UnidadC unidad;
    // The file is written as Datos/centro.xml but named as c:\datos\CENTRO.XML. The drive letter,
    // backslashes and letter case all differ from the file on disk, and the export must still find
    // it.
    prueba::escribirArchivo(unidad.enC("Datos") / "centro.xml", prueba::leerArchivo(kEjemplo));
    const prueba::ProgramOutput salida = transorbeta({"exportar", "c:\\datos\\CENTRO.XML"});
    EXPECT_EQ(salida.code, 0) << salida.err;
    EXPECT_EQ(salida.out, kResumenDelEjemplo);
}

struct CasoFallo {
    const char* caso;
    const char* nombre;     // of the document named, in the drive's folder
    const char* documento;  // written under that name; nullptr: none
    std::string mensaje;    // the beginning of standard error
    // PrintTo prints only caso, so each instance is reported by its case name.
    friend void PrintTo(const CasoFallo& c, std::ostream* os) { *os << c.caso; }
};

class FalloTest : public ::testing::TestWithParam<CasoFallo> {};

// Every failure: exit 1, nothing on standard output, the message on standard error, and the
// tables of the earlier export byte for byte as they were.
TEST_P(FalloTest, CodigoUnoYTablasIntactas) {
    // Each case first runs a successful export and records XTEMP. It then runs the failing export,
    // after which XTEMP must be unchanged byte for byte.
    const CasoFallo& c = GetParam();
    prueba::UnidadC unidad;
    ASSERT_EQ(transorbeta({"exportar", kEjemplo.string()}).code, 0);
    const auto antes = prueba::contenido(unidad.xtemp());
    const fs::path documento = unidad.raiz() / c.nombre;
    if (c.documento) prueba::escribirArchivo(documento, c.documento);
    // The folder carpeta.xml is made in every case, but only the folder case names it.
    fs::create_directories(unidad.raiz() / "carpeta.xml");
    const prueba::ProgramOutput salida = transorbeta({"exportar", documento.string()});
    EXPECT_EQ(salida.code, 1) << c.caso;
    EXPECT_EQ(salida.out, "") << c.caso;
    // Only the start of standard error is compared, so a message may go on with details such as a
    // parser position.
    EXPECT_EQ(salida.err.substr(0, c.mensaje.size()), c.mensaje) << c.caso << ": " << salida.err;
    EXPECT_TRUE(salida.err.ends_with('\n')) << c.caso;
    EXPECT_EQ(prueba::contenido(unidad.xtemp()), antes) << c.caso;
}

// In the last case, "1,5" is the fifth element of the first entry of MATERIAS. The message names
// the list, the entry's line and the element.
INSTANTIATE_TEST_SUITE_P(
    Casos, FalloTest,
    ::testing::Values(
        CasoFallo{"missing document", "falta.xml", nullptr, "No existe archivo\n"},
        CasoFallo{"a folder is no document", "carpeta.xml", nullptr, "No existe archivo\n"},
        CasoFallo{"document that does not parse", "doc.xml", "<SERVICIO>\n<SALIDAS>\n</SERVICIO>\n",
                  "El documento XML "},
        CasoFallo{"minutes that are not an integer", "doc.xml",
                  "<SERVICIO><SALIDAS>"
                  "<listasal seq=\"GRUPOS\"><listasal><salida>G</salida><salida>1 ESO A</salida>"
                  "<salida>C1</salida></listasal></listasal>"
                  "<listasal seq=\"MATERIAS\"><listasal><salida>M</salida><salida>Mates</salida>"
                  "<salida>MATE</salida><salida>C1</salida><salida>1,5</salida></listasal>"
                  "</listasal></SALIDAS></SERVICIO>",
                  "'1,5' no es un valor entero válido (lista MATERIAS, entrada de la línea 1, "
                  "elemento 5)\n"}));

TEST(Exportar, MensajeDelDocumentoQueNoSeLee) {
    prueba::UnidadC unidad;
    prueba::escribirArchivo(unidad.raiz() / "roto.xml", "<SERVICIO>\n<SALIDAS>\n</SERVICIO>\n");
    const prueba::ProgramOutput salida =
        transorbeta({"exportar", (unidad.raiz() / "roto.xml").string()});
    EXPECT_EQ(salida.code, 1);
    EXPECT_NE(salida.err.find("roto.xml"), std::string::npos) << salida.err;
    EXPECT_NE(salida.err.find("(línea 3, columna"), std::string::npos) << salida.err;
    // With no earlier export in this test, an absent ASIGNOMT.DBF shows that the failed run wrote
    // no table.
    EXPECT_FALSE(fs::exists(unidad.xtemp() / "ASIGNOMT.DBF"));
}

TEST(Exportar, SinCarpetaDeTablas) {
    prueba::UnidadC unidad;
    // With the XTEMP folder removed, the export fails naming XTEMP and does not create the folder.
    fs::remove_all(unidad.xtemp());
    const prueba::ProgramOutput salida = transorbeta({"exportar", kEjemplo.string()});
    EXPECT_EQ(salida.code, 1);
    EXPECT_NE(salida.err.find("XTEMP"), std::string::npos) << salida.err;
    EXPECT_FALSE(fs::exists(unidad.xtemp()));
}

// The check runs the whole export and changes nothing: every file of the drive as it was, byte
// for byte, and no new one; exit 1 when the export would fail, with every error listed.
TEST(Exportar, ComprobarNoEscribeNada) {
    prueba::UnidadC unidad;
    ASSERT_EQ(transorbeta({"exportar", kEjemplo.string()}).code, 0);
    // Two subjects with groups whose minutes do not convert.
    std::string malo = prueba::leerArchivo(kEjemplo);
    for (const char* minutos : {"<salida>1,5</salida>", "<salida>90 min</salida>"}) {
        // Each pass replaces the first "<salida>240</salida>" still left, which is 20 characters
        // long. The two bad values therefore land on two different entries.
        const std::size_t en = malo.find("<salida>240</salida>");
        ASSERT_NE(en, std::string::npos);
        malo.replace(en, 20, minutos);
    }
    prueba::escribirArchivo(unidad.raiz() / "malo.xml", malo);
    const auto antes = prueba::contenido(unidad.xtemp());
    // The check on the good example exits 0. It prints a table line with row counts and lists the
    // warnings with list, line and key.
    const prueba::ProgramOutput bien = transorbeta({"exportar", "--comprobar", kEjemplo.string()});
    EXPECT_EQ(bien.code, 0) << bien.err;
    EXPECT_NE(bien.out.find("  ASIGNOMT         25       25       0        0         0\n"),
              std::string::npos)
        << bien.out;
    EXPECT_NE(bien.out.find("quería «LENG», recibe «LEN1»; «LENG» es de MATERIAS, línea 87"),
              std::string::npos);
    EXPECT_NE(bien.out.find("INTERVALOS, línea 414, clave «9099» (Comedor): no tiene ORDEN"),
              std::string::npos);
    const prueba::ProgramOutput fallaria =
        transorbeta({"exportar", "--comprobar", (unidad.raiz() / "malo.xml").string()});
    EXPECT_EQ(fallaria.code, 1);
    EXPECT_NE(fallaria.out.find("Errores de datos que detienen la exportación: 2\n"
                                "  '1,5' no es un valor entero válido (lista MATERIAS, entrada "
                                "de la línea 87, elemento 5)\n"),
              std::string::npos)
        << fallaria.out;
    EXPECT_NE(fallaria.out.find("La exportación fallaría"), std::string::npos);
    EXPECT_EQ(prueba::contenido(unidad.xtemp()), antes);
    // Only the real run above left a log.
    EXPECT_EQ(prueba::contenido(unidad.registros()).size(), 1u);
}

TEST(Exportar, LineaDeOrdenes) {
    prueba::UnidadC unidad;
    // A command with no document, or with two documents, exits 2 and prints the usage.
    const prueba::ProgramOutput sinDocumento = transorbeta({"exportar"});
    EXPECT_EQ(sinDocumento.code, 2);
    EXPECT_NE(sinDocumento.err.find("Uso: transorbeta exportar [--comprobar [--json]] DOCUMENTO"),
              std::string::npos);
    EXPECT_EQ(transorbeta({"exportar", "a.xml", "b.xml"}).code, 2);
    const prueba::ProgramOutput version = transorbeta({"--version"});
    EXPECT_EQ(version.code, 0);
    // --version prints the program name and TOA_VERSION on one line and exits 0.
    EXPECT_EQ(version.out, "TransTabuleoArdel V-" TOA_VERSION "\n");
    const prueba::ProgramOutput ayuda = transorbeta({"--help"});
    EXPECT_EQ(ayuda.code, 0);
    EXPECT_NE(ayuda.out.find("exportar"), std::string::npos);
}

}  // namespace
