#include "import/import_run.h"

#include <array>
#include <string>
#include <utility>

#include "exchange/exchange_document.h"
#include "exchange/names.h"
#include "import/bloque_resultado.h"
#include "import/soluc.h"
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

std::string numerada(std::string_view entrada, std::size_t numero) {
    return std::string(entrada) + std::to_string(numero);
}

// One entry per teacher, with one entry per timetabled session; returns the sessions written.
std::size_t escribirProfesores(xml::ElementWriter& bloque, const Table& proft, const Soluc& soluc,
                               const Resolucion& resolucion) {
    const std::size_t xEmpleado = proft.fieldIndex("X_EMPLEADO");
    const std::size_t fTomapos = proft.fieldIndex("F_TOMAPOS");
    const std::size_t abrev = proft.fieldIndex("ABREV");
    std::size_t sesiones = 0;
    for (std::size_t profesor = 0; profesor < proft.recordCount(); ++profesor) {
        abrirEntrada(bloque, numerada(exchange::kEntradaProfesor, profesor + 1));
        escribirItem(bloque, exchange::kXEmpleado, proft.asString(profesor, xEmpleado));
        escribirItem(bloque, exchange::kFTomapos, proft.asString(profesor, fTomapos));

        // Numbered without gaps: a row that is no session takes no number.
        std::size_t sesion = 0;
        for (const std::size_t fila : soluc.filasDe(proft.asString(profesor, abrev))) {
            if (!soluc.esSesion(fila)) continue;
            abrirEntrada(bloque, numerada(exchange::kEntradaSesion, ++sesion));
            escribirSesion(bloque, resolucion.resolver(soluc.fila(fila)));
            bloque.close();
        }
        bloque.close();
        sesiones += sesion;
    }
    return sesiones;
}

}  // namespace

ResultadoImportacion buildImportResult(xml::Document documento, std::string_view nombre) {
    const xml::Node salidas = exchange::listsElement(documento, nombre);
    xml::Node raiz = documento.documentElement();
    raiz.removeChild(salidas);
    raiz.appendChild(documento.createElement(exchange::kSalidas));
    const xml::Node bloque = raiz.selectSingleNode(exchange::kSalidas);
    return {std::move(documento), bloque};
}

ImportSummary writeImportResult(ResultadoImportacion& resultado, const TablasLeidas& tablas,
                                const DestinoResultado& destino) {
    const Soluc soluc(tablas.SOLUC);
    const Resolucion resolucion(tablas.busqueda);
    ImportSummary resumen;
    resumen.profesores = tablas.PROFT.recordCount();
    const auto escribirBloque = [&](xml::ElementWriter& bloque) {
        escribirEstado(bloque, resumen.profesores);
        resumen.sesiones = escribirProfesores(bloque, tablas.PROFT, soluc, resolucion);
    };
    if (const ArchivoResultado* archivo = std::get_if<ArchivoResultado>(&destino)) {
        resultado.documento.saveAppending(archivo->ruta, resultado.bloque, escribirBloque,
                                          archivo->permisosDe);
        resumen.resultado = archivo->ruta;
    } else {
        *std::get<std::string*>(destino) =
            resultado.documento.serializeAppending(resultado.bloque, escribirBloque);
    }
    return resumen;
}

ImportSummary runImport(const std::string& archivoXML) {
    const fs::path origen = userPath(archivoXML);
    const ArchivoResultado destino{.ruta = userPath(nombreResultado(archivoXML)),
                                   .permisosDe = origen};
    // The block is written into the result file as the tables are read, so they stay open until
    // the file is complete.
    const tables::HeldTablesFolder carpeta;
    const TablasImportacion tablas(carpeta.path());
    xml::Document documento;
    // The input lists under SALIDAS are removed from the result: they are never held.
    documento.load(origen, {.mode = xml::ParseOptions::DroppingChild,
                            .element = std::string(exchange::kSalidas)});
    ResultadoImportacion resultado = buildImportResult(std::move(documento), origen.string());
    return writeImportResult(resultado, tablas.leidas(), destino);
}

}  // namespace toa::importar
