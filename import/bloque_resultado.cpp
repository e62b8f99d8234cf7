#include "import/bloque_resultado.h"

#include "exchange/names.h"
#include "platform/ansi.h"

namespace toa::importar {

void abrirEntrada(xml::ElementWriter& bloque, std::string_view seq) {
    bloque.open(exchange::kListasal, exchange::kSeq, seq);
}

void escribirItem(xml::ElementWriter& bloque, std::string_view dato, std::string_view textoAnsi) {
    bloque.leaf(exchange::kSalida, exchange::kDato, dato, utf8FromAnsi(textoAnsi));
}

}  // namespace toa::importar
