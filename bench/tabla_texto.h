#pragma once
#include <string>
#include <vector>

// A table of text printed in aligned columns: the first to the left, the rest to the right,
// widths counted in characters (the headings carry accents and signs of more than one byte).
namespace toa::bench {

class TablaTexto {
  public:
    void fila(std::vector<std::string> celdas) { filas_.push_back(std::move(celdas)); }
    void imprimir() const;

  private:
    std::vector<std::vector<std::string>> filas_;
};

// `valor` with `decimales` decimals.
std::string numero(double valor, int decimales);

// "sí" when a target is met, "NO" when it is not.
std::string cumple(bool cumplido);

}  // namespace toa::bench
