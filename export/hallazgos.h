#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/exchange_document.h"
#include "export/codigo_unico.h"

// What an export run decides on its way, as the steps meet it: the codes renumbered, the entries
// left out, the subjects without groups, the data that stops the run. The command line's check,
// the run log and the tests all read this one list. Texts of the document are 8-bit text.
namespace toa::exportar {

// An entry of the document as the reports name it.
struct EntradaDocumento {
    std::string lista;  // "MATERIAS", "INTERVALOS" ...
    long linea = 0;     // where it starts in the document; 0 when not known
    std::string clave;
    std::string nombre;

    bool operator==(const EntradaDocumento&) const = default;
};

// `lista`'s entry with its key (item 0) and its name (item `nombreEn`).
EntradaDocumento entradaDe(std::string_view lista, const exchange::Entry& entrada,
                           std::size_t nombreEn = 1);

// A short code numbered because the code the entry wanted was already given.
struct CodigoRenumerado {
    EntradaDocumento entrada;
    std::string pedido;
    std::string dado;
    EntradaDocumento titular;  // the earlier entry holding the wanted code
};

struct EntradaOmitida {
    EntradaDocumento entrada;
    std::string motivo;  // UTF-8
};

// A subject whose course has no group: it gets no assignment row.
struct AsignaturaSinGrupos {
    EntradaDocumento entrada;
    std::string curso;
};

// A text that does not convert and so stops the run.
struct ErrorDeDato {
    EntradaDocumento entrada;
    std::string elemento;  // as exchange::describeItem names it: "5", "INICIO"
    std::string mensaje;   // UTF-8: the run's message, which says where the item is (numeroDeItem)
};

class HallazgosExportacion {
  public:
    // A run stops at the first data error; a check goes on to find them all.
    enum class Errores { detienen, seAnotan };
    // A run that nobody asks about keeps only its data error, which it needs to stop.
    enum class Alcance { todos, soloErrores };
    explicit HallazgosExportacion(Errores errores = Errores::detienen,
                                  Alcance alcance = Alcance::todos)
        : errores_(errores), alcance_(alcance) {}

    // Whether findings other than data errors are kept: a step need not describe one otherwise.
    bool reune() const { return alcance_ == Alcance::todos; }
    // Whether a data error leaves its entry's rows out rather than stopping the run.
    bool siguenTrasErrores() const { return errores_ == Errores::seAnotan; }

    void renumerado(EntradaDocumento entrada, std::string pedido, std::string dado,
                    EntradaDocumento titular);
    void omitida(EntradaDocumento entrada, std::string motivo);
    void sinGrupos(EntradaDocumento entrada, std::string curso);
    // True when the step goes on without the entry's rows; false when it lets the error stop
    // the run.
    bool errorDeDato(EntradaDocumento entrada, std::string elemento, std::string mensaje);

    const std::deque<CodigoRenumerado>& renumerados() const { return renumerados_; }
    const std::vector<EntradaOmitida>& omitidas() const { return omitidas_; }
    const std::vector<AsignaturaSinGrupos>& sinGrupos() const { return sinGrupos_; }
    const std::vector<ErrorDeDato>& erroresDeDato() const { return erroresDeDato_; }

  private:
    Errores errores_;
    Alcance alcance_;
    // Thousands in a large school: held in pieces, never copied whole to grow.
    std::deque<CodigoRenumerado> renumerados_;
    std::vector<EntradaOmitida> omitidas_;
    std::vector<AsignaturaSinGrupos> sinGrupos_;
    std::vector<ErrorDeDato> erroresDeDato_;
};

// The code CodigoUnico gave the entry numbered `numero` in `codigos` for `candidato`: a code other
// than its candidate was numbered, and the entry holding the candidate's code is named.
// `entradaNumero` names an entry by the number it holds its codes under.
void codigoDado(HallazgosExportacion& hallazgos, const ListaCodigos& codigos, std::size_t numero,
                std::string_view candidato, std::string_view codigo,
                const std::function<EntradaDocumento(std::size_t)>& entradaNumero);

// An entry with fewer than two items, which yields no row and takes no code.
void omitidaPorCorta(std::string_view lista, const exchange::Entry& entrada,
                     HallazgosExportacion& hallazgos);

}  // namespace toa::exportar
