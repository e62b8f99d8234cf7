// What the export decides, as its findings list tells it: the same run, every decision with the
// entry and its line.
#include "export/hallazgos.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "export/export_run.h"
#include "platform/conversion.h"
#include "tests/export/prueba_export.h"

namespace toa::exportar {
namespace {

using prueba::Items;
using prueba::lista;

// Each entry on a line of its own: line 1 holds the document's start and the list's, so the
// n-th entry of the document starts on line n + 1.
std::string enLineas(std::string listas) {
    std::string texto;
    for (std::size_t i = 0; i < listas.size(); ++i) {
        // Only a bare "<listasal>" matches; a list tag such as "<listasal seq=" has a blank as its
        // tenth character and a closing tag starts with "</", so neither of these breaks the line.
        if (listas.compare(i, 10, "<listasal>") == 0) texto += '\n';
        texto += listas[i];
    }
    return texto;
}

// Writes a finding's place as list and line, e.g. "MATERIAS:3".
std::string donde(const EntradaDocumento& e) {
    return e.lista + ":" + std::to_string(e.linea);
}

// Every finding as one line, in the order the steps met them.
std::vector<std::string> hallazgos(
    const std::string& listas,
    HallazgosExportacion::Errores errores = HallazgosExportacion::Errores::seAnotan) {
    // With seAnotan the run goes past data errors: the third case below records both bad minute
    // values. A HallazgosExportacion built with no argument stops at the first error instead, as
    // the last test shows.
    HallazgosExportacion h(errores);
    buildExportTables(prueba::listasDe(enLineas(listas)), h);
    std::vector<std::string> lineas;
    // The kinds come out in a fixed order (renumberings, omissions, courses without groups, data
    // errors), and each kind keeps its own order. An expected list must follow this grouping even
    // when the steps met the kinds mixed together.
    for (const CodigoRenumerado& r : h.renumerados())
        lineas.push_back("renumerado " + donde(r.entrada) + " " + r.pedido + "->" + r.dado +
                         " de " + donde(r.titular) + " " + r.titular.clave);
    for (const EntradaOmitida& o : h.omitidas())
        lineas.push_back("omitida " + donde(o.entrada) + " " + o.motivo);
    for (const AsignaturaSinGrupos& s : h.sinGrupos())
        lineas.push_back("sin grupos " + donde(s.entrada) + " " + s.curso);
    for (const ErrorDeDato& e : h.erroresDeDato())
        lineas.push_back("error " + donde(e.entrada) + " " + e.elemento + ": " + e.mensaje);
    return lineas;
}

struct Caso {
    const char* nombre;
    std::string listas;
    std::vector<std::string> esperados;
    // Lets gtest name a failing case by nombre instead of dumping the whole struct.
    friend void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }
};

class HallazgosTest : public ::testing::TestWithParam<Caso> {};

TEST_P(HallazgosTest, LosDeLaEjecucion) {
    EXPECT_EQ(hallazgos(GetParam().listas), GetParam().esperados);
}

// Two groups of course C1 whose names share the first four characters "1 ES". Every case that adds
// them gets a GRUPOS renumbering, "1 ES" then "1 E1". Subjects in C1 also find groups, so they
// give no "sin grupos" finding.
const std::string kGrupos = lista("GRUPOS", {{"G1", "1 ESO A", "C1"}, {"G2", "1 ESO B", "C1"}});

// In the first case the lines run MATERIAS 2–3, TAREAS 4, PROFESORES 5–6, AULAS 7–8, GRUPOS 9–10.
// The candidate "leng" clashes with "LENG" regardless of letter case and becomes "len1". The
// task's "LENG" then finds LEN1 taken as well and becomes "LEN2". In the second case M3 is left
// out of ASIGNOMT for its repeated long code, yet it still reaches the group step ("sin grupos
// MATERIAS:4" with an empty course).
INSTANTIATE_TEST_SUITE_P(
    Documentos, HallazgosTest,
    ::testing::Values(
        Caso{"choques en cada lista",
             lista("MATERIAS", {{"M1", "Lengua", "LENG01", "C1", "60"},
                                {"M2", "Lengua II", "leng02", "C1", "60"}}) +
                 lista("TAREAS", {{"T1", "Lectura", "LENGT"}}) +
                 lista("PROFESORES", {{"E1", "f", "Ana", "GARC"}, {"E2", "f", "Luis", "garc"}}) +
                 lista("AULAS", {{"D1", "Lab 1", "LAB"}, {"D2", "Lab 2", "LAB"}}) + kGrupos,
             {"renumerado MATERIAS:3 leng->len1 de MATERIAS:2 M1",
              "renumerado TAREAS:4 LENG->LEN2 de MATERIAS:2 M1",
              "renumerado PROFESORES:6 garc->gar1 de PROFESORES:5 E1",
              "renumerado AULAS:8 LAB->LA1 de AULAS:7 D1",
              "renumerado GRUPOS:10 1 ES->1 E1 de GRUPOS:9 G1"}},
        Caso{"entradas omitidas",
             lista("MATERIAS", {{"M1"}, {"M2", "Otra", "OTRA", "C1"}, {"M3", "Repe", "otra"}}) +
                 lista("TAREAS", {{}}) +
                 prueba::intervalos({{{"ORDEN", "41"}, {"INICIO", "08:00"}, {"FIN", "09:00"}},
                                     {{"NOMBRE", "Recreo"}}}) +
                 "<listasal seq=\"INTERVALOS\"><listasal><salida>x</salida>"
                 "<salida dato=\"ORDEN\">1</salida><salida dato=\"INICIO\">08:00</salida>"
                 "<salida dato=\"FIN\">09:00</salida></listasal></listasal>",
             {"omitida MATERIAS:2 tiene un solo elemento",
              "omitida MATERIAS:4 su código largo «otra» ya está en ASIGNOMT",
              "omitida TAREAS:5 no tiene ningún elemento",
              "omitida INTERVALOS:6 su ORDEN «41» no es un número del 1 al 40",
              "omitida INTERVALOS:7 no tiene ORDEN",
              "omitida INTERVALOS:8 su elemento 0 no tiene atributo dato y no se lee",
              "sin grupos MATERIAS:3 C1", "sin grupos MATERIAS:4 "}},
        Caso{"un curso sin grupos y dos minutos erróneos, todos",
             lista("MATERIAS", {{"M1", "Sin grupo", "SING", "C9", "1,5"},
                                {"M2", "Mala", "MALA", "C1", "90 min"},
                                {"M3", "Buena", "BUEN", "C1", "60"},
                                {"M4", "Peor", "PEOR", "C1", "x"}}) +
                 kGrupos,
             {"renumerado GRUPOS:7 1 ES->1 E1 de GRUPOS:6 G1", "sin grupos MATERIAS:2 C9",
              "error MATERIAS:3 5: '90 min' no es un valor entero válido (lista MATERIAS, "
              "entrada de la línea 3, elemento 5)",
              "error MATERIAS:5 5: 'x' no es un valor entero válido (lista MATERIAS, entrada de "
              "la línea 5, elemento 5)"}}));

// The real run stops at the first data error, with the message the finding holds, after noting it.
TEST(Hallazgos, LaEjecucionSeDetieneEnElPrimerError) {
    // Both minute values are bad, so the test can show that the second one is never reached.
    const std::string listas = lista("MATERIAS", {{"M1", "Mala", "MALA", "C1", "90 min"},
                                                  {"M2", "Peor", "PEOR", "C1", "x"}}) +
                               kGrupos;
    HallazgosExportacion h;
    try {
        // Should throw on M1's "90 min"; reaching the next line means the run carried on.
        buildExportTables(prueba::listasDe(enLineas(listas)), h);
        FAIL() << "la ejecución siguió";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "'90 min' no es un valor entero válido (lista MATERIAS, entrada de "
                     "la línea 2, elemento 5)");
    }
    // One noted error and not two: the finding is stored before the throw, and nothing runs after
    // it.
    ASSERT_EQ(h.erroresDeDato().size(), 1u);
    EXPECT_EQ(h.erroresDeDato()[0].mensaje,
              "'90 min' no es un valor entero válido (lista MATERIAS, entrada de la línea 2, "
              "elemento 5)");
    EXPECT_EQ(h.erroresDeDato()[0].entrada.linea, 2);
}

}  // namespace
}  // namespace toa::exportar
