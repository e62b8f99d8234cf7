/*
 * Prints a dBase table, given by bare name or by path, to `out`. It prints either as CSV with CRLF
 * line ends, or as columns separated by " | " and padded to the widest cell. The whole table is
 * first read into rows of UTF-8 strings, with a header row first, so that column widths are known
 * before anything is printed. Failures go to `err` and return 1; success returns 0.
 */
#include <algorithm>
#include <exception>
#include <filesystem>
#include <string_view>
#include <vector>

#include "cli/commands.h"
#include "platform/ansi.h"
#include "platform/paths.h"
#include "tables/dbase_file.h"

namespace toa::cli {
namespace {

namespace fs = std::filesystem;

// A name without folder or extension is a table of C:\XTEMP; anything else a file's path.
fs::path archivoDeTabla(const std::string& tabla) {
    const bool soloNombre = tabla.find_first_of("\\/:.") == std::string::npos;
    if (soloNombre) return entryNamed(tablesFolder(), tabla + ".DBF");
    return userPath(tabla);
}

std::string campoCsv(const std::string& texto) {
    // Quotes only text holding a comma, quote, CR or LF, doubling inner quotes: a"b becomes
    // "a""b".
    if (texto.find_first_of(",\"\r\n") == std::string::npos) return texto;
    std::string citado = "\"";
    for (const char c : texto) citado += c == '"' ? std::string("\"\"") : std::string(1, c);
    return citado + '"';
}

// Characters as a person counts them: UTF-8 continuation bytes take no column.
std::size_t anchura(std::string_view texto) {
    return static_cast<std::size_t>(std::count_if(texto.begin(), texto.end(), [](char c) {
        // Bytes of the form 10xxxxxx continue a character: "año" is 4 bytes but width 3.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace

int volcarCommand(const std::string& tabla, bool csv, std::ostream& out, std::ostream& err) {
    try {
        const fs::path archivo = archivoDeTabla(tabla);
        if (!fs::is_regular_file(archivo)) {
            err << "No existe la tabla " << tabla << " (" << archivo.string() << ")\n";
            return 1;
        }
        const tables::Table t = tables::readDbfFile(archivo);
        // Row 0 holds the field names, so headers count toward the column widths too.
        std::vector<std::vector<std::string>> filas(1);
        for (const tables::Field& campo : t.fields()) filas[0].push_back(campo.name);
        for (std::size_t r = 0; r < t.recordCount(); ++r) {
            auto& fila = filas.emplace_back();
            for (std::size_t c = 0; c < t.fields().size(); ++c) {
                fila.push_back(utf8FromAnsi(t.asString(r, c)));
            }
        }
        if (csv) {
            for (const auto& fila : filas) {
                for (std::size_t c = 0; c < fila.size(); ++c) {
                    out << (c ? "," : "") << campoCsv(fila[c]);
                }
                out << "\r\n";
            }
            return 0;
        }
        std::vector<std::size_t> anchos(t.fields().size(), 0);
        for (const auto& fila : filas) {
            for (std::size_t c = 0; c < fila.size(); ++c) {
                anchos[c] = std::max(anchos[c], anchura(fila[c]));
            }
        }
        for (const auto& fila : filas) {
            std::string linea;
            for (std::size_t c = 0; c < fila.size(); ++c) {
                if (c) linea += " | ";
                linea += fila[c];
                // The last column gets no padding, so lines carry no trailing spaces; the
                // subtraction cannot underflow because each width is the maximum over all rows.
                if (c + 1 < fila.size()) linea.append(anchos[c] - anchura(fila[c]), ' ');
            }
            out << linea << '\n';
        }
        return 0;
    } catch (const std::exception& fallo) {
        // Any read failure, including a malformed file, ends here with its message.
        err << fallo.what() << '\n';
        return 1;
    }
}

}  // namespace toa::cli
