// Faults of the machine and of the timetable: each run ends with a clear Spanish message naming
// what failed, without crashing, without losing a file, and the next run works.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <optional>

#include "exchange/exchange_lists.h"
#include "export/export_run.h"
#include "import/import_run.h"
#include "platform/error.h"
#include "tables/dbase_file.h"
#include "tables/definitions.h"
#include "tests/stress/entorno.h"

namespace toa::stress {
namespace {

namespace fs = std::filesystem;
using Archivos = std::map<std::string, std::string>;

constexpr std::string_view kSinMontaje = "SIN_MONTAJE";

exchange::ExportLists vacio() {
    return exchange::readExportLists(xml::Source::memory(documentoVacio(), "vacio.xml"));
}

// What a child that met the fault reports: the run's message, then whether the folder still
// holds what it held before.
std::string exportarYComparar(const fs::path& documento, const fs::path& carpeta) {
    const Archivos antes = contenido(carpeta);
    std::string mensaje = "sin error";
    try {
        exportar::runExport(documento.string());
    } catch (const Error& error) {
        mensaje = error.what();
    }
    return mensaje + (contenido(carpeta) == antes ? "|intactas" : "|cambiadas");
}

class Fallos : public ::testing::Test {
  protected:
    Fallos() : centro_(exchange::readExportLists(ejemplo())) {
        exportar::writeExportTables(unidad_.xtemp(), exportar::buildExportTables(vacio()));
        viejas_ = contenido(unidad_.xtemp());
    }
    // The fault is over: the next run writes the school's tables.
    void siguienteFunciona() {
        ASSERT_NO_THROW(exportar::runExport(ejemplo().string()));
        EXPECT_EQ(contenido(unidad_.xtemp()).at("ASIGT.DBF"),
                  bytesDe(exportar::buildExportTables(centro_).ASIGT));
    }

    prueba::UnidadC unidad_;
    exchange::ExportLists centro_;
    Archivos viejas_;
};

struct CarpetaSinEscritura {
    const char* nombre;
    // Runs in the child before the export; returns false when the machine does not allow it.
    bool (*preparar)(const fs::path& xtemp);
    const char* sinPreparar;  // why the case cannot run where `preparar` fails
    friend void PrintTo(const CarpetaSinEscritura& c, std::ostream* os) { *os << c.nombre; }
};

bool montadaSoloLectura(const fs::path& xtemp) {
    return ownMountNamespace() && mountReadOnly(xtemp);
}

// rwxr-xr-x, and the same without writing.
constexpr fs::perms kAbierta = fs::perms::owner_all | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read |
                               fs::perms::others_exec;
constexpr fs::perms kSinEscritura = kAbierta & ~fs::perms::owner_write;

// Root ignores permissions: the child then gives itself up to an ordinary user first, who must
// still reach C:\XTEMP through the drive's own folders (and only those are opened up).
bool sinPermiso(const fs::path& xtemp) {
    const fs::path driveC = xtemp.parent_path();
    std::error_code fallo;
    fs::permissions(driveC.parent_path(), kAbierta, fallo);
    if (!fallo) fs::permissions(driveC, kAbierta, fallo);
    if (!fallo) fs::permissions(xtemp, kSinEscritura, fallo);
    return !fallo && becomeOrdinaryUser();
}

class FallosSinEscritura : public Fallos,
                           public ::testing::WithParamInterface<CarpetaSinEscritura> {};

TEST_P(FallosSinEscritura, CarpetaDeTablasSinEscritura) {
    const CarpetaSinEscritura& caso = GetParam();
    const fs::path xtemp = unidad_.xtemp();
    // On the drive, where the ordinary user can read it wherever the sources are.
    const fs::path documento = unidad_.raiz() / "centro.xml";
    fs::copy_file(ejemplo(), documento);
    const ChildEnd final = runInChild([&] {
        if (!caso.preparar(xtemp)) return std::string(kSinMontaje);
        return exportarYComparar(documento, xtemp);
    });
    fs::permissions(xtemp, kAbierta);
    if (final.report == kSinMontaje) GTEST_SKIP() << caso.sinPreparar;
    EXPECT_EQ(final.code, 0) << final.report;
    EXPECT_NE(
        final.report.find("No se pudo escribir el archivo " + (xtemp / "ASIGNOMT.DBF").string()),
        std::string::npos)
        << final.report;
    EXPECT_NE(final.report.find("|intactas"), std::string::npos);
    EXPECT_EQ(contenido(xtemp), viejas_);
    siguienteFunciona();
}

INSTANTIATE_TEST_SUITE_P(
    Casos, FallosSinEscritura,
    ::testing::Values(CarpetaSinEscritura{"solo lectura", montadaSoloLectura,
                                          "esta máquina no deja montar la carpeta de solo "
                                          "lectura en un espacio de montaje propio"},
                      CarpetaSinEscritura{"sin permiso", sinPermiso,
                                          "no se pudo quitar el permiso de escritura ni "
                                          "pasar a un usuario corriente"}));

TEST_F(Fallos, UnArchivoDondeVaLaCarpetaDeTablas) {
    const fs::path xtemp = unidad_.xtemp();
    fs::rename(xtemp, xtemp.parent_path() / "guardada");
    prueba::escribirArchivo(xtemp, "no soy una carpeta");
    try {
        exportar::runExport(ejemplo().string());
        FAIL() << "la exportación siguió sin carpeta de tablas";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "No existe la carpeta C:\\XTEMP (" + xtemp.string() + ")");
    }
    EXPECT_EQ(prueba::leerArchivo(xtemp), "no soy una carpeta");
    fs::remove(xtemp);
    fs::rename(xtemp.parent_path() / "guardada", xtemp);
    siguienteFunciona();
}

TEST_F(Fallos, TablaEnUsoPorOtroPrograma) {
    for (const char* tabla : {"ASIGNOMT", "ASIGT", "DIASHORAST"}) {
        {
            const OtroPrograma otro(tabla);
            try {
                exportar::runExport(ejemplo().string());
                ADD_FAILURE() << "la exportación reemplazó " << tabla << " en uso";
            } catch (const Error& error) {
                EXPECT_EQ(std::string(error.what()),
                          std::string("La tabla ") + tabla + " está en uso por otro programa (" +
                              (unidad_.xtemp() / (std::string(tabla) + ".DBF")).string() + ")");
            }
            EXPECT_EQ(contenido(unidad_.xtemp()), viejas_) << tabla;
        }
    }
    siguienteFunciona();
}

// A full disk: a small tmpfs where the machine lets the test mount one, the old tables on it.
TEST_F(Fallos, DiscoLlenoBajoLasTablas) {
    const fs::path xtemp = unidad_.xtemp();
    const fs::path relleno = xtemp / "relleno.bin";
    const ChildEnd final = runInChild([&] {
        if (!ownMountNamespace() || !mountTmpfs(xtemp, 24 * 4096)) return std::string(kSinMontaje);
        exportar::writeExportTables(xtemp, exportar::buildExportTables(vacio()));
        // Eight pages left, and the school's tables need nine beside the old ones.
        prueba::escribirArchivo(relleno, std::string(8 * 4096, 'x'));
        const Archivos antes = contenido(xtemp);
        std::string informe = exportarYComparar(ejemplo(), xtemp);
        for (const auto& [nombre, bytes] : contenido(xtemp)) {
            if (!antes.count(nombre)) informe += "|sobra " + nombre;
        }
        // Space is freed: the next run writes the school's tables.
        fs::remove(relleno);
        exportar::runExport(ejemplo().string());
        return informe + "|siguiente bien";
    });
    if (final.report == kSinMontaje) GTEST_SKIP() << "esta máquina no deja montar un tmpfs";
    EXPECT_EQ(final.code, 0) << final.report;
    EXPECT_NE(final.report.find("No se pudo escribir el archivo " + xtemp.string()),
              std::string::npos)
        << final.report;
    // A full disk replaces no table: the old ones all stay, nothing half-written is left.
    EXPECT_NE(final.report.find("|intactas"), std::string::npos) << final.report;
    EXPECT_EQ(final.report.find("sobra"), std::string::npos) << final.report;
    EXPECT_NE(final.report.find("|siguiente bien"), std::string::npos) << final.report;
}

// ---- The import: the timetable and the result document ----

class FallosImportacion : public ::testing::Test {
  protected:
    FallosImportacion() {
        exportar::writeExportTables(
            unidad_.xtemp(), exportar::buildExportTables(exchange::readExportLists(ejemplo())));
        fs::create_directories(datos());
        fs::copy_file(ejemplo(), documento());
        tables::replaceTable(unidad_.xtemp(), solucEjemplo());
        importar();
        resultadoBueno_ = contenido(datos());
    }
    fs::path datos() const { return unidad_.raiz() / "datos"; }
    fs::path documento() const { return datos() / "centro.xml"; }
    importar::ImportSummary importar() { return importar::runImport(documento().string()); }
    void importarFalla(const std::string& esperado, const std::string& caso) {
        try {
            importar();
            ADD_FAILURE() << caso << ": la importación no falló";
        } catch (const Error& error) {
            EXPECT_EQ(std::string(error.what()), esperado) << caso;
        }
        EXPECT_EQ(contenido(datos()), resultadoBueno_) << caso;
    }

    prueba::UnidadC unidad_;
    Archivos resultadoBueno_;
};

// SOLUC as another program may have stored it: a field missing, or DIA as a text field.
tables::Table solucCambiada(std::string_view sinCampo, std::string_view diaDeLaPrimera) {
    const tables::Table original = solucEjemplo();
    std::vector<tables::Field> campos;
    for (tables::Field campo : original.fields()) {
        if (campo.name == sinCampo) continue;
        if (!diaDeLaPrimera.empty() && campo.name == "DIA") {
            campo.type = 'C';
            campo.length = 8;
        }
        campos.push_back(campo);
    }
    tables::Table soluc("SOLUC", campos);
    for (std::size_t fila = 0; fila < original.recordCount(); ++fila) {
        soluc.append();
        for (std::size_t campo = 0; campo < campos.size(); ++campo) {
            const std::string valor =
                fila == 0 && campos[campo].name == "DIA"
                    ? std::string(diaDeLaPrimera)
                    : original.asString(fila, original.fieldIndex(campos[campo].name));
            soluc.setString(fila, campo, valor);
        }
    }
    return soluc;
}

TEST_F(FallosImportacion, SolucQueNoSirve) {
    struct Caso {
        const char* nombre;
        std::optional<tables::Table> soluc;  // none: no SOLUC at all
        std::string mensaje;
    };
    const fs::path solucDbf = unidad_.xtemp() / "SOLUC.DBF";
    const std::vector<Caso> casos = {
        {"sin SOLUC", std::nullopt, "No existe la tabla SOLUC (" + solucDbf.string() + ")"},
        {"sin PROF", solucCambiada("PROF", ""), "La tabla SOLUC no tiene el campo PROF"},
        {"sin DIA", solucCambiada("DIA", ""), "La tabla SOLUC no tiene el campo DIA"},
        {"DIA en texto que no es número", solucCambiada("", "lunes"),
         "'lunes' no es un valor entero válido (tabla SOLUC, registro 1, campo DIA)"},
    };
    for (const Caso& caso : casos) {
        fs::remove(solucDbf);
        if (caso.soluc) tables::replaceTable(unidad_.xtemp(), *caso.soluc);
        importarFalla(caso.mensaje, caso.nombre);
        EXPECT_TRUE(prueba::tablasLibres()) << caso.nombre;
        tables::replaceTable(unidad_.xtemp(), solucEjemplo());
        importar();
        EXPECT_EQ(contenido(datos()), resultadoBueno_) << caso.nombre << ": la siguiente";
    }
}

// DIA kept as text with its digits is the same timetable: the same result document.
TEST_F(FallosImportacion, DiaEnTextoConSusCifras) {
    const tables::Table soluc = solucEjemplo();
    const tables::Table conTexto = solucCambiada("", soluc.asString(0, soluc.fieldIndex("DIA")));
    ASSERT_EQ(conTexto.fields()[conTexto.fieldIndex("DIA")].type, 'C');
    tables::replaceTable(unidad_.xtemp(), conTexto);
    importar();
    EXPECT_EQ(contenido(datos()), resultadoBueno_);
}

// A damaged SOLUC.DBF reaches the run through its table component: refused with the file's
// name, the tables closed, and the next run, on a sound file, works.
TEST_F(FallosImportacion, SolucDanada) {
    const std::string sana = bytesDe(solucEjemplo());
    const auto con = [&](const std::function<void(std::string&)>& cambio) {
        std::string bytes = sana;
        cambio(bytes);
        return bytes;
    };
    const struct {
        const char* nombre;
        std::string bytes;
    } casos[] = {
        {"cortada a la mitad", sana.substr(0, sana.size() / 2)},
        {"número de registros que miente",
         con([](std::string& b) { b.replace(4, 4, "\xFF\xFF\xFF\xFF"); })},
        {"registro más corto que sus campos",
         con([](std::string& b) { b[10] = static_cast<char>(b[10] - 5); })},
        {"campo de anchura cero", con([](std::string& b) { b[32 + 16] = 0; })},
    };
    const fs::path archivo = unidad_.xtemp() / "SOLUC.DBF";
    for (const auto& caso : casos) {
        prueba::escribirArchivo(archivo, caso.bytes);
        try {
            importar();
            ADD_FAILURE() << caso.nombre << ": la importación no falló";
        } catch (const Error& error) {
            const std::string mensaje = error.what();
            EXPECT_NE(mensaje.find(archivo.string()), std::string::npos)
                << caso.nombre << ": " << mensaje;
            EXPECT_NE(mensaje.find("no es una tabla dBase válida"), std::string::npos) << mensaje;
        }
        EXPECT_EQ(contenido(datos()), resultadoBueno_) << caso.nombre;
        prueba::escribirArchivo(archivo, sana);
        importar();
        EXPECT_EQ(contenido(datos()), resultadoBueno_) << caso.nombre << ": la siguiente";
    }
}

// SOLUC.DBF that is no table file: a pipe (Linux only, made by mkfifo), a link to /dev/zero,
// or 2 GiB of NULs under a header that fits them. The import refuses it at once, naming table
// and file. Each import runs in a child bounded in time, so one that blocks or reads through
// the gigabytes fails the test instead of hanging it.
TEST_F(FallosImportacion, SolucQueNoEsUnArchivoDeTabla) {
    const fs::path archivo = unidad_.xtemp() / "SOLUC.DBF";
    const std::string sana = bytesDe(solucEjemplo());
    // The example's header claiming all the records 2 GiB hold, over a file of that size made
    // of holes.
    const auto nul = [&] {
        const auto le16 = [&](std::size_t en) {
            return std::size_t{static_cast<unsigned char>(sana[en])} |
                   std::size_t{static_cast<unsigned char>(sana[en + 1])} << 8;
        };
        const std::size_t cabecera = le16(8);
        const std::size_t registro = le16(10);
        const std::size_t registros = ((std::size_t{2} << 30) - cabecera) / registro;
        std::string bytes = sana.substr(0, cabecera);
        for (std::size_t i = 0; i < 4; ++i)
            bytes[4 + i] = static_cast<char>((registros >> (8 * i)) & 0xFF);
        prueba::escribirArchivo(archivo, bytes);
        std::error_code error;
        fs::resize_file(archivo, cabecera + registros * registro, error);
        return !error;
    };
    const std::string noNormal =
        "La tabla SOLUC (" + archivo.string() + ") no es un archivo normal";
    const struct {
        const char* nombre;
        std::function<bool()> crear;  // false where the file system does not allow it
        std::string mensaje;
    } casos[] = {
#ifdef __linux__
        {"tubería", [&] { return ::mkfifo(archivo.c_str(), 0644) == 0; }, noNormal},
#endif
        {"enlace a /dev/zero",
         [&] {
             fs::create_symlink("/dev/zero", archivo);
             return true;
         },
         noNormal},
        {"2 GiB de NUL", nul,
         "El archivo " + archivo.string() +
             " no es una tabla dBase válida: el registro 1 no empieza por una marca de borrado"},
    };
    std::string omitidos;
    for (const auto& caso : casos) {
        fs::remove(archivo);
        if (!caso.crear()) {
            omitidos += std::string(" ") + caso.nombre;
            continue;
        }
        const ChildEnd final = runInChild(
            [&] {
                std::string informe = "sin error";
                try {
                    importar();
                } catch (const Error& error) {
                    informe = error.what();
                }
                if (!prueba::tablasLibres()) informe += "|tablas abiertas";
                return informe;
            },
            {}, 10);
        EXPECT_EQ(final.signal, 0) << caso.nombre << ": la importación se quedó leyendo";
        EXPECT_EQ(final.report, caso.mensaje) << caso.nombre;
        EXPECT_EQ(contenido(datos()), resultadoBueno_) << caso.nombre;
        fs::remove(archivo);
        prueba::escribirArchivo(archivo, sana);
        importar();
        EXPECT_EQ(contenido(datos()), resultadoBueno_) << caso.nombre << ": la siguiente";
    }
    if (!omitidos.empty()) GTEST_SKIP() << "este sistema de archivos no permite:" << omitidos;
}

// 255 fields, the most a dBase header holds: the timetable's own and 243 more.
TEST_F(FallosImportacion, SolucDeDoscientosCincuentaYCincoCampos) {
    const tables::Table soluc = solucEjemplo();
    std::vector<tables::Field> campos = soluc.fields();
    while (campos.size() < 255) campos.push_back({"X" + std::to_string(campos.size()), 'C', 1});
    tables::Table ancha("SOLUC", campos);
    for (std::size_t fila = 0; fila < soluc.recordCount(); ++fila) {
        ancha.appendRecord(std::string(soluc.record(fila)) + std::string(243, 'x'));
    }
    tables::replaceTable(unidad_.xtemp(), ancha);
    importar();
    EXPECT_EQ(contenido(datos()), resultadoBueno_);
}

TEST_F(FallosImportacion, SolucEnUsoPorOtroPrograma) {
    {
        const OtroPrograma otro("SOLUC");
        importarFalla("La tabla SOLUC está en uso por otro programa (" +
                          (unidad_.xtemp() / "SOLUC.DBF").string() + ")",
                      "SOLUC en uso");
    }
    EXPECT_TRUE(prueba::tablasLibres());
    importar();
    EXPECT_EQ(contenido(datos()), resultadoBueno_);
}

TEST_F(FallosImportacion, DiscoLlenoBajoElResultado) {
    const ChildEnd final = runInChild([&] {
        const std::string documentoOriginal = prueba::leerArchivo(documento());
        // Room for the exchange document and one page more: not for its result.
        const std::size_t paginas = documentoOriginal.size() / 4096 + 2;
        if (!ownMountNamespace() || !mountTmpfs(datos(), paginas * 4096))
            return std::string(kSinMontaje);
        prueba::escribirArchivo(documento(), documentoOriginal);
        std::string informe = "sin error";
        try {
            importar();
        } catch (const Error& error) {
            informe = error.what();
        }
        for (const auto& [nombre, bytes] : contenido(datos())) informe += "|" + nombre;
        return informe;
    });
    if (final.report == kSinMontaje) GTEST_SKIP() << "esta máquina no deja montar un tmpfs";
    const std::string resultado = (datos() / "ResultadoOrbetacentro.xml").string();
    EXPECT_EQ(final.report,
              "No se pudo escribir el archivo " + resultado + ": el disco está lleno|centro.xml");
    importar();
    EXPECT_EQ(contenido(datos()), resultadoBueno_);
}

}  // namespace
}  // namespace toa::stress
