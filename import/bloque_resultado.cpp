/*
 * Writes the result block's entries and items through an ElementWriter. Entries are opened with a
 * seq attribute. Item texts from the tables pass through unchanged when they are all ASCII, and go
 * through utf8FromAnsi otherwise.
 */
#include "import/bloque_resultado.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "exchange/names.h"
#include "platform/ansi.h"

namespace toa::importar {

void abrirEntrada(xml::ElementWriter& bloque, std::string_view seq) {
    bloque.open(exchange::kListasal, exchange::kSeq, seq);
}

void abrirEntrada(xml::ElementWriter& bloque, std::string_view prefijo, std::size_t numero) {
    char seq[48];
    // The buffer keeps 20 bytes for the number, which is enough for the 20 digits of the largest
    // 64-bit value. Longer prefixes are joined through std::string instead.
    if (prefijo.size() > sizeof seq - 20) {
        abrirEntrada(bloque, std::string(prefijo) + std::to_string(numero));
        return;
    }
    std::copy_n(prefijo.data(), prefijo.size(), seq);
    const char* fin = std::to_chars(seq + prefijo.size(), seq + sizeof seq, numero).ptr;
    abrirEntrada(bloque, std::string_view(seq, static_cast<std::size_t>(fin - seq)));
}

namespace {

// ASCII, nearly every value of the tables, is already UTF-8.
template <class Escribir>
void enUtf8(std::string_view textoAnsi, Escribir escribir) {
    // A single byte at 0x80 or above sends the whole text through the conversion.
    const bool ascii = std::all_of(textoAnsi.begin(), textoAnsi.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        escribir(textoAnsi);
    else
        escribir(utf8FromAnsi(textoAnsi));
}

}  // namespace

void escribirItem(xml::ElementWriter& bloque, std::string_view dato, std::string_view textoAnsi) {
    enUtf8(textoAnsi, [&](std::string_view utf8) {
        bloque.leaf(exchange::kSalida, exchange::kDato, dato, utf8);
    });
}

Item formaItem(xml::ElementWriter& bloque, std::string_view dato) {
    return bloque.leafForm(exchange::kSalida, exchange::kDato, dato);
}

void escribirItem(xml::ElementWriter& bloque, Item item, std::string_view textoAnsi) {
    enUtf8(textoAnsi, [&](std::string_view utf8) { bloque.leaf(item, utf8); });
}

}  // namespace toa::importar
