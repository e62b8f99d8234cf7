/*
 * tabla builds an in-memory table from rows of field-and-value pairs. tablasLibres checks whether
 * each listed table in the tables folder can currently be held.
 */
#include "tests/support/tablas.h"

#include <filesystem>

#include "platform/error.h"
#include "platform/paths.h"
#include "tables/table_files.h"

namespace toa::prueba {

tables::Table tabla(const tables::TableDef& def, const std::vector<Fila>& filas) {
    tables::Table resultado(def);
    for (const Fila& fila : filas) {
        const std::size_t numero = resultado.append();
        // Each field is found by name. Its value is either a string or a double, and whatever is
        // not a string is read as a double.
        for (const auto& [campo, valor] : fila) {
            const std::size_t indice = resultado.fieldIndex(campo);
            if (const auto* texto = std::get_if<std::string>(&valor)) {
                resultado.setString(numero, indice, *texto);
            } else {
                resultado.setFloat(numero, indice, std::get<double>(valor));
            }
        }
    }
    return resultado;
}

bool tablasLibres() {
    const std::filesystem::path carpeta = tablesFolder();
    for (const std::string tabla : {"SOLUC", "GRUPOST", "CURSOST", "PROFT", "AULAT", "ASIGNOMT",
                                    "ASIGNOMT2", "DIASHORAST", "ASIGT"}) {
        const std::filesystem::path archivo = entryNamed(carpeta, tabla + ".DBF");
        // A table whose file is absent or not a regular file counts as free.
        if (!std::filesystem::is_regular_file(archivo)) continue;
        try {
            // The HeldFile is released at once at the end of the block; only whether taking it
            // throws Error decides the answer.
            const tables::HeldFile libre(archivo, tabla);
        } catch (const Error&) {
            return false;
        }
    }
    return true;
}

}  // namespace toa::prueba
