// Hostile surroundings and what the user is told: the real program under a file-size limit, with
// its output closed, short of memory, on documents that are no exchange documents and on data
// that does not convert. Each run ends with a Spanish message that says what failed and where,
// and a failed run leaves every file as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "export/export_run.h"
#include "tables/dbase_file.h"
#include "tables/definitions.h"
#include "tests/stress/entorno.h"

namespace toa::stress {
namespace {

namespace fs = std::filesystem;
using Archivos = std::map<std::string, std::string>;
using prueba::escribirArchivo;
using Salida = prueba::ProgramOutput;

// The real program, started as a shell starts it.
Salida transorbeta(const std::vector<std::string>& argumentos,
                   const std::function<void()>& preparar = {}, bool salidaCerrada = false) {
    return prueba::runPrepared(TOA_TRANSORBETA, argumentos, preparar, salidaCerrada);
}

// The limit alone: SIGXFSZ keeps its default action, which only the program itself may change.
std::function<void()> limiteDeTamano(rlim_t bytes) {
    return [bytes] {
        const rlimit limite{bytes, bytes};
        ::setrlimit(RLIMIT_FSIZE, &limite);
    };
}

const std::string kResumenDelEjemplo =
    "ASIGNOMT: 25 filas\nASIGNOMT2: 26 filas\nPROFT: 8 filas\nAULAT: 7 filas\n"
    "CURSOST: 4 filas\nGRUPOST: 8 filas\nASIGT: 39 filas\nDIASHORAST: 56 filas\n"
    "Proceso finalizado\n";

// C:\XTEMP with the tables of an empty document and the example's timetable, and a copy of the
// example school in a folder of its own, where its result document goes.
class Mensajes : public ::testing::Test {
  protected:
    Mensajes() {
        fs::create_directories(datos());
        fs::copy_file(ejemplo(), documento());
        ponerTablasVacias();
    }
    void ponerTablasVacias() {
        exportar::writeExportTables(unidad_.xtemp(),
                                    exportar::buildExportTables(exchange::readExportLists(
                                        xml::Source::memory(documentoVacio(), "vacio.xml"))));
        tables::replaceTable(unidad_.xtemp(), solucEjemplo());
    }
    fs::path datos() const { return unidad_.raiz() / "datos"; }
    fs::path documento() const { return datos() / "centro.xml"; }
    fs::path resultado() const { return datos() / "ResultadoOrbetacentro.xml"; }
    fs::path tabla(const std::string& nombre) const { return unidad_.xtemp() / (nombre + ".DBF"); }
    // The example school's tables, as an export that nothing disturbs writes them.
    Archivos tablasDelEjemplo() {
        const Archivos antes = contenido(unidad_.xtemp());
        exportar::runExport(ejemplo().string());
        const Archivos escritas = contenido(unidad_.xtemp());
        for (const auto& [nombre, bytes] : antes) escribirArchivo(unidad_.xtemp() / nombre, bytes);
        return escritas;
    }

    prueba::UnidadC unidad_;
};

// Whatever the document, the export reads its lists under /SERVICIO/SALIDAS: a document without
// that element is no exchange document, refused by both runs before any file is touched, with
// the import's message. With the element and no lists, the export makes eight empty tables.
TEST_F(Mensajes, SoloDocumentosDeIntercambio) {
    const struct {
        const char* nombre;
        const char* texto;
    } casos[] = {
        {"otro documento", "<a/>"},
        {"SERVICIO sin SALIDAS", "<SERVICIO><OTRA/></SERVICIO>"},
        {"SALIDAS bajo otra raíz", "<RAIZ><SALIDAS/></RAIZ>"},
        {"SALIDAS más abajo", "<SERVICIO><X><SALIDAS/></X></SERVICIO>"},
        {"con espacio de nombres", "<SERVICIO xmlns=\"urn:otro\"><SALIDAS/></SERVICIO>"},
    };
    const fs::path otro = datos() / "otro.xml";
    // The example's tables: an export that took the document for an empty one would empty them.
    exportar::runExport(ejemplo().string());
    const Archivos antes = contenido(unidad_.xtemp());
    for (const auto& caso : casos) {
        escribirArchivo(otro, caso.texto);
        for (const char* accion : {"exportar", "importar"}) {
            SCOPED_TRACE(std::string(caso.nombre) + ", " + accion);
            const Salida salida = transorbeta({accion, otro.string()});
            EXPECT_EQ(salida.code, 1);
            EXPECT_EQ(salida.out, "");
            EXPECT_EQ(salida.err, "El documento " + otro.string() +
                                      " no es un documento de intercambio de Ardel: le falta el "
                                      "elemento /SERVICIO/SALIDAS\n");
            EXPECT_EQ(contenido(unidad_.xtemp()), antes);
            EXPECT_FALSE(fs::exists(datos() / "ResultadoOrbetaotro.xml"));
        }
    }
    escribirArchivo(otro, "<SERVICIO><CABECERA/><SALIDAS/></SERVICIO>");
    const Salida vacio = transorbeta({"exportar", otro.string()});
    EXPECT_EQ(vacio.code, 0) << vacio.err;
    EXPECT_EQ(vacio.out,
              "ASIGNOMT: 0 filas\nASIGNOMT2: 0 filas\nPROFT: 0 filas\nAULAT: 0 filas\n"
              "CURSOST: 0 filas\nGRUPOST: 0 filas\nASIGT: 0 filas\nDIASHORAST: 0 filas\n"
              "Proceso finalizado\n");
}

// The result document holds the exchange document's data: it gets that document's mode and
// group, whatever the umask or the result it replaces. A table keeps the mode of the one it
// replaces; a table new to the folder follows the umask.
TEST_F(Mensajes, ElResultadoTienePermisosDelDocumento) {
    const auto modo = [](const fs::path& archivo) {
        struct stat info {};
        ::stat(archivo.c_str(), &info);
        return info.st_mode & 07777;
    };
    const auto grupo = [](const fs::path& archivo) {
        struct stat info {};
        ::stat(archivo.c_str(), &info);
        return info.st_gid;
    };
    // Another group the document can be given: any group for root, else one this user is in.
    gid_t otroGrupo = ::getgid();
    if (::geteuid() == 0) {
        otroGrupo = 65534;
    } else {
        gid_t grupos[64];
        const int cuantos = ::getgroups(64, grupos);
        for (int i = 0; i < cuantos; ++i)
            if (grupos[i] != ::getegid()) otroGrupo = grupos[i];
    }
    ASSERT_EQ(::chown(documento().c_str(), static_cast<uid_t>(-1), otroGrupo), 0);
    escribirArchivo(resultado(), "resultado de antes, abierto a todos");
    for (const mode_t permisos : {0600, 0640, 0604, 0644}) {
        SCOPED_TRACE(permisos);
        ::chmod(documento().c_str(), permisos);
        ::chmod(resultado().c_str(), 0666);
        const Salida salida = transorbeta({"importar", documento().string()}, [] { ::umask(022); });
        EXPECT_EQ(salida.code, 0) << salida.err;
        EXPECT_EQ(modo(resultado()), permisos);
        EXPECT_EQ(grupo(resultado()), otroGrupo);
    }
    for (const mode_t mascara : {077, 022}) {
        SCOPED_TRACE(mascara);
        ponerTablasVacias();
        fs::remove(tabla("ASIGNOMT"));
        ::chmod(tabla("PROFT").c_str(), 0604);
        const Salida salida =
            transorbeta({"exportar", documento().string()}, [mascara] { ::umask(mascara); });
        EXPECT_EQ(salida.code, 0) << salida.err;
        EXPECT_EQ(modo(tabla("ASIGNOMT")), 0666 & ~mascara);
        EXPECT_EQ(modo(tabla("PROFT")), 0604u);
    }
}

// A file-size limit (ulimit -f) and an output nobody reads (| head -c1) used to end the program
// by a signal, without a word and with a temporary file left: now the write fails like any other,
// is told with its real cause, and a failed run leaves every file as it was.
TEST_F(Mensajes, SenalesDeEscritura) {
    const Archivos tablasNuevas = tablasDelEjemplo();
    ASSERT_NE(tablasNuevas, contenido(unidad_.xtemp()));
    const std::string sinLector =
        "El proceso ha finalizado, pero su resumen no se pudo escribir en la salida estándar: "
        "nadie lee ya la salida\n";
    const struct {
        const char* nombre;
        const char* accion;
        std::function<void()> preparar;
        bool salidaCerrada;
        int codigo;
        std::string err;    // how standard error begins
        std::string final;  // and how it ends
        bool cambia;        // the run writes its files
    } casos[] = {
        {"exportar bajo ulimit -f", "exportar", limiteDeTamano(1000), false, 1,
         "No se pudo escribir el archivo " + (unidad_.xtemp() / "ASIGNOMT.DBF: ").string(),
         ": el archivo es demasiado grande\n", false},
        {"importar bajo ulimit -f", "importar", limiteDeTamano(4096), false, 1,
         "No se pudo escribir el archivo " + resultado().string(),
         ": el archivo es demasiado grande\n", false},
        {"exportar | head -c1", "exportar", {}, true, 0, sinLector, sinLector, true},
        {"importar | head -c1", "importar", {}, true, 0, sinLector, sinLector, true},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The export starts from the empty tables, the import from the example's.
        const bool exporta = std::string(caso.accion) == "exportar";
        ponerTablasVacias();
        if (!exporta) exportar::runExport(ejemplo().string());
        const Archivos antes = contenido(unidad_.xtemp());
        fs::remove(resultado());
        const Salida salida =
            transorbeta({caso.accion, documento().string()}, caso.preparar, caso.salidaCerrada);
        EXPECT_EQ(salida.signal, 0);
        EXPECT_EQ(salida.code, caso.codigo) << salida.err;
        EXPECT_TRUE(salida.err.starts_with(caso.err)) << salida.err;
        EXPECT_TRUE(salida.err.ends_with(caso.final)) << salida.err;
        EXPECT_EQ(contenido(unidad_.xtemp()), exporta && caso.cambia ? tablasNuevas : antes);
        // Nothing but the exchange document, and the result when the run was done.
        EXPECT_EQ(contenido(datos()).size(), !exporta && caso.cambia ? 2u : 1u);
    }
}

// The action in any letter case, as the window takes it from the host; nothing is trimmed.
TEST_F(Mensajes, LaAccionEnCualquierLetra) {
    for (const char* accion : {"EXPORTAR", "Exportar", "eXpOrTaR"}) {
        ponerTablasVacias();
        const Salida salida = transorbeta({accion, ejemplo().string()});
        EXPECT_EQ(salida.code, 0) << accion << ": " << salida.err;
        EXPECT_EQ(salida.out, kResumenDelEjemplo) << accion;
    }
    const Salida importa = transorbeta({"IMPORTAR", documento().string()});
    EXPECT_EQ(importa.code, 0) << importa.err;
    EXPECT_TRUE(fs::is_regular_file(resultado()));
    for (const char* accion : {" exportar", "exportar ", "exportarr"}) {
        const Salida salida = transorbeta({accion, ejemplo().string()});
        EXPECT_EQ(salida.code, 2) << "«" << accion << "»";
        EXPECT_TRUE(salida.err.starts_with("Uso: transorbeta")) << salida.err;
    }
}

// An exchange document laid out a line per element: every entry on lines of its own.
std::string documentoEnLineas(const std::string& listas) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SERVICIO>\n<SALIDAS>\n" + listas +
           "</SALIDAS>\n</SERVICIO>\n";
}

std::string entrada(const std::vector<std::string>& items) {
    std::string texto = "<listasal>\n";
    for (const std::string& item : items) texto += "<salida>" + item + "</salida>\n";
    return texto + "</listasal>\n";
}

std::string intervalo(const std::string& inicio, const std::string& fin) {
    return "<listasal>\n<salida dato=\"CODIGO_ARDEL\">T1</salida>\n<salida dato=\"INICIO\">" +
           inicio + "</salida>\n<salida dato=\"FIN\">" + fin +
           "</salida>\n<salida dato=\"ORDEN\">1</salida>\n</listasal>\n";
}

// A text that is no number names where it is: in the export the list, the entry's line and the
// item; in the import the table, the record and the field.
TEST_F(Mensajes, ConversionesQueDicenDonde) {
    const std::string grupos =
        "<listasal seq=\"GRUPOS\">\n" + entrada({"G1", "1 ESO A", "C1"}) + "</listasal>\n";
    const auto materias = [](const std::string& antes, const std::string& minutos) {
        return "<listasal seq=\"MATERIAS\">\n" + antes +
               entrada({"M1", "Lengua", "LENG", "C1", "60"}) +
               entrada({"M2", "Mates", "MATE", "C1", minutos}) + "</listasal>\n";
    };
    const fs::path doc = datos() / "prueba.xml";
    const struct {
        const char* nombre;
        std::string texto;
        std::string mensaje;
    } exportaciones[] = {
        // Lines 1-3 open the document, 4-10 the groups, 11 the list, 12-18 the first subject.
        {"minutos de una asignatura", documentoEnLineas(grupos + materias("", "12x")),
         "'12x' no es un valor entero válido (lista MATERIAS, entrada de la línea 19, "
         "elemento 5)"},
        {"hora de inicio",
         documentoEnLineas("<listasal seq=\"INTERVALOS\">\n" + intervalo("08:00", "09:00") +
                           intervalo("ab:00", "09:00") + "</listasal>\n"),
         "'ab' no es un valor entero válido (lista INTERVALOS, entrada de la línea 11, "
         "elemento INICIO)"},
        {"hora de fin",
         documentoEnLineas("<listasal seq=\"INTERVALOS\">\n" + intervalo("08:00", "09:3x") +
                           "</listasal>\n"),
         "'3x' no es un valor entero válido (lista INTERVALOS, entrada de la línea 5, "
         "elemento FIN)"},
        // Past the 16 bits libxml2 counts an element's line in by default.
        {"más allá de la línea 65535",
         documentoEnLineas(grupos + materias(std::string(70000, '\n'), "12x")),
         "'12x' no es un valor entero válido (lista MATERIAS, entrada de la línea 70019, "
         "elemento 5)"},
    };
    const Archivos antes = contenido(unidad_.xtemp());
    for (const auto& caso : exportaciones) {
        SCOPED_TRACE(caso.nombre);
        escribirArchivo(doc, caso.texto);
        const Salida salida = transorbeta({"exportar", doc.string()});
        EXPECT_EQ(salida.code, 1);
        EXPECT_EQ(salida.err, caso.mensaje + "\n");
        EXPECT_EQ(contenido(unidad_.xtemp()), antes);
    }

    // SOLUC as another program may leave it: a record of the example with junk in one field.
    const tables::Table soluc = solucEjemplo();
    const auto conBasura = [&](std::size_t registro, const std::string& campo,
                               const std::string& texto) {
        tables::Table cambiada("SOLUC", soluc.fields());
        for (std::size_t fila = 0; fila < soluc.recordCount(); ++fila) {
            std::string bytes(soluc.record(fila));
            if (fila + 1 == registro) {
                const tables::Field& f = soluc.fields()[soluc.fieldIndex(campo)];
                bytes.replace(f.offset, f.length,
                              std::string(f.length - texto.size(), ' ') + texto);
            }
            cambiada.appendRecord(bytes);
        }
        return cambiada;
    };
    const struct {
        const char* nombre;
        tables::Table soluc;
        std::string mensaje;
    } importaciones[] = {
        {"día con coma", conBasura(5, "DIA", "1,5"),
         "'1,5' no es un valor numérico válido (tabla SOLUC, registro 5, campo DIA)"},
        {"hora con letras", conBasura(7, "HORA", "2a"),
         "'2a' no es un valor numérico válido (tabla SOLUC, registro 7, campo HORA)"},
        {"día que no cabe en un entero", conBasura(2, "DIA", "3000000000"),
         "3000000000 no cabe en un valor entero (tabla SOLUC, registro 2, campo DIA)"},
    };
    exportar::runExport(ejemplo().string());
    for (const auto& caso : importaciones) {
        SCOPED_TRACE(caso.nombre);
        tables::replaceTable(unidad_.xtemp(), caso.soluc);
        const Salida salida = transorbeta({"importar", documento().string()});
        EXPECT_EQ(salida.code, 1);
        EXPECT_EQ(salida.err, caso.mensaje + "\n");
        EXPECT_FALSE(fs::exists(resultado()));
    }
}

// The import names the folder, as the export does, not the first table it would have opened.
TEST_F(Mensajes, ImportarSinCarpetaDeTablas) {
    fs::remove_all(unidad_.xtemp());
    const Salida salida = transorbeta({"importar", documento().string()});
    EXPECT_EQ(salida.code, 1);
    EXPECT_EQ(salida.err, "No existe la carpeta C:\\XTEMP (" + unidad_.xtemp().string() + ")\n");
    EXPECT_EQ(contenido(datos()).size(), 1u);
    EXPECT_FALSE(fs::exists(unidad_.xtemp()));
}

// Memory that runs out in the middle of a run (here reading a SOLUC far larger than the memory
// left) is told in words, and the run changes no file.
TEST_F(Mensajes, MemoriaAgotada) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit leaves";
#else
    const auto conMemoria = [](rlim_t bytes) {
        return [bytes] {
            const rlimit limite{bytes, bytes};
            ::setrlimit(RLIMIT_AS, &limite);
        };
    };
    // The least address space in which the import of the example works, to a megabyte.
    const auto funciona = [&](rlim_t bytes) {
        fs::remove(resultado());
        return transorbeta({"importar", documento().string()}, conMemoria(bytes)).code == 0;
    };
    exportar::runExport(ejemplo().string());
    rlim_t basta = 16 << 20;
    while (!funciona(basta)) {
        basta *= 2;
        ASSERT_LT(basta, rlim_t{4} << 30) << "la importación no funciona ni con 4 GiB";
    }
    rlim_t falta = basta / 2;
    while (basta - falta > (1 << 20)) {
        const rlim_t medio = falta + (basta - falta) / 2;
        (funciona(medio) ? basta : falta) = medio;
    }
    fs::remove(resultado());

    // 64 MB of timetable, with 16 MB more room than the example needs.
    const tables::Table ejemploSoluc = solucEjemplo();
    tables::Table grande("SOLUC", ejemploSoluc.fields());
    std::string registros;
    while (registros.size() < (64u << 20)) registros += ejemploSoluc.record(0);
    grande.setRecords(std::move(registros));
    tables::replaceTable(unidad_.xtemp(), grande);
    const Archivos antes = contenido(unidad_.xtemp());
    const Salida salida =
        transorbeta({"importar", documento().string()}, conMemoria(basta + (16 << 20)));
    EXPECT_EQ(salida.signal, 0);
    EXPECT_EQ(salida.code, 1);
    EXPECT_EQ(salida.err, "No hay memoria suficiente para terminar la ejecución\n");
    EXPECT_EQ(contenido(datos()).size(), 1u);
    EXPECT_EQ(contenido(unidad_.xtemp()), antes);
#endif
}

}  // namespace
}  // namespace toa::stress
