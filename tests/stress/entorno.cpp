/*
 * Builds the fixtures the stress tests share from the examples folder under TOA_SOURCE_DIR. These
 * are the example school's exchange document, its timetable read from CSV into a SOLUC table, a
 * table's exact DBF bytes written to memory, and a well-formed exchange document with no lists.
 * Tests compare folder contents against bytesDe of a table, so the bytes come from the same
 * writeDbf the program uses.
 */
#include "tests/stress/entorno.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/ansi.h"
#include "tables/dbase_file.h"
#include "tables/definitions.h"

namespace toa::stress {

namespace fs = std::filesystem;

fs::path ejemplo() {
    return fs::path(TOA_SOURCE_DIR) / "examples" / "centro.xml";
}

// The first CSV line names the columns; every later line becomes one appended record, with each
// value converted from UTF-8 to ANSI before it is stored.
tables::Table solucEjemplo() {
    std::ifstream csv(fs::path(TOA_SOURCE_DIR) / "examples" / "soluc.csv");
    std::vector<std::string> columnas;
    tables::Table soluc(tables::SOLUC);
    std::string linea;
    while (std::getline(csv, linea)) {
        std::vector<std::string> valores;
        std::stringstream partes(linea);
        // Values split on bare commas with no quoting, and a trailing comma yields no empty value:
        // "a,b," gives two values.
        for (std::string valor; std::getline(partes, valor, ',');) valores.push_back(valor);
        if (columnas.empty()) {
            columnas = valores;
            continue;
        }
        const std::size_t fila = soluc.append();
        // Values beyond the header's column count are ignored, and columns a short line lacks keep
        // the record's initial contents.
        for (std::size_t i = 0; i < valores.size() && i < columnas.size(); ++i) {
            soluc.setString(fila, soluc.fieldIndex(columnas[i]), ansiFromUtf8(valores[i]));
        }
    }
    // A missing file and a header-only file both reach here with zero records.
    if (soluc.recordCount() == 0) throw std::runtime_error("examples/soluc.csv sin filas");
    return soluc;
}

std::string bytesDe(const tables::Table& tabla) {
    std::ostringstream bytes;
    tables::writeDbf(tabla, bytes);
    return bytes.str();
}

std::string documentoVacio() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SERVICIO><SALIDAS></SALIDAS></SERVICIO>\n";
}

}  // namespace toa::stress
