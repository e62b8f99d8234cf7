// The short table of the benchmarks: the export run and the import run against their floors
// (the program suelo on the same document and the same bytes), per scale of the synthetic school
// and per document shape, with their peak memory against its limit and how their time grows with
// the data. Every run, floor and preparation is a process of its own (this program again, or
// suelo), so that its peak memory is its own; this process stays small, since a child starts
// with its parent's resident pages.
//
//   tabla_resumen [ESCALA...] [--repeticiones N] [--sin-formas]
//   (default: 1 10 100, 3 repetitions, with the document shapes)
#include <stdlib.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/medicion.h"
#include "bench/school_generator.h"
#include "bench/tabla_texto.h"
#include "export/export_run.h"
#include "import/import_run.h"
#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;
using toa::bench::Par;

// Megabytes as 2^20 bytes, used both to turn file sizes into MB and to turn a shape's MB into
// bytes (4 MB is 4194304 bytes).
constexpr double kMB = 1024.0 * 1024.0;
// The targets: a run within 1.5 times its floor, its peak memory within its tables and 30 MB,
// ten times the data within 10.5 times the time.
constexpr double kVecesSuelo = 1.5;
// Added to the bytes of the tables to give a run's memory limit: tables of 12 MB give a limit of
// 42 MB.
constexpr double kMargenMB = 30;
// The growth target is this factor times the ratio of the data: from scale 10 to scale 100 the
// ratio 10 gives a target of 10.5.
constexpr double kCrecimiento = 1.05;

// The eight tables the export writes: their sizes after the export give the bytes the floor writes
// and the export's memory limit.
constexpr std::array<std::string_view, 8> kTablasExportadas = {
    "ASIGNOMT", "ASIGNOMT2", "PROFT", "AULAT", "CURSOST", "GRUPOST", "ASIGT", "DIASHORAST"};
// The nine tables the import reads: each is handed to the floor with --leer, and their summed
// sizes make the import's memory limit.
constexpr std::array<std::string_view, 9> kTablasImportadas = {
    "SOLUC",    "GRUPOST",   "CURSOST",    "PROFT", "AULAT",
    "ASIGNOMT", "ASIGNOMT2", "DIASHORAST", "ASIGT"};

// A document shape: its label, the generator's kind and its size in MB; the first two entries
// share a label, so the row's label adds the size.
struct Forma {
    std::string_view nombre;
    toa::bench::DocumentShape tipo;
    std::size_t megas;
};
// A child of order "forma" receives an index into this array as text and looks it up with at(), so
// any index past 2 throws.
constexpr std::array<Forma, 3> kFormas = {{
    {"diminutos", toa::bench::DocumentShape::TinyElements, 4},
    {"diminutos", toa::bench::DocumentShape::TinyElements, 20},
    {"un atributo", toa::bench::DocumentShape::OneAttribute, 30},
}};

// ---- What a child process does ----

int hijo(int argc, char** argv) {
    // main calls this only when argv[1] is "medir" and argc is at least 4, so argv[2] (the order)
    // and argv[3] (a path) always exist.
    const std::string que = argv[2];
    if (que == "exportar") {
        toa::exportar::runExport(argv[3]);
    } else if (que == "importar") {
        toa::importar::runImport(argv[3]);
    } else if (que == "preparar" && argc == 5) {
        const int escala = std::stoi(argv[4]);
        toa::bench::prepareSchool(argv[3], escala, toa::bench::solucRows(escala));
    } else if (que == "forma" && argc == 6) {
        const auto& forma = kFormas.at(std::stoul(argv[4]));
        // The stream is a temporary, so the document is written and closed before the child
        // returns.
        std::ofstream(argv[3], std::ios::binary)
            << toa::bench::shapeDocument(forma.tipo, std::stoul(argv[5]));
    } else {
        // An unknown order or a wrong count of arguments throws; main's catch prints the message
        // and the child exits with 1.
        throw std::runtime_error("orden desconocida: " + que);
    }
    return 0;
}

// ---- The measurements ----

// A school's folder: its document centro.xml and its drive C: with the tables in XTEMP.
class Carpeta {
  public:
    // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer; creating
    // SUELO also creates drive_c, and the environment set next is inherited by every child started
    // afterwards.
    Carpeta() {
        std::string plantilla = (fs::temp_directory_path() / "toa-tabla-XXXXXX").string();
        if (::mkdtemp(plantilla.data()) == nullptr) throw std::runtime_error("mkdtemp");
        raiz_ = plantilla;
        fs::create_directories(suelo());
        // The runs find C:\XTEMP in the drive C: of WINEPREFIX, which the children inherit.
        ::setenv("WINEPREFIX", raiz_.c_str(), 1);
    }
    // The error_code form of remove_all reports failures through the code instead of throwing, so
    // destruction never throws.
    ~Carpeta() {
        std::error_code ignorado;
        fs::remove_all(raiz_, ignorado);
    }
    // Copies would both remove the same tree and both set WINEPREFIX, hence copying is deleted.
    Carpeta(const Carpeta&) = delete;
    Carpeta& operator=(const Carpeta&) = delete;

    const fs::path& raiz() const { return raiz_; }
    fs::path documento() const { return raiz_ / "centro.xml"; }
    fs::path xtemp() const { return raiz_ / "drive_c" / "XTEMP"; }
    // Where the floor writes its tables: beside XTEMP, on the same file system.
    fs::path suelo() const { return raiz_ / "drive_c" / "SUELO"; }
    // Takes the first entry entriesNamed finds for NAME.DBF in XTEMP; when it finds none, at(0)
    // throws and the whole table ends with that error.
    fs::path tabla(std::string_view nombre) const {
        return toa::entriesNamed(xtemp(), std::string(nombre) + ".DBF").at(0);
    }

  private:
    fs::path raiz_;
};

// tabla is this program, run again as every child; suelo is the floor's program.
struct Programas {
    std::string tabla;  // this program
    std::string suelo;
};

// One row of the printed tables: the label, the document's size and, for each run, its measured
// pair with its memory limit in MB.
struct Resultado {
    std::string etiqueta;
    double documentoMB = 0;
    Par exportar;
    double limiteExportar = 0;  // MB
    Par importar;
    double limiteImportar = 0;
};

std::size_t bytes(const fs::path& archivo) {
    return static_cast<std::size_t>(fs::file_size(archivo));
}

// The import first, on the tables the folder was prepared with; then the export, which
// replaces the eight it writes.
Resultado medirDocumento(std::string etiqueta, const Programas& programas, const Carpeta& carpeta,
                         int repeticiones) {
    const std::string documento = carpeta.documento().string();
    Resultado resultado;
    resultado.etiqueta = std::move(etiqueta);
    // The document's size in MB, as shown in the "doc MB" column.
    resultado.documentoMB = static_cast<double>(bytes(documento)) / kMB;

    std::size_t leidos = 0;
    for (const std::string_view nombre : kTablasImportadas) leidos += bytes(carpeta.tabla(nombre));
    // For example, nine tables summing 52428800 bytes give 50 + 30 = 80 MB.
    resultado.limiteImportar = static_cast<double>(leidos) / kMB + kMargenMB;
    // medirPar is given the run's command line and a function that builds the floor's command
    // line.
    resultado.importar = toa::bench::medirPar(
        {programas.tabla, "medir", "importar", documento},
        [&] {
            std::vector<std::string> suelo{programas.suelo, documento};
            for (const std::string_view nombre : kTablasImportadas) {
                suelo.insert(suelo.end(), {"--leer", carpeta.tabla(nombre).string()});
            }
            // The floor writes as many bytes as the import's result document holds, so this reads
            // its size and throws if that document does not exist when the function is called.
            const std::size_t escritos = bytes(toa::importar::nombreResultado(documento));
            // A name of its own in the folder's root, so the floor never overwrites the import's
            // result document.
            suelo.insert(suelo.end(),
                         {"--escribir", (carpeta.raiz() / "ResultadoSuelo.xml").string(),
                          std::to_string(escritos)});
            return suelo;
        },
        repeticiones);

    // Measured after the import, so the import read the tables as prepared, and the sizes taken
    // here are those of the tables the export has written.
    resultado.exportar = toa::bench::medirPar(
        {programas.tabla, "medir", "exportar", documento},
        [&] {
            std::vector<std::string> suelo{programas.suelo, documento};
            std::size_t escritos = 0;
            for (const std::string_view nombre : kTablasExportadas) {
                const std::size_t tabla = bytes(carpeta.tabla(nombre));
                escritos += tabla;
                // The floor writes into SUELO rather than XTEMP, so the export's own tables are
                // never overwritten and can be measured again on the next call.
                suelo.insert(
                    suelo.end(),
                    {"--escribir", (carpeta.suelo() / (std::string(nombre) + ".DBF")).string(),
                     std::to_string(tabla)});
            }
            // Set from inside the function through the by-reference capture, so the limit reflects
            // the table sizes of its last call.
            resultado.limiteExportar = static_cast<double>(escritos) / kMB + kMargenMB;
            return suelo;
        },
        repeticiones);
    return resultado;
}

// Each scale gets a fresh folder, prepared by a child process; the folder is removed when this
// returns.
Resultado medirEscala(const Programas& programas, int escala, int repeticiones) {
    std::fprintf(stderr, "escala %d...\n", escala);
    const Carpeta carpeta;
    toa::bench::ejecutar(
        {programas.tabla, "medir", "preparar", carpeta.raiz().string(), std::to_string(escala)});
    return medirDocumento(std::to_string(escala), programas, carpeta, repeticiones);
}

// The tables of the school of scale 1, and the shape's document in place of the school's.
Resultado medirForma(const Programas& programas, std::size_t indice, int repeticiones) {
    // at() throws for an index past the end of kFormas.
    const Forma& forma = kFormas.at(indice);
    const std::string etiqueta =
        std::string(forma.nombre) + " " + std::to_string(forma.megas) + " MB";
    std::fprintf(stderr, "forma %s...\n", etiqueta.c_str());
    const Carpeta carpeta;
    // The school of scale 1 is prepared first, then the shape's document is written to centro.xml
    // after it, so the measured document is the shape's.
    toa::bench::ejecutar({programas.tabla, "medir", "preparar", carpeta.raiz().string(), "1"});
    toa::bench::ejecutar({programas.tabla, "medir", "forma", carpeta.documento().string(),
                          std::to_string(indice),
                          std::to_string(forma.megas * static_cast<std::size_t>(kMB))});
    return medirDocumento(etiqueta, programas, carpeta, repeticiones);
}

// ---- The table ----

double ms(double segundos) {
    return segundos * 1000.0;
}

// The member pointers choose the export's or the import's pair and limit, so one function prints
// all four tables.
void imprimirEjecucion(const char* titulo, const char* primera,
                       const std::vector<Resultado>& resultados, Par Resultado::*par,
                       double Resultado::*limite) {
    using toa::bench::cumple;
    using toa::bench::numero;
    std::printf("%s\n", titulo);
    toa::bench::TablaTexto tabla;
    tabla.fila({primera, "doc MB", "ms", "proc ms", "suelo ms", "suelo proc", "x suelo",
                "≤ " + numero(kVecesSuelo, 1), "MB", "límite MB", "≤ límite"});
    for (const Resultado& r : resultados) {
        const Par& p = r.*par;
        // "x suelo" is p.veces(), checked against kVecesSuelo; the memory check compares the run's
        // peak MB with the row's limit.
        tabla.fila({r.etiqueta, numero(r.documentoMB, 1), numero(ms(p.run.reloj), 1),
                    numero(ms(p.run.proceso), 1), numero(ms(p.suelo.reloj), 1),
                    numero(ms(p.suelo.proceso), 1), numero(p.veces(), 2),
                    cumple(p.veces() <= kVecesSuelo), numero(p.run.megas, 0), numero(r.*limite, 0),
                    cumple(p.run.megas <= r.*limite)});
    }
    tabla.imprimir();
    std::printf("\n");
}

void imprimirCrecimiento(const std::vector<int>& escalas,
                         const std::vector<Resultado>& resultados) {
    using toa::bench::cumple;
    using toa::bench::numero;
    // Growth compares neighbouring scales, so fewer than two give no table.
    if (resultados.size() < 2) return;
    std::printf("Crecimiento: tiempo de reloj a la escala mayor / a la menor\n");
    toa::bench::TablaTexto tabla;
    tabla.fila(
        {"escalas", "x datos", "objetivo ≤", "exportar x", "cumple", "importar x", "cumple"});
    for (std::size_t i = 1; i < resultados.size(); ++i) {
        // Scales are compared in the order given, not sorted; the cast before dividing keeps
        // fractions: 1 then 10 gives 10.0, 10 then 25 gives 2.5.
        const double datos = static_cast<double>(escalas[i]) / escalas[i - 1];
        const double objetivo = kCrecimiento * datos;
        // The ratio of wall-clock times of the run at the larger and the smaller scale.
        const double exportar =
            resultados[i].exportar.run.reloj / resultados[i - 1].exportar.run.reloj;
        const double importar =
            resultados[i].importar.run.reloj / resultados[i - 1].importar.run.reloj;
        tabla.fila({std::to_string(escalas[i - 1]) + " -> " + std::to_string(escalas[i]),
                    numero(datos, 1), numero(objetivo, 2), numero(exportar, 2),
                    cumple(exportar <= objetivo), numero(importar, 2),
                    cumple(importar <= objetivo)});
    }
    tabla.imprimir();
    std::printf("\n");
}

// The footer explains each column; the repetitions, kVecesSuelo and kMargenMB are printed from the
// values actually used.
void imprimirPie(int repeticiones, double segundos) {
    std::printf(
        "ms: tiempo de reloj de la ejecución, del arranque del proceso a su fin, el menor "
        "de %d repeticiones.\n",
        repeticiones);
    for (const char* linea : {
             "proc ms: su tiempo de proceso (usuario + sistema), el menor; no cuenta las esperas "
             "al disco.",
             "suelo ms, suelo proc: lo mismo del programa suelo sobre el mismo documento, medido "
             "en turnos con la ejecución.",
             "  Exportar: libxml2 lee el documento en SAX2 sin construir nada y escribe los bytes "
             "de las ocho tablas que",
             "  escribió la exportación, cada una en un temporal de la carpeta, sincronizado y "
             "renombrado, y sincroniza",
             "  la carpeta. Importar: la misma lectura, las nueve tablas que lee la importación "
             "leídas enteras y los bytes",
             "  del documento de resultado escritos del mismo modo.",
         }) {
        std::printf("%s\n", linea);
    }
    std::printf(
        "x suelo: ms / suelo ms (objetivo ≤ %.1f); a escala 1 pesa el arranque de cada "
        "proceso.\n",
        kVecesSuelo);
    std::printf(
        "MB: memoria residente máxima del proceso de la ejecución (ru_maxrss), la mayor de "
        "las repeticiones.\n");
    std::printf(
        "límite MB: bytes de las tablas + %.0f MB (exportar: las ocho que escribe; "
        "importar: las nueve que lee).\n",
        kMargenMB);
    for (const char* linea : {
             "Formas: documentos cuya forma, no sus datos, hace crecer un árbol: la mitad en la "
             "lista MATERIAS (entradas",
             "  con elementos diminutos tras sus datos), la mitad en ANEXO, junto a SALIDAS, que "
             "la "
             "importación copia;",
             "  diminutos: elementos vacíos; un atributo: cada elemento con uno. Se importan con "
             "las tablas de la escala 1.",
         }) {
        std::printf("%s\n", linea);
    }
    std::printf("Tiempo total de la tabla: %.0f s.\n", segundos);
}

}  // namespace

// With "medir" and at least four arguments this process is a child and does one job; otherwise it
// is the parent that runs the measurements.
int main(int argc, char** argv) {
    try {
        if (argc >= 4 && std::string(argv[1]) == "medir") return hijo(argc, argv);
        const auto inicio = std::chrono::steady_clock::now();
        std::vector<int> escalas;
        int repeticiones = 3;
        bool formas = true;
        for (int i = 1; i < argc; ++i) {
            const std::string argumento = argv[i];
            // "--repeticiones" as the last argument has no value, so it falls through to stoi
            // below, which throws.
            if (argumento == "--repeticiones" && i + 1 < argc) {
                repeticiones = std::stoi(argv[++i]);
            } else if (argumento == "--sin-formas") {
                formas = false;
            } else {
                // Any other argument must be a number; stoi throws on text such as "--x", and the
                // catch ends the program with 1.
                escalas.push_back(std::stoi(argumento));
            }
        }
        if (escalas.empty()) escalas = {1, 10, 100};
        if (repeticiones < 1) throw std::runtime_error("--repeticiones necesita 1 o más");

        // Resolving /proc/self/exe gives the path to run this program again as a child and to find
        // suelo beside it.
        const fs::path programa = fs::read_symlink("/proc/self/exe");
        const Programas programas{programa.string(), (programa.parent_path() / "suelo").string()};
        std::vector<Resultado> porEscala;
        for (const int escala : escalas) {
            porEscala.push_back(medirEscala(programas, escala, repeticiones));
        }
        std::vector<Resultado> porForma;
        // With --sin-formas the loop never runs and porForma stays empty.
        for (std::size_t i = 0; formas && i < kFormas.size(); ++i) {
            porForma.push_back(medirForma(programas, i, repeticiones));
        }

        // Everything is printed only after all the measurements, so the progress lines on stderr
        // come before any table.
        imprimirEjecucion("Exportar: documento -> ocho tablas", "escala", porEscala,
                          &Resultado::exportar, &Resultado::limiteExportar);
        imprimirEjecucion("Importar: SOLUC y tablas -> documento de resultado", "escala", porEscala,
                          &Resultado::importar, &Resultado::limiteImportar);
        imprimirCrecimiento(escalas, porEscala);
        if (formas) {
            imprimirEjecucion("Exportar, formas del documento", "forma", porForma,
                              &Resultado::exportar, &Resultado::limiteExportar);
            imprimirEjecucion("Importar, formas del documento", "forma", porForma,
                              &Resultado::importar, &Resultado::limiteImportar);
        }
        // Wall-clock time of the whole table, including the preparations.
        const std::chrono::duration<double> total = std::chrono::steady_clock::now() - inicio;
        imprimirPie(repeticiones, total.count());
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
}
