/*
 * Prints a text table in aligned columns and formats its numbers and yes/no cells; imprimir
 * measures every row's cells first, then pads each to its column's widest.
 */
#include "bench/tabla_texto.h"

#include <algorithm>
#include <cstdio>

namespace toa::bench {
namespace {

// UTF-8 characters: every byte but the continuation bytes starts one.
std::size_t caracteres(const std::string& texto) {
    // A continuation byte matches 10xxxxxx; "≤" takes three bytes but counts as one character.
    return static_cast<std::size_t>(std::count_if(texto.begin(), texto.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

}  // namespace

void TablaTexto::imprimir() const {
    std::vector<std::size_t> anchos;
    for (const auto& celdas : filas_) {
        // Rows may differ in length, so the widths grow to the longest row.
        anchos.resize(std::max(anchos.size(), celdas.size()));
        for (std::size_t i = 0; i < celdas.size(); ++i) {
            anchos[i] = std::max(anchos[i], caracteres(celdas[i]));
        }
    }
    for (const auto& celdas : filas_) {
        std::string linea;
        for (std::size_t i = 0; i < celdas.size(); ++i) {
            // The first column is padded after its text (left-aligned), the rest before it
            // (right-aligned).
            const std::string relleno(anchos[i] - caracteres(celdas[i]), ' ');
            if (i > 0) linea += "  ";
            linea += i == 0 ? celdas[i] + relleno : relleno + celdas[i];
        }
        std::printf("%s\n", linea.c_str());
    }
}

std::string numero(double valor, int decimales) {
    char texto[64];
    // The 64-byte buffer is enough for the table's values.
    std::snprintf(texto, sizeof texto, "%.*f", decimales, valor);
    return texto;
}

std::string cumple(bool cumplido) {
    return cumplido ? "sí" : "NO";
}

}  // namespace toa::bench
