#include "prueba.h"

#include "platform/error.h"
#include "platform/paths.h"
#include "tables/table_files.h"

namespace toa::importar::prueba {

bool tablasLibres() {
    const std::filesystem::path carpeta = tablesFolder();
    for (const std::string tabla : {"SOLUC", "GRUPOST", "CURSOST", "PROFT", "AULAT", "ASIGNOMT",
                                    "ASIGNOMT2", "DIASHORAST", "ASIGT"}) {
        const std::filesystem::path archivo = entryNamed(carpeta, tabla + ".DBF");
        if (!std::filesystem::is_regular_file(archivo)) continue;
        try {
            const tables::HeldFile libre(archivo, tabla);
        } catch (const Error&) {
            return false;
        }
    }
    return true;
}

tables::Table tabla(const tables::TableDef& def, const std::vector<Fila>& filas) {
    tables::Table resultado(def);
    for (const Fila& fila : filas) {
        const std::size_t numero = resultado.append();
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

std::string esquema(xml::Node elemento) {
    if (elemento.name() == "salida") return elemento.text();
    std::string linea =
        elemento.name() == "listasal" ? elemento.attribute("seq").value_or("?") : elemento.name();
    linea += '(';
    bool primero = true;
    for (const xml::Node hijo : elemento.selectNodes("*")) {
        if (!primero) linea += ',';
        linea += esquema(hijo);
        primero = false;
    }
    return linea + ')';
}

}  // namespace toa::importar::prueba
