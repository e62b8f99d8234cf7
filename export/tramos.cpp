/*
 * Turns the exchange document's intervals into DIASHORAST, with seven rows per interval, one for
 * each day. porOrden first sorts the intervals by their ORDEN text into forty lists, reporting
 * items without a dato and orders it cannot place. CrearTramos then walks the lists from order 1
 * up and numbers each interval whose INICIO and FIN both give minutes. Times are padded by
 * horaTramo before minutosDelDia reads them, and the row's MINUTOS is their difference.
 */
#include "export/tramos.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "exchange/exchange_document.h"
#include "export/fila.h"
#include "export/numero_item.h"
#include "export/pasos.h"
#include "platform/ansi.h"
#include "platform/conversion.h"
#include "tables/definitions.h"

namespace toa::exportar {
namespace {

constexpr int kOrdenes = 40;
constexpr int kDias = 7;

// Identifies an interval in findings by its list, document line, codigoArdel and name.
EntradaDocumento entradaDe(const exchange::Interval& intervalo) {
    return {std::string(exchange::kIntervalos), intervalo.place.line, intervalo.codigoArdel,
            intervalo.nombre};
}

// Characters from `desde` on, as many as there are up to `cuantos`.
std::string_view pieza(std::string_view texto, std::size_t desde, std::size_t cuantos) {
    // Clamping the start keeps substr from throwing when the text is short: pieza("9", 3, 2) gives
    // "".
    return texto.substr(std::min(desde, texto.size()), cuantos);
}

// The intervals of each order number "1" to "40", in document order; any other order text
// (a leading zero, out of range, not a number, missing) places no interval.
std::array<std::vector<const exchange::Interval*>, kOrdenes> porOrden(
    const std::vector<exchange::Interval>& intervalos, HallazgosExportacion& hallazgos) {
    // Matching is on the exact text, so "01", " 1" or "41" find nothing; "1" maps to index 0 and
    // "40" to 39.
    std::unordered_map<std::string, int> ordenes;
    for (int k = 1; k <= kOrdenes; ++k) ordenes.emplace(std::to_string(k), k - 1);
    std::array<std::vector<const exchange::Interval*>, kOrdenes> lista;
    for (const exchange::Interval& intervalo : intervalos) {
        for (const std::size_t sinDato : intervalo.itemsWithoutDato) {
            // Once reune() is false, no further missing-dato item of this interval is noted.
            if (!hallazgos.reune()) break;
            hallazgos.omitida(entradaDe(intervalo), "su elemento " + std::to_string(sinDato) +
                                                        " no tiene atributo dato y no se lee");
        }
        if (const auto orden = ordenes.find(intervalo.orden); orden != ordenes.end()) {
            // These are pointers into `intervalos`, which must outlive the returned lists. Pushing
            // in loop order keeps document order within each order number.
            lista[static_cast<std::size_t>(orden->second)].push_back(&intervalo);
        } else if (hallazgos.reune()) {
            hallazgos.omitida(entradaDe(intervalo), intervalo.orden.empty()
                                                        ? std::string("no tiene ORDEN")
                                                        : "su ORDEN «" +
                                                              utf8FromAnsi(intervalo.orden) +
                                                              "» no es un número del 1 al 40");
        }
    }
    return lista;
}

}  // namespace

std::string horaTramo(std::string_view hora) {
    // A time shorter than five characters gets one leading zero: "9:30" becomes "09:30", while
    // "10:15" stays as it is.
    return hora.size() < 5 ? std::string("0").append(hora) : std::string(hora);
}

int minutosDelDia(std::string_view hora) {
    // Hours come from characters 0–1 and minutes from characters 3–4 of the padded form: "09:30"
    // gives 9*60+30 = 570.
    return decimalInteger(pieza(hora, 0, 2)) * 60 + decimalInteger(pieza(hora, 3, 2));
}

tables::Table CrearTramos(const std::vector<exchange::Interval>& intervalos,
                          HallazgosExportacion& hallazgos) {
    tables::Table DIASHORAST(tables::DIASHORAST);
    DIASHORAST.reserve(intervalos.size() * kDias);
    const auto campo = [&](std::string_view nombre) { return DIASHORAST.fieldIndex(nombre); };
    const std::size_t diho = campo("DIHO"), diaCampo = campo("DIA"), horaCampo = campo("HORA"),
                      textoHor = campo("TEXTOHOR"), codDiho = campo("CODDIHO"),
                      horaDesde = campo("HORADESDE"), horaHasta = campo("HORAHASTA"),
                      minutosCampo = campo("MINUTOS");
    // Slots are numbered by order number, then document order, without gaps.
    int tramo = 1;
    for (const auto& delOrden : porOrden(intervalos, hallazgos)) {
        for (const exchange::Interval* intervalo : delOrden) {
            // All seven days of an interval carry the same times and minutes.
            const std::string desde = horaTramo(intervalo->inicio);
            const std::string hasta = horaTramo(intervalo->fin);
            const auto minutosDe = [&](std::string_view dato, const std::string& hora) {
                return numeroDeItem([&] { return entradaDe(*intervalo); }, intervalo->place, dato,
                                    [&] { return minutosDelDia(hora); }, hallazgos);
            };
            const std::optional<int> inicio = minutosDe("INICIO", desde);
            const std::optional<int> fin = minutosDe("FIN", hasta);
            // An interval without both times makes no rows and takes no slot number, so the
            // numbering has no gaps.
            if (!inicio || !fin) continue;
            // From 09:30 to 10:25 this gives 625 - 570, so MINUTOS is "55".
            const std::string minutos = std::to_string(*fin - *inicio);
            const std::string hora = std::to_string(tramo);
            for (int dia = 1; dia <= kDias; ++dia) {
                const std::string diaTexto = std::to_string(dia);
                // DIHO comes from tables::claveDiho applied to the day text and the slot number.
                Fila(DIASHORAST)
                    .texto(diho, tables::claveDiho(diaTexto, tramo))
                    .texto(diaCampo, diaTexto)
                    .texto(horaCampo, hora)
                    .texto(textoHor, intervalo->nombre)
                    .texto(codDiho, intervalo->codigoArdel)
                    .texto(horaDesde, desde)
                    .texto(horaHasta, hasta)
                    .texto(minutosCampo, minutos);
            }
            ++tramo;
        }
    }
    return DIASHORAST;
}

}  // namespace toa::exportar
