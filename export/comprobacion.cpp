/*
 * Compares the tables an export would write with those already in the tables folder, without
 * writing anything. comprobarExportacion reads the document's lists, builds every export table
 * with its data errors noted, then for eight tables reads the current DBF if there is one.
 * comparar groups both sides' rows by the table's key field, or by the whole row, through
 * porClave, pairs rows of equal key in record order and counts rows added, removed and changed.
 */
#include "export/comprobacion.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <unordered_map>

#include "exchange/exchange_lists.h"
#include "export/export_run.h"
#include "platform/paths.h"
#include "tables/dbase_file.h"

namespace toa::exportar {
namespace {

namespace fs = std::filesystem;
using Fila = std::vector<std::string>;

// The field that tells a table's rows apart; none where the whole row does.
std::optional<std::string_view> campoClave(std::string_view tabla) {
    // Tables not listed, such as ASIGNOMT2 and ASIGT, are keyed by the whole row.
    static const std::map<std::string_view, std::string_view> claves{
        {"ASIGNOMT", "COD"},  {"PROFT", "ABREV"},   {"AULAT", "ABREV"},
        {"CURSOST", "CLAVE"}, {"GRUPOST", "ABREV"}, {"DIASHORAST", "DIHO"}};
    const auto clave = claves.find(tabla);
    if (clave == claves.end()) return std::nullopt;
    return clave->second;
}

// The rows under their keys, in record order, read back as the engine gives them, field by field
// of the new table: a field the old table lacks reads empty.
std::unordered_map<std::string, std::vector<Fila>> porClave(const tables::Table& tabla,
                                                            const tables::Table& modelo) {
    // Each field of the model is matched by name to its position in `tabla`, so an old table whose
    // fields differ in order still lines up field by field.
    std::vector<std::optional<std::size_t>> campos;
    for (const tables::Field& campo : modelo.fields()) {
        const auto& suyos = tabla.fields();
        const auto igual = std::find_if(suyos.begin(), suyos.end(), [&](const tables::Field& f) {
            return f.name == campo.name;
        });
        campos.push_back(igual == suyos.end()
                             ? std::nullopt
                             : std::optional(static_cast<std::size_t>(igual - suyos.begin())));
    }
    const std::optional<std::string_view> clave = campoClave(modelo.name());
    constexpr std::size_t kFilaEntera = static_cast<std::size_t>(-1);
    // The key's position is taken from the model, since every row is built in the model's field
    // order.
    const std::size_t posClave = clave ? modelo.fieldIndex(*clave) : kFilaEntera;
    std::unordered_map<std::string, std::vector<Fila>> filas;
    for (std::size_t r = 0; r < tabla.recordCount(); ++r) {
        Fila fila;
        for (const auto& campo : campos) fila.push_back(campo ? tabla.asString(r, *campo) : "");
        std::string llave;
        if (posClave != kFilaEntera) {
            llave = fila[posClave];
        } else {
            // A separator follows each value, so the rows ("AB", "C") and ("A", "BC") give
            // different keys.
            for (const std::string& valor : fila) llave += valor + '\x1f';
        }
        filas[llave].push_back(std::move(fila));
    }
    return filas;
}

CambiosTabla comparar(const std::optional<tables::Table>& ahora, const tables::Table& despues) {
    CambiosTabla cambios{.tabla = despues.name(),
                         .existe = ahora.has_value(),
                         .filasAhora = ahora ? ahora->recordCount() : 0,
                         .filasDespues = despues.recordCount()};
    // The new table is read through itself as the model, so both sides have the same fields.
    const auto nuevas = porClave(despues, despues);
    const auto viejas =
        ahora ? porClave(*ahora, despues) : std::unordered_map<std::string, std::vector<Fila>>{};
    // Rows of equal keys pair in record order.
    for (const auto& [llave, filas] : nuevas) {
        const auto vieja = viejas.find(llave);
        const std::size_t antes = vieja == viejas.end() ? 0 : vieja->second.size();
        const std::size_t pares = std::min(antes, filas.size());
        // For a key with 3 new rows and 2 old ones: 2 pairs are compared, 1 row is added and none
        // is removed.
        for (std::size_t i = 0; i < pares; ++i) {
            if (filas[i] != vieja->second[i]) ++cambios.cambiadas;
        }
        cambios.anadidas += filas.size() - pares;
        cambios.quitadas += antes - pares;
    }
    // Keys found only in the old table count all their rows as removed.
    for (const auto& [llave, filas] : viejas) {
        if (!nuevas.contains(llave)) cambios.quitadas += filas.size();
    }
    return cambios;
}

std::optional<tables::Table> tablaActual(const fs::path& carpeta, const std::string& nombre) {
    const fs::path archivo = entryNamed(carpeta, nombre + ".DBF");
    // A missing table gives no rows to compare, so every row of the new one counts as added and
    // `existe` is false.
    if (!fs::is_regular_file(archivo)) return std::nullopt;
    return tables::readDbfFile(archivo);
}

}  // namespace

ComprobacionExportacion comprobarExportacion(const std::string& archivoXML) {
    ComprobacionExportacion comprobacion;
    const exchange::ExportLists listas = exchange::readExportLists(userPath(archivoXML));
    const fs::path carpeta = tablesFolder();
    const ExportTables t = buildExportTables(listas, comprobacion.hallazgos);
    for (const tables::Table* tabla : {&t.ASIGNOMT, &t.ASIGNOMT2, &t.PROFT, &t.AULAT, &t.CURSOST,
                                       &t.GRUPOST, &t.ASIGT, &t.DIASHORAST}) {
        comprobacion.tablas.push_back(comparar(tablaActual(carpeta, tabla->name()), *tabla));
    }
    return comprobacion;
}

}  // namespace toa::exportar
