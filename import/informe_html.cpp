/*
 * Builds the check's report as one HTML string. htmlComprobacion writes the head and the summary
 * counts, then lists each findings section that seccionesHallazgos gives. It then asks
 * diasMostrados once for the day columns and appends one profesorHtml section per teacher. Each
 * teacher's sessions are grouped by tramo and day into cells, which celdaHtml renders through
 * sesionHtml. Table text is 8-bit and goes through escaparAnsi; the document name and the findings
 * lines are already UTF-8 and go through escapar only.
 */
#include "import/informe_html.h"

#include <array>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "import/informe.h"
#include "platform/ansi.h"

namespace toa::importar {
namespace {

// Every text comes from the document or the tables: none may open a tag or end an attribute.
std::string escapar(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    // Byte by byte: every byte of a multibyte UTF-8 sequence is 0x80 or above, so none matches a
    // case below and each passes through unchanged.
    for (const char c : utf8) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            // Both quote marks are escaped, so the text can sit inside an attribute quoted either
            // way.
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Table fields are 8-bit text; they become UTF-8 first, as the page declares that charset.
std::string escaparAnsi(std::string_view ansi) {
    return escapar(utf8FromAnsi(ansi));
}

// Position n holds the name of day n + 1.
constexpr std::array<const char*, 7> kDias = {"Lunes",   "Martes", "Miércoles", "Jueves",
                                              "Viernes", "Sábado", "Domingo"};

// The export numbers the days from 1 (Monday); any other text is shown as it is.
std::string nombreDia(const std::string& dia) {
    for (std::size_t n = 0; n < kDias.size(); ++n) {
        // Only the exact text matches: "3" gives Miércoles at n = 2, while "03" or "3.0" match
        // nothing and fall through.
        if (dia == std::to_string(n + 1)) return kDias[n];
    }
    // An unknown day is still 8-bit table text, so it is converted; the caller escapes it.
    return utf8FromAnsi(dia);
}

bool esLaborable(const std::string& dia) {
    // Exactly one character from 1 to 5: "6", "7", "10" and an empty day are not workdays.
    return dia.size() == 1 && dia[0] >= '1' && dia[0] <= '5';
}

// The export writes all seven days of every interval; the weekend's columns appear only when a
// session falls on them.
std::vector<std::size_t> diasMostrados(const HorarioImportacion& horario) {
    // Indexed by position in horario.dias, as sesion.dia is; every such position must lie within
    // it.
    std::vector<bool> usado(horario.dias.size(), false);
    for (const ProfesorHorario& profesor : horario.profesores) {
        for (const SesionHorario& sesion : profesor.sesiones) {
            if (sesion.dia) usado[*sesion.dia] = true;
        }
    }
    std::vector<std::size_t> dias;
    // Columns keep the order of horario.dias: with days 1 to 7 and one session on 6, positions 0
    // to 5 are shown and Sunday is left out.
    for (std::size_t dia = 0; dia < horario.dias.size(); ++dia) {
        if (usado[dia] || esLaborable(horario.dias[dia])) dias.push_back(dia);
    }
    return dias;
}

std::string sesionHtml(const SesionHorario& sesion) {
    return "<div class=\"sesion\"><span class=\"asignatura\">" + escaparAnsi(sesion.asignatura) +
           "</span><span class=\"grupo\">" + escaparAnsi(sesion.grupo) +
           "</span><span class=\"aula\">" + escaparAnsi(sesion.aula) + "</span></div>";
}

// The class follows the count: none gives an empty cell, one an occupied cell, and two or more a
// clash whose warning counts them, as in "Choque: 2 sesiones a la vez" followed by both sessions.
std::string celdaHtml(const std::vector<const SesionHorario*>& sesiones) {
    if (sesiones.empty()) return "<td class=\"vacia\"></td>";
    if (sesiones.size() == 1) return "<td class=\"ocupada\">" + sesionHtml(*sesiones[0]) + "</td>";
    std::string out =
        "<td class=\"choque\"><div class=\"aviso\">Choque: " + std::to_string(sesiones.size()) +
        " sesiones a la vez</div>";
    for (const SesionHorario* sesion : sesiones) out += sesionHtml(*sesion);
    return out + "</td>";
}

std::string profesorHtml(const ProfesorHorario& profesor, const HorarioImportacion& horario,
                         const std::vector<std::size_t>& dias) {
    std::string out = "<section class=\"profesor\"><h2>" + escaparAnsi(profesor.nombre) +
                      " <span class=\"abrev\">" + escaparAnsi(profesor.abrev) + "</span></h2>\n";
    if (profesor.sesiones.empty()) return out + "<p class=\"nota\">Sin sesiones.</p></section>\n";

    // Keyed by (tramo, day), so sessions sharing a slot land in one vector and show as a clash;
    // the pointers refer into profesor.sesiones and are used only during this call.
    std::map<std::pair<std::size_t, std::size_t>, std::vector<const SesionHorario*>> celdas;
    std::vector<const SesionHorario*> sinTramo;
    for (const SesionHorario& sesion : profesor.sesiones) {
        // A session lacking its day or its tramo cannot be placed in the grid. Since the columns
        // came from every teacher's days, each placed session's day is among them.
        if (sesion.dia && sesion.tramo)
            celdas[{*sesion.tramo, *sesion.dia}].push_back(&sesion);
        else
            sinTramo.push_back(&sesion);
    }

    out += "<table class=\"horario\"><thead><tr><th class=\"tramo\">Tramo</th>";
    for (const std::size_t dia : dias)
        out += "<th>" + escapar(nombreDia(horario.dias[dia])) + "</th>";
    out += "</tr></thead><tbody>\n";
    // One row per tramo, empty or not; n is the same position that sesion.tramo holds.
    for (std::size_t n = 0; n < horario.tramos.size(); ++n) {
        const TramoHorario& tramo = horario.tramos[n];
        out += "<tr><th class=\"tramo\"><span class=\"nombre\">" + escaparAnsi(tramo.nombre) +
               "</span><span class=\"horas\">" + escaparAnsi(tramo.desde) + "–" +
               escaparAnsi(tramo.hasta) + "</span></th>";
        for (const std::size_t dia : dias) {
            // find leaves the map as it is; a slot with no entry renders as an empty cell.
            const auto celda = celdas.find({n, dia});
            out += celdaHtml(celda == celdas.end() ? std::vector<const SesionHorario*>{}
                                                   : celda->second);
        }
        out += "</tr>\n";
    }
    out += "</tbody></table>\n";
    if (!sinTramo.empty()) {
        out += "<p class=\"nota\">Sesiones sin tramo en DIASHORAST:</p><ul class=\"sin-tramo\">";
        for (const SesionHorario* sesion : sinTramo) {
            // The SOLUC record number lets a reader find the unplaced row in the table.
            out += "<li>SOLUC, registro " + std::to_string(sesion->registro) + ": " +
                   sesionHtml(*sesion) + "</li>";
        }
        out += "</ul>\n";
    }
    return out + "</section>\n";
}

// The class names here are the ones the functions above emit, so a class renamed on one side only
// leaves its elements unstyled; print-color-adjust keeps the backgrounds when printing.
constexpr std::string_view kEstilo = R"(
@page { size: A4; margin: 12mm; }
* { -webkit-print-color-adjust: exact; print-color-adjust: exact; }
body { font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; font-size: 10pt;
       color: #1a202c; max-width: 186mm; margin: 8mm auto; }
h1 { font-size: 16pt; margin: 0 0 2pt; }
.resumen { color: #4a5568; margin: 0 0 10pt; }
.documento { font-family: "DejaVu Sans Mono", monospace; font-size: 9pt; overflow-wrap: anywhere; }
.hallazgos { border: 1px solid #cbd5e0; border-radius: 4pt; padding: 4pt 10pt 8pt;
             background: #f7fafc; }
.hallazgos h2 { font-size: 12pt; margin: 4pt 0; }
.hallazgos h3 { font-size: 10pt; margin: 8pt 0 2pt; }
.hallazgos ul { margin: 0; padding-left: 14pt; font-size: 8.5pt; }
.cuenta { color: #c53030; }
.ninguno { color: #2f855a; font-weight: normal; }
.profesor { break-inside: avoid; page-break-inside: avoid; margin-top: 16pt; }
.profesor h2 { font-size: 12pt; margin: 0 0 4pt; padding-bottom: 2pt;
               border-bottom: 2px solid #2b6cb0; }
.abrev { font-weight: normal; color: #4a5568; font-size: 10pt; }
table.horario { width: 100%; border-collapse: collapse; table-layout: fixed; }
.horario th, .horario td { border: 1px solid #a0aec0; padding: 3pt 4pt; vertical-align: top; }
.horario thead th { background: #e2e8f0; font-size: 9.5pt; }
.horario th.tramo { width: 22mm; text-align: left; background: #edf2f7; }
.horario thead th.tramo { background: #e2e8f0; }
.horario td { height: 30pt; font-size: 8.5pt; line-height: 1.25; }
.nombre { display: block; }
.horas { display: block; font-weight: normal; color: #4a5568; font-size: 8pt; }
.asignatura { display: block; font-weight: bold; }
.grupo, .aula { display: block; color: #4a5568; }
td.ocupada { background: #ebf8ff; }
td.choque { background: #fff5f5; outline: 2px solid #c53030; outline-offset: -2px; }
.aviso { color: #c53030; font-weight: bold; font-size: 7.5pt; margin-bottom: 2pt; }
td.choque .sesion + .sesion { border-top: 1px dashed #c53030; margin-top: 2pt; padding-top: 2pt; }
.nota { color: #4a5568; font-style: italic; margin: 4pt 0; }
.sin-tramo { font-size: 8.5pt; margin: 0; }
.sin-tramo .sesion, .sin-tramo .sesion span { display: inline; }
.sin-tramo .sesion span + span::before { content: " · "; }
)";

}  // namespace

std::string htmlComprobacion(std::string_view documento, const HallazgosImportacion& h,
                             const HorarioImportacion& horario) {
    // The counts come from the findings, not from horario, and the summary states that this check
    // wrote nothing.
    std::string out =
        "<!DOCTYPE html>\n<html lang=\"es\"><head><meta charset=\"utf-8\">\n<title>Horario de " +
        escapar(documento) + "</title>\n<style>" + std::string(kEstilo) +
        "</style></head>\n<body>\n<h1>Horario para Ardel</h1>\n<p class=\"resumen\">Documento: "
        "<span class=\"documento\">" +
        escapar(documento) + "</span><br>Profesores: " + std::to_string(h.profesores) +
        " · Sesiones: " + std::to_string(h.sesiones) +
        " · Comprobación: no se ha escrito nada</p>\n<section "
        "class=\"hallazgos\"><h2>Hallazgos</h2>\n";
    for (const SeccionHallazgos& seccion : seccionesHallazgos(h)) {
        out += "<h3>" + escapar(seccion.titulo) + ": ";
        // A section with no lines shows its word for none in place of a count and a list.
        if (seccion.lineas.empty()) {
            out += "<span class=\"ninguno\">" + escapar(seccion.ninguno) + "</span></h3>\n";
            continue;
        }
        out += "<span class=\"cuenta\">" + std::to_string(seccion.lineas.size()) +
               "</span></h3>\n<ul>";
        for (const std::string& linea : seccion.lineas) out += "<li>" + escapar(linea) + "</li>";
        out += "</ul>\n";
    }
    out += "</section>\n";
    // Computed once so that every teacher's grid has the same columns.
    const std::vector<std::size_t> dias = diasMostrados(horario);
    for (const ProfesorHorario& profesor : horario.profesores)
        out += profesorHtml(profesor, horario, dias);
    return out + "</body></html>\n";
}

}  // namespace toa::importar
