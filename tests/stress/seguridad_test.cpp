// Crash safety: whatever the point at which a run is killed, or its disk refuses a write, every
// table, Tabuleo.ini and the result document is the complete old file or the complete new one.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <streambuf>

#include "exchange/exchange_lists.h"
#include "export/comprobacion.h"
#include "export/export_run.h"
#include "import/import_run.h"
#include "platform/atomic_file.h"
#include "platform/error.h"
#include "platform/ini_file.h"
#include "tables/dbase_file.h"
#include "tables/held_tables_folder.h"
#include "tests/stress/entorno.h"

namespace toa::stress {
namespace {

namespace fs = std::filesystem;
using Archivos = std::map<std::string, std::string>;

// The files a run writes for these tables, as bytes.
Archivos archivosDe(const exportar::ExportTables& tablas) {
    Archivos archivos;
    for (const tables::Table* tabla :
         {&tablas.ASIGNOMT, &tablas.ASIGNOMT2, &tablas.PROFT, &tablas.AULAT, &tablas.CURSOST,
          &tablas.GRUPOST, &tablas.ASIGT, &tablas.DIASHORAST}) {
        archivos[tabla->name() + ".DBF"] = bytesDe(*tabla);
    }
    return archivos;
}

std::size_t mayor(const Archivos& archivos) {
    std::size_t tamano = 0;
    for (const auto& [nombre, bytes] : archivos) tamano = std::max(tamano, bytes.size());
    return tamano;
}

// Limits spread over [0, hasta], with each file's last byte among them.
std::vector<std::size_t> cortes(std::size_t hasta, const std::vector<std::size_t>& tamanos) {
    std::vector<std::size_t> limites;
    const std::size_t paso = hasta / 97 + 1;
    for (std::size_t n = 0; n <= hasta + 1; n += paso) limites.push_back(n);
    for (const std::size_t tamano : tamanos) {
        if (tamano > 0) limites.push_back(tamano - 1);
        limites.push_back(tamano);
    }
    return limites;
}

std::vector<std::size_t> tamanosDe(const Archivos& archivos) {
    std::vector<std::size_t> tamanos;
    for (const auto& [nombre, bytes] : archivos) tamanos.push_back(bytes.size());
    return tamanos;
}

// Which files differ from the old set, and how.
std::string describir(const Archivos& ahora, const Archivos& antes) {
    std::string texto;
    for (const auto& [nombre, bytes] : ahora) {
        const auto viejo = antes.find(nombre);
        if (viejo == antes.end() || viejo->second != bytes) texto += nombre + " ";
    }
    for (const auto& [nombre, bytes] : antes) {
        if (!ahora.count(nombre)) texto += "(falta " + nombre + ") ";
    }
    return "distintos de los viejos: " + texto;
}

// What the next run finds once it has finished what a killed run left half-done: the whole old
// set of tables or the whole new one, and nothing else.
void comprobarConjunto(const fs::path& carpeta, const Archivos& antes, const Archivos& despues,
                       const std::string& caso) {
    { const tables::HeldTablesFolder siguiente; }
    const Archivos ahora = contenido(carpeta);
    EXPECT_TRUE(ahora == antes || ahora == despues) << caso << ": " << describir(ahora, antes);
}

class Seguridad : public ::testing::Test {
  protected:
    Seguridad()
        : vacio_(cargar(documentoVacio())),
          centro_(exchange::readExportLists(ejemplo())),
          viejas_(exportar::buildExportTables(vacio_)),
          antes_(archivosDe(viejas_)),
          despues_(archivosDe(exportar::buildExportTables(centro_))) {
        prueba::escribirArchivo(vacioXml(), documentoVacio());
    }

    static exchange::ExportLists cargar(const std::string& bytes) {
        return exchange::readExportLists(xml::Source::memory(bytes, "vacio.xml"));
    }
    // As a run would: what a killed run left is finished first.
    void ponerViejas() {
        const tables::HeldTablesFolder carpeta;
        exportar::writeExportTables(carpeta.path(), viejas_);
    }
    // The documents as the runs take them: by path.
    std::string centroXml() const { return ejemplo().string(); }
    std::string vacioXml() const { return (unidad_.raiz() / "vacio.xml").string(); }

    prueba::UnidadC unidad_;
    exchange::ExportLists vacio_;
    exchange::ExportLists centro_;
    exportar::ExportTables viejas_;
    Archivos antes_;
    Archivos despues_;
};

// The deterministic kill: the child dies at the very byte the limit names, wherever that falls
// (inside a table, between two tables, before a rename).
TEST_F(Seguridad, ExportacionCortadaEnCadaPuntoDeEscritura) {
    for (const bool matar : {true, false}) {
        for (const std::size_t limite : cortes(mayor(despues_), tamanosDe(despues_))) {
            ponerViejas();
            const std::string caso = std::string(matar ? "matada" : "disco que rechaza") + " en " +
                                     std::to_string(limite);
            const ChildEnd final = runInChild(
                [&] {
                    exportar::runExport(centroXml());
                    return std::string("hecho");
                },
                fileSizeLimit(limite, matar));
            if (final.code == 0) {
                EXPECT_GE(limite, mayor(despues_)) << caso;
            } else if (matar) {
                EXPECT_EQ(final.signal, SIGXFSZ) << caso << ": " << final.report;
            } else {
                EXPECT_EQ(final.code, 3) << caso;
                EXPECT_NE(final.report.find("No se pudo escribir el archivo"), std::string::npos)
                    << caso << ": " << final.report;
                // The table is named, not the file staged for it.
                EXPECT_NE(final.report.find(".DBF: "), std::string::npos) << final.report;
                EXPECT_TRUE(final.report.ends_with(": el archivo es demasiado grande"))
                    << final.report;
            }
            // A refused write leaves the old set as it was, and nothing beside it.
            if (!matar && final.code != 0) {
                EXPECT_EQ(contenido(unidad_.xtemp()), antes_) << caso;
            }
            comprobarConjunto(unidad_.xtemp(), antes_, despues_, caso);
        }
    }
    exportar::runExport(centroXml());
    EXPECT_EQ(contenido(unidad_.xtemp()), despues_);
}

// Kills at moments nobody chose, while the child exports one document after the other.
TEST_F(Seguridad, ExportacionMatadaEnMomentosCualesquiera) {
    ponerViejas();
    for (int intento = 0; intento < 30; ++intento) {
        const ChildEnd final = killAfter(
            [&] {
                for (int vuelta = 0;; ++vuelta)
                    exportar::runExport(vuelta % 2 ? vacioXml() : centroXml());
            },
            std::chrono::microseconds(500 + intento * 997 % 20000));
        ASSERT_NE(final.signal, 0) << "el hijo terminó solo: " << final.code;
        const std::string caso = "intento " + std::to_string(intento);
        comprobarConjunto(unidad_.xtemp(), antes_, despues_, caso);
    }
    exportar::runExport(centroXml());
    EXPECT_EQ(contenido(unidad_.xtemp()), despues_);
}

// Two exports of different documents into an empty C:\XTEMP at the same moment (the host's and a
// person's): one waits for nothing and is refused at once, or both run one after the other;
// never do their tables mix, nor does one remove what the other staged.
TEST_F(Seguridad, DosExportacionesALaVezNuncaMezclanSusTablas) {
    const auto exportacion = [](const std::string& documento) {
        return [documento] {
            exportar::runExport(documento);
            return std::string();
        };
    };
    const std::string enUso = "La carpeta C:\\XTEMP está en uso por otra exportación o importación";
    for (int vuelta = 0; vuelta < 25; ++vuelta) {
        for (const auto& entrada : fs::directory_iterator(unidad_.xtemp())) fs::remove(entrada);
        prueba::Child uno(exportacion(centroXml()));
        prueba::Child otro(exportacion(vacioXml()));
        int hechas = 0;
        for (prueba::Child* hijo : {&uno, &otro}) {
            const ChildEnd final = hijo->wait();
            ASSERT_EQ(final.signal, 0) << "vuelta " << vuelta;
            EXPECT_TRUE(final.code == 0 || (final.code == 3 && final.report == enUso))
                << "vuelta " << vuelta << ": falló sin estar en uso: " << final.report;
            hechas += final.code == 0;
        }
        EXPECT_GE(hechas, 1) << "vuelta " << vuelta;
        const Archivos ahora = contenido(unidad_.xtemp());
        EXPECT_TRUE(ahora == antes_ || ahora == despues_)
            << "vuelta " << vuelta << ": " << describir(ahora, antes_);
    }
}

// A check reads the tables as they stand and writes nothing: it takes no turn at C:\XTEMP, so it
// runs while a run holds the folder, and leaves every file as it was.
TEST_F(Seguridad, LasComprobacionesNoTomanLaCarpeta) {
    exportar::runExport(centroXml());
    tables::replaceTable(unidad_.xtemp(), solucEjemplo());
    const Archivos antes = contenido(unidad_.xtemp());
    const tables::HeldTablesFolder enUso;
    const ChildEnd final = runInChild([&] {
        exportar::comprobarExportacion(centroXml());
        importar::comprobarImportacion(centroXml());
        return std::string();
    });
    EXPECT_EQ(final.code, 0) << final.report;
    EXPECT_EQ(contenido(unidad_.xtemp()), antes);
}

// A stream that takes `cupo` bytes and then refuses, as a disk that fills up mid-table.
class FlujoCortado : public std::streambuf {
  public:
    FlujoCortado(std::streambuf* destino, std::size_t cupo) : destino_(destino), cupo_(cupo) {}

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        if (cupo_ == 0) return traits_type::eof();
        --cupo_;
        return destino_->sputc(traits_type::to_char_type(c));
    }
    std::streamsize xsputn(const char* bytes, std::streamsize cuantos) override {
        const auto tomados =
            std::min<std::streamsize>(cuantos, static_cast<std::streamsize>(cupo_));
        cupo_ -= static_cast<std::size_t>(tomados);
        return destino_->sputn(bytes, tomados);
    }
    int sync() override { return destino_->pubsync(); }

  private:
    std::streambuf* destino_;
    std::size_t cupo_;
};

TEST_F(Seguridad, TablaQueFallaEnCadaByteDejaLaVieja) {
    const fs::path destino = unidad_.xtemp() / "PROFT.DBF";
    prueba::escribirArchivo(destino, antes_.at("PROFT.DBF"));
    const std::string& nueva = despues_.at("PROFT.DBF");
    const exportar::ExportTables tablas = exportar::buildExportTables(centro_);
    for (std::size_t cupo = 0; cupo < nueva.size(); ++cupo) {
        std::optional<FlujoCortado> cortado;
        try {
            writeFileAtomically(destino, [&](std::ostream& salida) {
                cortado.emplace(salida.rdbuf(), cupo);
                salida.rdbuf(&*cortado);
                tables::writeDbf(tablas.PROFT, salida);
            });
            ADD_FAILURE() << "la escritura cortada en " << cupo << " se dio por buena";
        } catch (const Error& error) {
            EXPECT_NE(std::string(error.what()).find(destino.string()), std::string::npos)
                << error.what();
        }
        const Archivos ahora = contenido(unidad_.xtemp());
        ASSERT_EQ(ahora.size(), 1u) << "queda un temporal tras cortar en " << cupo;
        ASSERT_EQ(ahora.begin()->second, antes_.at("PROFT.DBF")) << cupo;
    }
}

TEST_F(Seguridad, TabuleoIniCortadoEnCadaByte) {
    const std::string viejo =
        "[Tabuleo]\r\nRuta=C:\\TABULEO\r\n\r\n[Transformadores]\r\nTransformado=0\r\n; fin\r\n";
    const fs::path modelo = unidad_.raiz() / "modelo" / "Tabuleo.ini";
    fs::create_directories(modelo.parent_path());
    prueba::escribirArchivo(modelo, viejo);
    writeProfileString(modelo, "Transformadores", "Transformado", "-1");
    const std::string nuevo = prueba::leerArchivo(modelo);
    ASSERT_NE(nuevo, viejo);

    const fs::path carpeta = unidad_.raiz() / "programa";
    fs::create_directories(carpeta);
    const fs::path ini = carpeta / "Tabuleo.ini";
    for (const bool matar : {true, false}) {
        for (std::size_t limite = 0; limite <= nuevo.size(); ++limite) {
            prueba::escribirArchivo(ini, viejo);
            const ChildEnd final = runInChild(
                [&] {
                    writeProfileString(ini, "Transformadores", "Transformado", "-1");
                    return std::string("hecho");
                },
                fileSizeLimit(limite, matar));
            const Archivos ahora = contenido(carpeta);
            const std::string& escrito = ahora.at("Tabuleo.ini");
            EXPECT_TRUE(escrito == viejo || escrito == nuevo) << "cortado en " << limite;
            if (!matar && final.code != 0) {
                EXPECT_EQ(final.report, "Unable to write to " + ini.string());
                EXPECT_EQ(ahora.size(), 1u) << "queda un temporal tras cortar en " << limite;
            }
            for (const auto& [nombre, bytes] : ahora) {
                if (nombre != "Tabuleo.ini") fs::remove(carpeta / nombre);
            }
        }
    }
}

TEST_F(Seguridad, DocumentoResultadoCortadoEnCadaPunto) {
    exportar::writeExportTables(unidad_.xtemp(), exportar::buildExportTables(centro_));
    const tables::Table soluc = solucEjemplo();
    tables::Table mitad(tables::SOLUC);
    for (std::size_t fila = 0; fila < soluc.recordCount() / 2; ++fila) {
        mitad.appendRecord(soluc.record(fila));
    }
    const fs::path datos = unidad_.raiz() / "datos";
    fs::create_directories(datos);
    const fs::path documento = datos / "centro.xml";
    fs::copy_file(ejemplo(), documento);
    const std::string original = prueba::leerArchivo(documento);

    const auto importar = [&] { return importar::runImport(documento.string()).resultado; };
    tables::replaceTable(unidad_.xtemp(), mitad);
    const fs::path resultado = importar();
    const std::string nuevo = prueba::leerArchivo(resultado);
    tables::replaceTable(unidad_.xtemp(), soluc);
    importar();
    const std::string viejo = prueba::leerArchivo(resultado);
    ASSERT_NE(viejo, nuevo);
    tables::replaceTable(unidad_.xtemp(), mitad);

    for (const bool matar : {true, false}) {
        for (const std::size_t limite : cortes(nuevo.size(), {nuevo.size()})) {
            prueba::escribirArchivo(resultado, viejo);
            const ChildEnd final = runInChild(
                [&] {
                    importar();
                    return std::string("hecho");
                },
                fileSizeLimit(limite, matar));
            const std::string caso = "cortado en " + std::to_string(limite);
            const Archivos ahora = contenido(datos);
            EXPECT_EQ(ahora.at("centro.xml"), original) << caso;
            const std::string& escrito = ahora.at(resultado.filename().string());
            EXPECT_TRUE(escrito == viejo || escrito == nuevo) << caso;
            if (!matar && final.code != 0) {
                EXPECT_NE(final.report.find(resultado.string()), std::string::npos) << final.report;
                EXPECT_EQ(ahora.size(), 2u) << caso << ": queda un temporal";
            }
            for (const auto& [nombre, bytes] : ahora) {
                if (nombre != "centro.xml" && nombre != resultado.filename()) {
                    fs::remove(datos / nombre);
                }
            }
        }
    }
    importar();
    EXPECT_EQ(prueba::leerArchivo(resultado), nuevo);
}

}  // namespace
}  // namespace toa::stress
