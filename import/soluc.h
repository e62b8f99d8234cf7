#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/indice_filas.h"
#include "import/lecturas_repetidas.h"
#include "import/resolucion.h"
#include "tables/dbase_table.h"

namespace toa::importar {

// The timetable SOLUC, its rows grouped by teacher code once: what a filter "PROF= 'x'" would let
// through, per teacher, in record order. Each row links to the next of its teacher, so that the
// grouping costs a number per row.
class Soluc {
  public:
    // A SOLUC without one of the fields the import reads raises an Error naming it.
    explicit Soluc(const tables::Table& soluc);

    // The rows whose PROF equals `prof` exactly, in record order.
    std::vector<std::size_t> filasDe(std::string_view prof) const;
    // A row whose DIA as an integer is 0 (a blank DIA reads as 0) is no timetabled session.
    bool esSesion(std::size_t fila) const;
    FilaSoluc fila(std::size_t fila) const;
    // Bring the row toward the processor, ahead of its reading.
    void anticipar(std::size_t fila) const;
    // Every teacher code of SOLUC, as the first row that has it, in record order.
    const std::vector<std::size_t>& profesores() const { return primeras_; }
    std::string prof(std::size_t fila) const { return soluc_.asString(fila, prof_); }

  private:
    static constexpr std::uint32_t kNinguna = UINT32_MAX;

    const tables::Table& soluc_;
    std::size_t asig_;
    std::size_t codgrupo_;
    std::size_t tarea_;
    std::size_t aula_;
    LecturasRepetidas dias_;
    LecturasRepetidas horas_;
    std::size_t prof_;
    IndiceFilas porProfesor_;
    std::vector<std::size_t> primeras_;
    // The next row of the same teacher, kNinguna after the last.
    std::vector<std::uint32_t> siguiente_;
};

}  // namespace toa::importar
