// The example school there and back: export, the timetable SOLUC as a timetabling program
// writes it (python3-dbf, while building), import.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <string>

#include "export/export_run.h"
#include "import/import_run.h"
#include "platform/paths.h"
#include "tables/dbase_file.h"
#include "tables/definitions.h"
#include "tests/import/prueba.h"

namespace toa::importar {
namespace {

namespace fs = std::filesystem;

const fs::path kFuente = TOA_SOURCE_DIR;

// The document indented and in UTF-8, so that the expected result reads and diffs as text.
std::string legible(const fs::path& archivo) {
    const std::string bytes = prueba::leerArchivo(archivo);
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                  XML_PARSE_NOBLANKS | XML_PARSE_NONET);
    if (doc == nullptr) return "no se puede leer " + archivo.string();
    xmlChar* texto = nullptr;
    int longitud = 0;
    xmlDocDumpFormatMemoryEnc(doc, &texto, &longitud, "UTF-8", 1);
    std::string resultado(reinterpret_cast<const char*>(texto), static_cast<std::size_t>(longitud));
    xmlFree(texto);
    xmlFreeDoc(doc);
    return resultado;
}

// The timetable of the example school as a timetabling program writes it, into `carpeta`.
void ponerSolucDelEjemplo(const fs::path& carpeta) {
    fs::copy_file(TOA_SOLUC_DEL_EJEMPLO, carpeta / "SOLUC.DBF",
                  fs::copy_options::overwrite_existing);
}

TEST(IdaYVuelta, CentroDeEjemplo) {
    prueba::UnidadC unidad;
    const fs::path documento = unidad.raiz() / "centro.xml";
    fs::copy_file(kFuente / "examples" / "centro.xml", documento);
    const std::string original = prueba::leerArchivo(documento);

    exportar::runExport(documento.string());
    ponerSolucDelEjemplo(tablesFolder());

    const ImportSummary resumen = runImport(documento.string());
    EXPECT_EQ(resumen.resultado, unidad.raiz() / "ResultadoOrbetacentro.xml");
    EXPECT_EQ(resumen.profesores, 8u);
    EXPECT_EQ(resumen.sesiones, 28u);
    EXPECT_EQ(prueba::leerArchivo(documento), original);

    // What comes before the lists is the exchange document's own, declaration and all.
    const std::string resultado = prueba::leerArchivo(resumen.resultado);
    const std::size_t salidas = original.find("<SALIDAS>");
    ASSERT_NE(salidas, std::string::npos);
    EXPECT_EQ(resultado.substr(0, salidas), original.substr(0, salidas));

    const fs::path esperado = kFuente / "tests" / "import" / "golden" / "ResultadoOrbetacentro.xml";
    const std::string obtenido = legible(resumen.resultado);
    if (!fs::exists(esperado) || obtenido != prueba::leerArchivo(esperado)) {
        const fs::path copia = fs::current_path() / "ResultadoOrbetacentro.obtenido.xml";
        prueba::escribirArchivo(copia, obtenido);
        ADD_FAILURE() << "el resultado difiere de " << esperado << "; obtenido en " << copia;
    }
}

#ifndef _WIN32
// On a disk that tells letter case apart both C:\XTEMP and c:\xtemp may exist: the export and
// the import work on the same one, the one Windows would open for C:\XTEMP, and leave the other
// as it was.
TEST(IdaYVuelta, ConLaCarpetaEnDosGrafiasAmbasUsanLaMisma) {
    prueba::UnidadC unidad;
    const fs::path otra = unidad.raiz() / "drive_c" / "xtemp";
    fs::create_directories(otra);
    for (const tables::TableDef* def :
         {&tables::ASIGNOMT, &tables::ASIGNOMT2, &tables::AULAT, &tables::CURSOST, &tables::GRUPOST,
          &tables::ASIGT, &tables::DIASHORAST, &tables::SOLUC}) {
        tables::replaceTable(otra, tables::Table(*def));
    }
    tables::replaceTable(otra, prueba::tabla(tables::PROFT, {{{"ABREV", "OT"}}}));
    const auto antes = toa::prueba::contenido(otra);
    const fs::path documento = unidad.raiz() / "centro.xml";
    fs::copy_file(kFuente / "examples" / "centro.xml", documento);

    exportar::runExport(documento.string());
    ASSERT_EQ(tablesFolder(), unidad.xtemp());
    ponerSolucDelEjemplo(tablesFolder());
    const ImportSummary resumen = runImport(documento.string());

    EXPECT_EQ(resumen.profesores, 8u);
    EXPECT_EQ(resumen.sesiones, 28u);
    EXPECT_EQ(toa::prueba::contenido(otra), antes);
}
#endif

}  // namespace
}  // namespace toa::importar
