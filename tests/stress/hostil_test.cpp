// Hostile exchange documents: each ends in a clear error or a correct result, in bounded time
// and memory, and what an outside entity names never shows anywhere.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "exchange/exchange_lists.h"
#include "export/export_run.h"
#include "platform/ansi.h"
#include "tests/stress/entorno.h"

namespace toa::stress {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Reserving first keeps the copies from reallocating; repetir("<a>", 100000) gives 300,000 bytes
// in one buffer.
std::string repetir(std::string_view trozo, std::size_t veces) {
    std::string texto;
    texto.reserve(trozo.size() * veces);
    for (std::size_t i = 0; i < veces; ++i) texto += trozo;
    return texto;
}

// The prologue goes between the XML declaration and the root, which is where a DOCTYPE must sit;
// the declared encoding is written as given, even when it is unknown.
std::string conSalidas(std::string_view listas, std::string_view declaracion = "UTF-8",
                       std::string_view prologo = "") {
    return "<?xml version=\"1.0\" encoding=\"" + std::string(declaracion) + "\"?>\n" +
           std::string(prologo) + "<SERVICIO><SALIDAS>" + std::string(listas) +
           "</SALIDAS></SERVICIO>\n";
}

// One list entry with four salida items: an identifier, a date, then the name and the abbreviation
// that PROFT's NOMBRE and ABREV come from.
std::string profesor(std::string_view nombre, std::string_view abrev) {
    return "<listasal><salida>1001</salida><salida>01/09/2020</salida><salida>" +
           std::string(nombre) + "</salida><salida>" + std::string(abrev) + "</salida></listasal>";
}

// What the child reports: the export's row counts and the first teacher, or the error.
std::string exportarInforme(const exchange::ExportLists& listas) {
    // The whole export pipeline runs in memory here; only the row counts and the first teacher are
    // reported, so expectations can be plain substrings.
    const exportar::ExportTables tablas = exportar::buildExportTables(listas);
    std::string informe = "PROFT=" + std::to_string(tablas.PROFT.recordCount()) +
                          " ASIGNOMT=" + std::to_string(tablas.ASIGNOMT.recordCount());
    // Row 0 is read only when PROFT has one, since a document with no teachers yields an empty
    // table.
    if (tablas.PROFT.recordCount() > 0) {
        // Fields are stored in ANSI and converted back to UTF-8, so expectations are written in
        // UTF-8 like the documents.
        informe += " primero=" +
                   utf8FromAnsi(tablas.PROFT.asString(0, tablas.PROFT.fieldIndex("NOMBRE"))) + "/" +
                   utf8FromAnsi(tablas.PROFT.asString(0, tablas.PROFT.fieldIndex("ABREV")));
    }
    return informe;
}

struct Hostil {
    const char* nombre;
    // Each document is built only when its case runs, so the megabyte-sized ones do not all stay
    // in memory for the whole test.
    std::function<std::string()> bytes;
    // The run's error (exit 3) or its report (exit 0) contains this.
    std::string espera;
    // True when the child must end with exit code 3 and an error message, false when it must end
    // with 0 and a report.
    bool error;
};

class Hostiles : public ::testing::Test {
  protected:
    // Read and exported in a child: a runaway parse cannot take the test with it. Whatever
    // the child printed on standard error besides its message comes back in `ruido`.
    ChildEnd probar(const std::string& bytes, std::string& ruido) {
        const fs::path errores = unidad_.raiz() / "stderr.txt";
        // The last argument bounds the child's time. Standard error is redirected to a file so
        // that anything the parser prints besides the reported message shows up as noise.
        const ChildEnd final = runInChild(
            [&] {
                return exportarInforme(
                    exchange::readExportLists(xml::Source::memory(bytes, "hostil.xml")));
            },
            standardErrorTo(errores), 30);
        ruido = prueba::leerArchivo(errores);
        return final;
    }
    prueba::UnidadC unidad_;
};

TEST_F(Hostiles, DocumentosQueNoDebenRomperNada) {
    // The secret lives on the test drive; no report may ever contain it, whichever entity tries to
    // reach it.
    const fs::path secreto = unidad_.raiz() / "secreto.txt";
    prueba::escribirArchivo(secreto, "CLAVE-SECRETA-7781");
    // A general external entity that the document uses as a teacher's name.
    const std::string externa =
        "<!DOCTYPE SERVICIO [<!ENTITY x SYSTEM \"file://" + secreto.string() + "\">]>\n";
    // A parameter entity, expanded inside the DTD itself through %p; the list body is empty.
    const std::string parametro =
        "<!DOCTYPE SERVICIO [<!ENTITY % p SYSTEM \"file://" + secreto.string() + "\"> %p;]>\n";
    std::string risas = "<!DOCTYPE SERVICIO [<!ENTITY l0 \"ja\">";
    // Each level repeats the one below ten times, so l9 stands for 10^9 copies of l0, two
    // gigabytes of text if expanded; the run must reject the declaration instead.
    for (int i = 1; i < 10; ++i) {
        risas += "<!ENTITY l" + std::to_string(i) + " \"" +
                 repetir("&l" + std::to_string(i - 1) + ";", 10) + "\">";
    }
    risas += "]>\n";
    // One mebibyte of 'N', reused by the large-attribute and large-text cases.
    const std::string mega(1 << 20, 'N');

    const std::vector<Hostil> casos = {
        {"entidad externa a un archivo local",
         [&] {
             // The run must refuse because an entity is declared, not because of what it would
             // read.
             return conSalidas(
                 "<listasal seq=\"PROFESORES\">" + profesor("&x;", "X") + "</listasal>", "UTF-8",
                 externa);
         },
         "declara la entidad «x»", true},
        {"entidad de parámetro externa", [&] { return conSalidas("", "UTF-8", parametro); },
         "declara la entidad «p»", true},
        {"mil millones de risas",
         [&] {
             return conSalidas(
                 "<listasal seq=\"PROFESORES\">" + profesor("&l9;", "X") + "</listasal>", "UTF-8",
                 risas);
         },
         "declara la entidad «l0»", true},
        {"100.000 niveles de anidamiento",
         [] { return conSalidas(repetir("<a>", 100000) + repetir("</a>", 100000)); },
         "no es válido (línea", true},
        {"UTF-8 no válido",
         [] {
             // The byte after "Garc" is not valid UTF-8 on its own, so a document declared as
             // UTF-8 must fail to parse.
             return conSalidas("<listasal seq=\"PROFESORES\">" +
                               profesor("Garc\xED"
                                        "a",
                                        "G") +
                               "</listasal>");
         },
         "no es válido (línea", true},
        {"bytes NUL en un texto",
         [] {
             // The s suffix keeps the embedded NUL; without it the literal would end at "Ana".
             return conSalidas("<listasal seq=\"PROFESORES\">" +
                               profesor("Ana\0Mar\xC3\xAD"
                                        "a"s,
                                        "A") +
                               "</listasal>");
         },
         "no es válido (línea", true},
        {"declara ISO-8859-1 y trae UTF-8: se lee como declara",
         [] {
             // The run trusts the declaration: each byte of the UTF-8 sequence is read as a
             // separate ISO-8859-1 character, and the expected name is that result re-encoded in
             // UTF-8.
             return conSalidas("<listasal seq=\"PROFESORES\">" +
                                   profesor("Garc\xC3\xAD"
                                            "a",
                                            "G") +
                                   "</listasal>",
                               "ISO-8859-1");
         },
         "primero=Garc\xC3\x83\xC2\xAD"
         "a/G",
         false},
        {"declara UTF-16 y trae 8 bits",
         [] {
             return conSalidas(
                 "<listasal seq=\"PROFESORES\">" + profesor("Ana", "A") + "</listasal>", "UTF-16");
         },
         "no es válido", true},
        {"bytes que la codificación declarada no convierte",
         [] { return conSalidas("<x>\x82\xFF\x82</x>", "US-ASCII"); }, "no es válido", true},
        {"codificación desconocida", [] { return conSalidas("", "x-klingon"); },
         "declara la codificación x-klingon, que no se admite", true},
        {"codificación que no se admite: el resultado no se podría leer",
         [] {
             return conSalidas(
                 "<listasal seq=\"PROFESORES\">" + profesor("Ana", "A") + "</listasal>", "UTF-7");
         },
         "declara la codificación UTF-7, que no se admite", true},
        {"DOCTYPE de 256 KB que solo da valores por defecto a los atributos de cada item",
         [] {
             // Attribute-list declarations are added until they reach at least 256 KB; only the
             // first one, a0, has to be named in the error.
             std::string atributos;
             for (int i = 0; atributos.size() < 256 * 1024; ++i) {
                 atributos += "<!ATTLIST salida a" + std::to_string(i) + " CDATA \"\">";
             }
             return conSalidas("<listasal seq=\"PROFESORES\">" +
                                   repetir(profesor("Ana", "A"), 500) + "</listasal>",
                               "UTF-8", "<!DOCTYPE SERVICIO [" + atributos + "]>\n");
         },
         "declara el atributo «a0» de «salida»", true},
        {"un elemento con 80.000 atributos",
         [] {
             std::string atributos;
             // 80,000 attributes on one element, far beyond the limit of 256 given in the expected
             // message.
             for (int i = 0; i < 80000; ++i) atributos += " a" + std::to_string(i) + "=\"\"";
             return conSalidas("<listasal seq=\"PROFESORES\"" + atributos + ">" +
                               profesor("Ana", "A") + "</listasal>");
         },
         "tiene un elemento con más de 256 atributos", true},
        {"atributo de un megabyte",
         [&] {
             // An attribute the export does not read may be huge: the run still succeeds with one
             // teacher.
             return conSalidas("<listasal seq=\"PROFESORES\" nota=\"" + mega + "\">" +
                               profesor("Ana", "A") + "</listasal>");
         },
         "PROFT=1", false},
        {"texto de un megabyte, cortado a su campo",
         [&] {
             // The name is cut to its 40-character field rather than refused.
             return conSalidas("<listasal seq=\"PROFESORES\">" + profesor(mega, "A") +
                               "</listasal>");
         },
         "primero=" + std::string(40, 'N') + "/A", false},
        {"texto de once megabytes: más de lo que libxml2 guarda en un texto",
         [&] {
             // Eleven copies of the mebibyte make 11 MiB, above the 10 MB limit that the message
             // names.
             return conSalidas("<listasal seq=\"PROFESORES\">" + profesor(repetir(mega, 11), "A") +
                               "</listasal>");
         },
         "tiene un texto de más de 10 MB (línea 2", true},
        {"miles de listas con el mismo seq",
         [] {
             // 5,000 separate lists with the same seq all feed PROFT: 5,000 rows, with P0 first.
             std::string listas;
             for (int i = 0; i < 5000; ++i) {
                 const std::string nombre = std::string("P").append(std::to_string(i));
                 listas += "<listasal seq=\"PROFESORES\">";
                 listas += profesor(nombre, nombre);
                 listas += "</listasal>";
             }
             return conSalidas(listas);
         },
         "PROFT=5000 ASIGNOMT=0 primero=P0/P0", false},
    };
    for (const Hostil& caso : casos) {
        std::string ruido;
        // Each case runs in its own child, so one that crashes or hangs does not stop the cases
        // after it.
        const ChildEnd final = probar(caso.bytes(), ruido);
        EXPECT_EQ(ruido, "") << caso.nombre;
        // Zero means the child was neither killed by its time bound nor crashed.
        EXPECT_EQ(final.signal, 0) << caso.nombre << ": señal " << final.signal;
        EXPECT_EQ(final.code, caso.error ? 3 : 0) << caso.nombre << ": " << final.report;
        EXPECT_NE(final.report.find(caso.espera), std::string::npos)
            << caso.nombre << ": " << final.report;
        // Checked in every case, including the ones that must succeed.
        EXPECT_EQ(final.report.find("CLAVE-SECRETA"), std::string::npos) << caso.nombre;
    }
}

// A document too large for the memory the machine gives ends the run with a message that says
// so, never std::bad_alloc, and the tables stay as they were.
TEST_F(Hostiles, DocumentoQueNoCabeEnMemoria) {
#if defined(__SANITIZE_ADDRESS__)
    // The skip is compiled in only under AddressSanitizer, where the memory limit cannot be
    // applied.
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit would leave";
#endif
    // Some 40 MB of empty entries of a list the export reads, each kept with its place: more
    // than the limit leaves.
    const fs::path grande = unidad_.raiz() / "grande.xml";
    {
        std::ofstream salida(grande, std::ios::binary);
        salida << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SERVICIO><SALIDAS>"
               << "<listasal seq=\"PROFESORES\">";
        // 65,536 entries of 11 bytes each; written 60 times, that is 43,253,760 bytes, or
        // 3,932,160 entries.
        const std::string entradas = repetir("<listasal/>", 1 << 16);
        for (int i = 0; i < 60; ++i) salida << entradas;
        salida << "</listasal></SALIDAS></SERVICIO>\n";
    }
    // A successful export first leaves tables in place, so the failed run can be shown to change
    // none of them.
    exportar::runExport(ejemplo().string());
    const auto antes = contenido(unidad_.xtemp());
    ASSERT_FALSE(antes.empty());

    const ChildEnd final = runInChild(
        [&] {
            exportar::runExport(grande.string());
            return std::string("exportado");
        },
        memoryLimit(std::size_t{200} << 20), 60);
    fs::remove(grande);
    EXPECT_EQ(final.signal, 0);
    EXPECT_EQ(final.code, 3) << final.report;
    // The whole report is this one sentence, naming the file; any other failure text would not
    // match.
    EXPECT_EQ(final.report,
              "No hay memoria suficiente para cargar el documento XML " + grande.string());
    EXPECT_EQ(contenido(unidad_.xtemp()), antes);
}

// A 200 MB document: its bulk in the header lists the export does not read, the example school
// in its SALIDAS. The tables are the example's, the memory a small multiple of the file.
TEST_F(Hostiles, DocumentoDeDoscientosMegabytes) {
    // The filler goes just before SALIDAS, so the lists the export reads stay whole after it.
    const std::string centro = prueba::leerArchivo(ejemplo());
    const std::size_t salidas = centro.find("<SALIDAS>");
    ASSERT_NE(salidas, std::string::npos);
    const fs::path grande = unidad_.raiz() / "grande.xml";
    std::size_t tamano = 0;
    {
        std::ofstream salida(grande, std::ios::binary);
        salida << centro.substr(0, salidas) << "<RELLENO>\n";
        // Each entry is 4,037 bytes, so the loop writes 209,715,200 / 4,037 = 51,948 of them, just
        // under 200 MiB.
        const std::string entrada =
            "<entrada nombre=\"RELLENO\">" + std::string(4000, 'x') + "</entrada>\n";
        for (std::size_t i = 0; i < 200u * 1024 * 1024 / entrada.size(); ++i) salida << entrada;
        salida << "</RELLENO>\n" << centro.substr(salidas);
        // tellp gives the file's final size, written through the same stream.
        tamano = static_cast<std::size_t>(salida.tellp());
    }
    const std::string esperado = exportarInforme(exchange::readExportLists(ejemplo()));
    const ChildEnd final = runInChild(
        [&] {
            // Reading from the path, not from memory, is what bounds the memory to a multiple of
            // the file.
            const std::string informe = exportarInforme(exchange::readExportLists(grande));
            return informe + "|" + std::to_string(prueba::peakMemoryMegabytes());
        },
        {}, 60);
    fs::remove(grande);
    ASSERT_EQ(final.code, 0) << final.report;
    // The peak memory follows the last bar; everything before it must equal the example's own
    // report.
    const std::size_t barra = final.report.rfind('|');
    EXPECT_EQ(final.report.substr(0, barra), esperado);
    const std::size_t megas = std::stoul(final.report.substr(barra + 1));
#if !defined(__SANITIZE_ADDRESS__)
    // For a 200 MiB document the bound is 630 MB; it is skipped under AddressSanitizer, which
    // inflates memory use.
    EXPECT_LE(megas, 3 * tamano / (1024 * 1024) + 30) << "MB de memoria para " << tamano;
#endif
    std::cout << "[ MEMORIA  ] " << tamano / (1024 * 1024) << " MB de documento: " << megas
              << " MB\n";
}

}  // namespace
}  // namespace toa::stress
