#include "import/import_run.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <sstream>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "exchange/names.h"
#include "exchange/result_document.h"
#include "import/bloque_resultado.h"
#include "import/indice_filas.h"
#include "import/soluc.h"
#include "platform/atomic_file.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "tables/held_tables_folder.h"
#include "tables/table_component.h"

namespace toa::importar {
namespace {

namespace fs = std::filesystem;
using tables::Table;
using tables::TableComponent;

// The nine table components of the window, opened for exclusive use in this order for one run
// and closed in the same order when it ends, however it ends, so that the timetabling program,
// and the next run, can have them again.
class TablasImportacion {
  public:
    explicit TablasImportacion(const fs::path& carpeta)
        : wwTableSoluc(carpeta, "SOLUC"),
          wwTableGrupos(carpeta, "GRUPOST"),
          wwTableCursos(carpeta, "CURSOST"),
          wwTableProfesor(carpeta, "PROFT"),
          wwTableAulas(carpeta, "AULAT"),
          wwTableNomAsg(carpeta, "ASIGNOMT"),
          wwTableNOMASG2(carpeta, "ASIGNOMT2"),
          wwTableTramos(carpeta, "DIASHORAST"),
          wwTableAsig(carpeta, "ASIGT") {
        // When one fails to open, those opened before it close as the members are destroyed.
        for (TableComponent* tabla : enOrden()) tabla->open();
    }
    ~TablasImportacion() {
        for (TableComponent* tabla : enOrden()) tabla->close();
    }
    TablasImportacion(const TablasImportacion&) = delete;
    TablasImportacion& operator=(const TablasImportacion&) = delete;

    TablasLeidas leidas() const {
        return {.PROFT = wwTableProfesor.table(),
                .SOLUC = wwTableSoluc.table(),
                .busqueda = {
                    .asigt = wwTableAsig.table(),
                    .asignomt = wwTableNomAsg.table(),
                    .grupost = wwTableGrupos.table(),
                    .asignomt2 = wwTableNOMASG2.table(),
                    .diashorast = wwTableTramos.table(),
                    .aulat = wwTableAulas.table(),
                }};
    }

  private:
    std::array<TableComponent*, 9> enOrden() {
        return {&wwTableSoluc,  &wwTableGrupos,  &wwTableCursos, &wwTableProfesor, &wwTableAulas,
                &wwTableNomAsg, &wwTableNOMASG2, &wwTableTramos, &wwTableAsig};
    }

    TableComponent wwTableSoluc;
    TableComponent wwTableGrupos;
    // Never read: held so that the timetabling program cannot change CURSOST during the run.
    TableComponent wwTableCursos;
    TableComponent wwTableProfesor;
    TableComponent wwTableAulas;
    TableComponent wwTableNomAsg;
    TableComponent wwTableNOMASG2;
    TableComponent wwTableTramos;
    TableComponent wwTableAsig;
};

void escribirEstado(xml::ElementWriter& bloque, std::size_t profesores) {
    bloque.open(exchange::kError);
    escribirItem(bloque, exchange::kCnError, "0");
    escribirItem(bloque, exchange::kTeError, "Servicio finalizado Correctamente");
    escribirItem(bloque, exchange::kRegistrosRecuperados, std::to_string(profesores));
    bloque.close();
}

// A teacher's rows are read this many at a time, and their lookups started together.
constexpr std::size_t kLote = 32;

// A row of the batch, read ahead of its turn, with its lookups' keys; none when it did not read.
struct Lectura {
    std::optional<FilaSoluc> fila;
    Resolucion::Claves claves;
};

// One entry per teacher, with one entry per timetabled session; returns the sessions written.
// What the block meets goes to `hallazgos` when given, but for the rows that are no session,
// which go to `noSesiones` by their index: many in a large SOLUC, they are noted whole once the
// lookups are let go (anotarNoSesiones).
std::size_t escribirProfesores(xml::ElementWriter& bloque, const Table& proft, const Soluc& soluc,
                               const Resolucion& resolucion, HallazgosImportacion* hallazgos,
                               std::vector<std::size_t>& noSesiones, ColectorHorario* horario) {
    const std::size_t xEmpleado = proft.fieldIndex("X_EMPLEADO");
    const std::size_t fTomapos = proft.fieldIndex("F_TOMAPOS");
    const std::size_t abrev = proft.fieldIndex("ABREV");
    const Item xEmpleadoItem = formaItem(bloque, exchange::kXEmpleado);
    const Item fTomaposItem = formaItem(bloque, exchange::kFTomapos);
    const ItemsSesion items(bloque);
    std::size_t sesiones = 0;
    // In place for the whole run: the keys view the rows they were made of.
    std::vector<Lectura> lecturas(kLote);
    for (std::size_t profesor = 0; profesor < proft.recordCount(); ++profesor) {
        abrirEntrada(bloque, exchange::kEntradaProfesor, profesor + 1);
        escribirItem(bloque, xEmpleadoItem, proft.asString(profesor, xEmpleado));
        escribirItem(bloque, fTomaposItem, proft.asString(profesor, fTomapos));
        if (horario) horario->profesor(profesor);

        // Numbered without gaps: a row that is no session takes no number.
        std::size_t sesion = 0;
        const std::string prof = proft.asString(profesor, abrev);
        const std::vector<std::size_t> filas = soluc.filasDe(prof);
        for (std::size_t n = 0; n < std::min(kLote, filas.size()); ++n) soluc.anticipar(filas[n]);
        for (std::size_t desde = 0; desde < filas.size(); desde += kLote) {
            const std::span<const std::size_t> lote(filas.data() + desde,
                                                    std::min(kLote, filas.size() - desde));
            // Read ahead of their turn, so that their waits on memory overlap. A row that does
            // not read is read again in its turn, where its error belongs.
            for (std::size_t n = 0; n < lote.size(); ++n) {
                Lectura& lectura = lecturas[n];
                try {
                    lectura.fila = soluc.fila(lote[n]);
                    Resolucion::preparar(*lectura.fila, lectura.claves);
                    resolucion.anticipar(lectura.claves);
                } catch (const Error&) {
                    lectura.fila.reset();
                }
            }
            for (std::size_t n = 0; n < lote.size(); ++n) {
                if (lecturas[n].fila) resolucion.anticiparFilas(lecturas[n].claves);
            }
            // The next batch's records come while this one is written.
            for (std::size_t n = desde + kLote; n < std::min(desde + 2 * kLote, filas.size()); ++n)
                soluc.anticipar(filas[n]);
            for (std::size_t n = 0; n < lote.size(); ++n) {
                const std::size_t fila = lote[n];
                Lectura& lectura = lecturas[n];
                const bool esSesion = soluc.esSesion(fila);
                if (!lectura.fila) {
                    lectura.fila = soluc.fila(fila);
                    Resolucion::preparar(*lectura.fila, lectura.claves);
                }
                const FilaSoluc& leida = *lectura.fila;
                if (!esSesion) {
                    if (hallazgos) noSesiones.push_back(fila);
                    continue;
                }
                abrirEntrada(bloque, exchange::kEntradaSesion, ++sesion);
                std::vector<std::string> sinCoincidencia;
                FilasHalladas halladas;
                escribirSesion(bloque, items,
                               resolucion.resolver(leida, lectura.claves,
                                                   hallazgos ? &sinCoincidencia : nullptr,
                                                   horario ? &halladas : nullptr));
                if (horario) horario->sesion(fila + 1, leida, halladas);
                if (!sinCoincidencia.empty()) {
                    hallazgos->sinCoincidencia.push_back(
                        {{fila + 1, prof, leida}, std::move(sinCoincidencia)});
                }
                bloque.close();
            }
        }
        bloque.close();
        sesiones += sesion;
    }
    return sesiones;
}

// The rows escribirProfesores left out for being no session, in its order.
void anotarNoSesiones(const Soluc& soluc, const std::vector<std::size_t>& noSesiones,
                      HallazgosImportacion& hallazgos) {
    for (const std::size_t fila : noSesiones) {
        hallazgos.omitidas.push_back(
            {{fila + 1, soluc.prof(fila), soluc.fila(fila)}, "DIA es 0: no es una sesión"});
    }
}

// The rows of teachers PROFT does not hold, which no teacher's entry takes, in record order.
void anotarDesconocidos(const Table& proft, const Soluc& soluc, HallazgosImportacion& hallazgos) {
    IndiceFilas conocidos(proft, proft.fieldIndex("ABREV"));
    for (std::size_t profesor = 0; profesor < proft.recordCount(); ++profesor) {
        conocidos.anadir(profesor);
    }
    for (const std::size_t primera : soluc.profesores()) {
        const std::string prof = soluc.prof(primera);
        if (conocidos.buscar(prof)) continue;
        hallazgos.profesoresDesconocidos.push_back(prof);
        for (const std::size_t fila : soluc.filasDe(prof)) {
            hallazgos.omitidas.push_back(
                {{fila + 1, prof, soluc.fila(fila)}, "su profesor no está en PROFT"});
        }
    }
}

// Keeps nothing of what is written into it.
class Descarte : public std::streambuf {
  protected:
    int_type overflow(int_type c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

ImportSummary writeImportResult(const xml::Source& documento, const TablasLeidas& tablas,
                                const DestinoResultado& destino, HallazgosImportacion* hallazgos,
                                HorarioImportacion* horario) {
    const Soluc soluc(tablas.SOLUC);
    std::optional<Resolucion> resolucion(std::in_place, tablas.busqueda);
    std::vector<std::size_t> noSesiones;
    std::optional<ColectorHorario> colector;
    ImportSummary resumen;
    resumen.profesores = tablas.PROFT.recordCount();
    HallazgosImportacion propios;
    HallazgosImportacion& anotados = hallazgos ? *hallazgos : propios;
    const auto escribirBloque = [&](xml::ElementWriter& bloque) {
        // Written anew if the destination writes the block twice.
        anotados = HallazgosImportacion{};
        noSesiones.clear();
        if (horario) colector.emplace(tablas.PROFT, tablas.busqueda, *horario);
        escribirEstado(bloque, resumen.profesores);
        resumen.sesiones = escribirProfesores(bloque, tablas.PROFT, soluc, *resolucion,
                                              hallazgos ? &anotados : nullptr, noSesiones,
                                              colector ? &*colector : nullptr);
    };
    const auto escribir = [&](std::ostream& salida) {
        exchange::writeResultDocument(documento, salida, escribirBloque);
    };
    if (const ArchivoResultado* archivo = std::get_if<ArchivoResultado>(&destino)) {
        writeFileAtomically(archivo->ruta, escribir, archivo->permisosDe);
        resumen.resultado = archivo->ruta;
    } else if (std::string* const* texto = std::get_if<std::string*>(&destino)) {
        std::ostringstream salida;
        escribir(salida);
        // A string stream fails only when it finds no memory to grow.
        if (!salida) throw Error("No hay memoria suficiente para escribir el documento XML");
        **texto = std::move(salida).str();
    } else {
        escribir(*std::get<std::ostream*>(destino));
    }
    resolucion.reset();
    anotarNoSesiones(soluc, noSesiones, anotados);
    anotarDesconocidos(tablas.PROFT, soluc, anotados);
    anotados.profesores = resumen.profesores;
    anotados.sesiones = resumen.sesiones;
    return resumen;
}

namespace {

// The run up to its block, on the tables of `carpeta`; the block goes to `destino`.
ImportSummary importarEn(const fs::path& origen, const fs::path& carpeta,
                         const DestinoResultado& destino, HallazgosImportacion* hallazgos,
                         HorarioImportacion* horario = nullptr) {
    // The block is written into the result file as the tables are read, so they stay open until
    // the file is complete.
    const TablasImportacion tablas(carpeta);
    return writeImportResult(origen, tablas.leidas(), destino, hallazgos, horario);
}

}  // namespace

ImportSummary runImport(const std::string& archivoXML, HallazgosImportacion* hallazgos) {
    const fs::path origen = userPath(archivoXML);
    const tables::HeldTablesFolder carpeta;
    return importarEn(
        origen, carpeta.path(),
        ArchivoResultado{.ruta = userPath(nombreResultado(archivoXML)), .permisosDe = origen},
        hallazgos);
}

// Neither holds C:\XTEMP nor recovers a killed run's journal: a check writes nothing, and reads
// the tables as they stand.
HallazgosImportacion comprobarImportacion(const std::string& archivoXML,
                                          HorarioImportacion* horario) {
    HallazgosImportacion hallazgos;
    Descarte descarte;
    std::ostream nada(&descarte);
    importarEn(userPath(archivoXML), tablesFolder(), &nada, &hallazgos, horario);
    return hallazgos;
}

}  // namespace toa::importar
