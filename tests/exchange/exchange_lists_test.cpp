/*
 * Tests readExportLists on one small document that holds every reading rule, on broken and
 * non-exchange documents, and on mixed item content. It then holds the one-pass reader to the
 * XPath reference reading in listas_referencia. Both readings are turned into the same text by
 * described(), or into "Error: " and the message, so any difference shows up as one string
 * mismatch. That difference can be in an entry's place, its item count, its kept items, an
 * interval field or the error raised. The comparison runs on crafted documents and on every .xml
 * file under the project's tests, examples and export fuzz corpus.
 */
#include "exchange/exchange_lists.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/exchange/listas_referencia.h"
#include "tests/support/scratch.h"

namespace toa::exchange {
namespace {

namespace fs = std::filesystem;
using Items = std::vector<std::string>;

// Every reading convention in one small document.
constexpr const char* kDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<SERVICIO>
  <OTRO><listasal seq="MATERIAS"><listasal><salida>fuera</salida><salida>x</salida></listasal></listasal></OTRO>
  <SALIDAS>
    <listasal seq="MATERIAS">
      <listasal>
        <salida>	 M1
 </salida>
        <salida>  Lengua  y Literatura	</salida>
        <salida>LENG</salida>
      </listasal>
      <listasal><salida>solo</salida></listasal>
      <listasal/>
    </listasal>
    <listasal seq="TAREAS"><listasal><salida>T1</salida><salida>Guardia</salida></listasal></listasal>
    <listasal seq="MATERIAS">
      <listasal>
        <salida>M2</salida>
        <otro><salida>anidada</salida></otro>
        <salida>Peñalara € 一</salida>
      </listasal>
    </listasal>
    <listasal seq="materias"><listasal><salida>m</salida><salida>minúsculas</salida></listasal></listasal>
    <listasal seq="INTERVALOS">
      <listasal>
        <salida dato="ORDEN">1</salida>
        <salida dato="FIN"> 09:00 </salida>
        <salida dato="NOMBRE">Primera</salida>
        <salida dato="INICIO">08:00</salida>
        <salida dato="CODIGO_ARDEL">I1</salida>
      </listasal>
      <listasal>
        <salida dato="CODIGO_ARDEL">I2</salida>
        <salida dato="NOMBRE">Segunda</salida>
        <salida dato="NOMBRE">Segunda bis</salida>
        <salida>sin dato</salida>
        <salida dato="ORDEN ">99</salida>
        <salida dato="orden">98</salida>
        <salida dato="">97</salida>
      </listasal>
      <listasal/>
    </listasal>
  </SALIDAS>
</SERVICIO>
)";

// Each call parses kDocument again from memory, so every test gets a reading of its own;
// "centro.xml" is only the name the source carries in messages.
ExportLists lists() {
    return readExportLists(xml::Source::memory(kDocument, "centro.xml"));
}

// Goes through prueba::itemsKept, which stops at entry.itemsKept(), so an item the entry did not
// keep never shows here, even when itemCount counts it.
std::vector<Items> itemsOf(const std::vector<Entry>& entries) {
    std::vector<Items> result;
    for (const Entry& entry : entries) result.push_back(prueba::itemsKept(entry));
    return result;
}

TEST(ExchangeEntries, ListsAreSelectedByExactNameInDocumentOrder) {
    // The expected item "Pe\xF1" "alara \x80 ?" is the UTF-8 text in 8-bit form: ñ and € become
    // single bytes, and 一, which the code page lacks, becomes "?". The literal is split because
    // "\xF1a" would be read as one longer hex escape swallowing the "a".
    const ExportLists read = lists();
    // Both lists named MATERIAS, the first one first; values trimmed at both ends only; a nested
    // salida is no item; the list outside SALIDAS and the list "materias" are not read.
    EXPECT_EQ(itemsOf(read.materias), (std::vector<Items>{{"M1", "Lengua  y Literatura", "LENG"},
                                                          {"solo"},
                                                          {},
                                                          {"M2",
                                                           "Pe\xF1"
                                                           "alara \x80 ?"}}));
    // TAREAS appears once in kDocument, with one entry of two items.
    EXPECT_EQ(itemsOf(read.tareas), (std::vector<Items>{{"T1", "Guardia"}}));
    // No list in kDocument is named PROFESORES, so the vector stays empty rather than raising an
    // error.
    EXPECT_TRUE(read.profesores.empty());
}

TEST(ExchangeEntries, OnlyEntriesOfTwoItemsAreUsedAndMissingItemsReadEmpty) {
    const std::vector<Entry> entries = lists().materias;
    // The four entries are the three of the first MATERIAS list, with three, one and no items, and
    // then the single entry of the second list, whose salida nested inside <otro> is no item,
    // leaving two.
    ASSERT_EQ(entries.size(), 4u);
    // used() is true for the entries with three and with two items and false for those with one or
    // none, which is the rule the test name states.
    EXPECT_EQ((std::vector<bool>{entries[0].used(), entries[1].used(), entries[2].used(),
                                 entries[3].used()}),
              (std::vector<bool>{true, false, false, true}));
    // item(1) is the second item of the last entry, already in 8-bit form.
    EXPECT_EQ(entries[3].item(1),
              "Pe\xF1"
              "alara \x80 ?");
    // Asking past the last item, index 2 of a two-item entry, reads "" rather than raising an
    // error.
    EXPECT_EQ(entries[3].item(2), "");
    // The empty entry <listasal/> reads "" even at index 0.
    EXPECT_EQ(entries[2].item(0), "");
}

// Each interval is matched by the dato attribute alone, whatever order the items come in.
TEST(ExchangeIntervals, ReadByDatoExactlyInAnyOrderTheLaterWinning) {
    const std::vector<Interval> intervals = lists().intervalos;
    // Three intervals, because the empty <listasal/> is one too.
    ASSERT_EQ(intervals.size(), 3u);
    // Gathers the five fields in a fixed order so that each interval compares as one vector.
    const auto fields = [](const Interval& i) {
        return Items{i.codigoArdel, i.nombre, i.inicio, i.fin, i.orden};
    };
    // The first interval lists its items as ORDEN, FIN, NOMBRE, INICIO, CODIGO_ARDEL, yet each
    // lands in its own field; " 09:00 " is trimmed to "09:00".
    EXPECT_EQ(fields(intervals[0]), (Items{"I1", "Primera", "08:00", "09:00", "1"}));
    // "ORDEN " and "orden" are other names; an item without dato is ignored.
    EXPECT_EQ(fields(intervals[1]), (Items{"I2", "Segunda bis", "", "", ""}));
    // The 3 is the zero-based position of the "sin dato" item among all seven items of the entry.
    EXPECT_EQ(intervals[1].itemsWithoutDato, (std::vector<std::size_t>{3}));
    // An entry without items is still an interval.
    EXPECT_EQ(fields(intervals[2]), (Items{"", "", "", "", ""}));
}

// Both refusals raise Error, and each message names the document by its path.
TEST(ExchangeLoad, ADocumentThatDoesNotParseOrIsNoExchangeDocumentIsRefusedByName) {
    const prueba::TemporaryFolder folder("exchange");
    // The scratch folder is removed when the test ends.
    const fs::path path = folder.path() / "roto.xml";
    // The temporary ofstream is destroyed at the end of this statement, so the bytes are flushed
    // and the file closed before readExportLists opens it.
    std::ofstream(path) << "<SERVICIO>\n  <SALIDAS>\n</SERVICIO>\n";
    try {
        // Only a document that reads without error reaches the ADD_FAILURE below.
        readExportLists(path);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what())
                      .rfind("El documento XML " + path.string() +
                                 " no es válido (línea 3, columna 12): ",
                             0),
                  0u)
            << error.what();
    }

    // Well formed, but without /SERVICIO/SALIDAS: no exchange document.
    const fs::path sinSalidas =
        fs::path(TOA_SOURCE_DIR) / "tests/exchange/fixtures/windows-1252.xml";
    try {
        // The fixture parses and its root is SERVICIO, but it has no SALIDAS element under it, so
        // the whole message can be compared.
        readExportLists(sinSalidas);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "El documento " + sinSalidas.string() +
                      " no es un documento de intercambio de Ardel: le falta el elemento "
                      "/SERVICIO/SALIDAS");
    }
}

// An item's text is all the text inside it, blanks inside its markup included.
TEST(ExchangeLoad, AnItemReadsAllTheTextInsideIt) {
    // AULAS is used so the items land in read.aulas.
    const std::string mixed = R"(<SERVICIO>
  <SALIDAS>
    <listasal seq="AULAS">
      <listasal>
        <salida>   </salida>
        <salida> <b>x</b> <b>y</b> </salida>
        <salida>a<!-- c -->  <b/>  b</salida>
        <salida><![CDATA[  ]]>z<![CDATA[ w ]]></salida>
      </listasal>
    </listasal>
  </SALIDAS>
</SERVICIO>
)";
    // An item of blanks only trims to "". In " <b>x</b> <b>y</b> " the text "x y" survives the
    // trim. In the third item the comment adds nothing and the blanks on both sides of <b/> join
    // into four spaces, "a    b". The CDATA sections read as plain text, "  z w ", trimmed to "z
    // w".
    EXPECT_EQ(itemsOf(readExportLists(xml::Source::memory(mixed, "mixto.xml")).aulas),
              (std::vector<Items>{{"", "x y", "a    b", "z w"}}));
}

// ---- The one pass against the whole tree ----

// A reading as text to compare: every list's entries with their places, item counts and the
// items kept, every interval; or the Error that stopped it.
std::string described(const ExportLists& read) {
    // Each entry becomes one line, for example "MATERIAS #1 l5 (3) [M1] [Lengua  y Literatura]
    // [LENG]": list name, one-based number within its list, line, item count, then the kept items.
    std::string text;
    const auto place = [&](const EntryPlace& p) {
        text += " #" + std::to_string(p.number) + " l" + std::to_string(p.line);
    };
    // Fixed pairs of list name and vector, so both readings are written out in the same list order
    // whatever order the document uses.
    const std::pair<std::string_view, const std::vector<Entry>*> byName[] = {
        {kMaterias, &read.materias}, {kTareas, &read.tareas}, {kProfesores, &read.profesores},
        {kAulas, &read.aulas},       {kCursos, &read.cursos}, {kGrupos, &read.grupos}};
    for (const auto& [name, entries] : byName) {
        for (const Entry& entry : *entries) {
            text += std::string(name);
            place(entry.place);
            // itemCount counts every salida read, while the brackets that follow show only the
            // kept items, so a reader that keeps the same items but counts differently still shows
            // up as a difference.
            text += " (" + std::to_string(entry.itemCount) + ")";
            for (const std::string& item : prueba::itemsKept(entry)) text += " [" + item + "]";
            text += '\n';
        }
    }
    for (const Interval& i : read.intervalos) {
        text += "INTERVALOS";
        place(i.place);
        // The fields go in the order the Interval holds them, so a value landing in the wrong
        // field changes the text.
        for (const std::string* field : {&i.codigoArdel, &i.nombre, &i.inicio, &i.fin, &i.orden})
            text += " [" + *field + "]";
        text += " sin dato:";
        // The positions of items without dato are zero-based indexes among all items of the entry.
        for (const std::size_t position : i.itemsWithoutDato)
            text += " " + std::to_string(position);
        text += '\n';
    }
    return text;
}

// Takes the reading as a callable so that it runs inside the try. A refusal then becomes "Error: "
// and its message, and two readings that both refuse compare by their message text.
template <class Read>
std::string describedOrError(Read read) {
    try {
        return described(read());
    } catch (const Error& error) {
        return std::string("Error: ") + error.what();
    }
}

// The whole tree read by XPath, keeping of each entry the items the export reads.
std::string byReference(const xml::Source& source) {
    return describedOrError([&] {
        xml::Document doc;
        doc.load(source);
        // Raises the same notExchangeDocument error the export raises, so a document lacking
        // SALIDAS compares equal when both readers refuse it.
        if (doc.selectNodes("/SERVICIO/SALIDAS").empty()) throw notExchangeDocument(source.name());
        ExportLists read;
        // Each list vector is filled by its own XPath query, which keeps lists of the same name in
        // document order.
        for (auto [name, list] : {std::pair{kMaterias, &read.materias},
                                  {kTareas, &read.tareas},
                                  {kProfesores, &read.profesores},
                                  {kAulas, &read.aulas},
                                  {kCursos, &read.cursos},
                                  {kGrupos, &read.grupos}}) {
            *list = prueba::entradasDeReferencia(doc, name);
        }
        read.intervalos = prueba::intervalosDeReferencia(doc);
        return read;
    });
}

// The reader under test, run on the very same Source.
std::string inOnePass(const xml::Source& source) {
    return describedOrError([&] { return readExportLists(source); });
}

// Latin-1 text as UTF-16LE with its byte order mark.
std::string utf16(std::string_view latin1) {
    std::string wide = "\xFF\xFE";
    for (const char c : latin1) wide.append({c, '\0'});
    return wide;
}

// Wraps list markup in <SERVICIO><SALIDAS>; an optional XML declaration goes in front of the root.
std::string exchange(std::string_view salidas, std::string_view declaration = "") {
    return std::string(declaration) + "<SERVICIO><SALIDAS>" + std::string(salidas) +
           "</SALIDAS></SERVICIO>";
}

// Every shape a list, an entry or an item can take, each read as the tree reads it.
TEST(ExchangeOnePass, ReadsWhatTheWholeTreeReads) {
    // Raw bytes \xF1 and \xE1 with references for € and 一. They are valid only under a declared
    // single-byte encoding or after utf16(), which is how the ISO-8859-1 and UTF-16 cases use
    // them.
    const std::string latin1Body = exchange(
        "<listasal seq=\"AULAS\"><listasal><salida>Pe\xF1"
        "alara</salida><salida> \xE1&#8364;&#19968; </salida></listasal></listasal>");
    // One MATERIAS list holding every kind of content an item can have. That includes comments,
    // processing instructions, CDATA, a nested salida, an element that is no salida, loose text,
    // entity and character references, an empty item and more than two items. After it come a
    // one-item entry, an empty entry and a non-listasal child carrying salida elements.
    const std::string items =
        "<listasal seq=\"MATERIAS\"><listasal>"
        "<salida>a<!-- no --><?pi no?>b<![CDATA[ <c>&amp; ]]></salida>"
        "<salida>x<salida>anidada</salida><b> y </b>z</salida>"
        "<otro><salida>no es elemento</salida></otro>texto suelto"
        "<salida>&lt;&amp;&gt;&quot;&apos;&#233;&#x20AC;&#19968;&#9;</salida>"
        "<salida>&#9;&#10; dentro &#13;&#32;</salida>"
        "<salida/><salida>6</salida><salida>7</salida>"
        "</listasal><listasal><salida>solo</salida></listasal><listasal/>"
        "<otra><salida>1</salida><salida>2</salida></otra></listasal>";
    // dato written through quotes of either kind, through a character reference that parses to
    // NOMBRE, and with a trailing space, an embedded entity or lower case. There is also a
    // namespaced a:dato, which the reference's attribute lookup does not see as dato. The INICIO
    // value is built from mixed markup and CDATA.
    const std::string intervals =
        "<listasal seq='INTERVALOS'><listasal>"
        "<salida dato='ORDEN'>1</salida><salida dato=\"FIN\">09:00</salida>"
        "<salida>sin</salida><salida dato=\"FIN\"> 10:00 </salida>"
        "<salida dato=\"&#78;OMBRE\">ref</salida><salida dato=\"CODIGO_ARDEL \">no</salida>"
        "<salida dato=\"IN&amp;ICIO\">no</salida><salida dato=\"inicio\">no</salida>"
        "<salida a:dato=\"INICIO\" xmlns:a=\"urn:a\">sin dato</salida>"
        "<salida dato=\"INICIO\"><x>08</x>:<![CDATA[00]]></salida>"
        "</listasal><listasal/><listasal><salida/></listasal></listasal>";
    // Elements and attributes that carry a prefix or sit in a default namespace do not match the
    // unprefixed names in the reference XPath. The items "n" and "o" sit only in such places.
    const std::string namespaces =
        "<listasal seq=\"TAREAS\" xmlns:a=\"urn:a\"><listasal><salida>1</salida>"
        "<a:salida>no</a:salida><salida xmlns=\"urn:b\">no</salida><salida>2</salida>"
        "</listasal><a:listasal><salida>no</salida><salida>no</salida></a:listasal></listasal>"
        "<a:listasal seq=\"TAREAS\" xmlns:a=\"urn:a\"><listasal><salida>n</salida>"
        "<salida>o</salida></listasal></a:listasal>"
        "<listasal a:seq=\"TAREAS\" xmlns:a=\"urn:a\"><listasal><salida>n</salida>"
        "<salida>o</salida></listasal></listasal>"
        "<listasal seq=\"TAREAS\" xmlns=\"urn:c\"><listasal><salida>n</salida>"
        "<salida>o</salida></listasal></listasal>"
        "<listasal xmlns=\"urn:c\"><listasal seq=\"TAREAS\" xmlns=\"\"><listasal>"
        "<salida>n</salida><salida>o</salida></listasal></listasal></listasal>";
    // A list name with a differing case, a leading space, no seq at all, another name, or a
    // character reference standing for G; the newlines inside the last list move the lines its
    // entries start on.
    const std::string lists =
        "<listasal seq=\"GRUPOS\"><listasal><salida>1</salida><salida>G1</salida></listasal>"
        "</listasal><listasal seq=\"materias\"><listasal><salida>m</salida><salida>n</salida>"
        "</listasal></listasal><listasal seq=\"OTRA\"><listasal><salida>o</salida>"
        "<salida>p</salida></listasal></listasal><listasal><listasal><salida>s</salida>"
        "<salida>q</salida></listasal></listasal><listasal seq=\" GRUPOS\"><listasal>"
        "<salida>e</salida><salida>f</salida></listasal></listasal>"
        "<listasal seq=\"&#71;RUPOS\" otro='x'>\n<listasal>\n<salida>2</salida><salida>G2</salida>"
        "</listasal></listasal>";
    struct Case {
        std::string name;
        std::string bytes;
    };
    const Case cases[] = {
        {"items", exchange(items)},
        {"intervalos", exchange(intervals)},
        {"espacios de nombres", exchange(namespaces)},
        {"listas", exchange(lists + lists)},
        {"varias SALIDAS",
         "<SERVICIO><OTRO><listasal seq=\"AULAS\"><listasal><salida>no</salida>"
         "<salida>no</salida></listasal></listasal></OTRO><SALIDAS>" +
             lists + "</SALIDAS><X><SALIDAS>" + lists + "</SALIDAS></X><SALIDAS/>" +
             "<a:SALIDAS xmlns:a=\"urn:a\">" + lists + "</a:SALIDAS><SALIDAS>" + items +
             "</SALIDAS></SERVICIO>"},
        {"líneas lejanas",
         exchange(std::string(70000, '\n') + lists + std::string(70000, '\n') + intervals)},
        {"DOCTYPE", "<?xml version=\"1.0\"?>\n<!DOCTYPE SERVICIO>\n" + exchange(lists)},
        {"windows-1252", exchange("<listasal seq=\"AULAS\"><listasal><salida>\x80\x96\xF1</salida>"
                                  "<salida>&#19968;</salida></listasal></listasal>",
                                  "<?xml version=\"1.0\" encoding=\"windows-1252\"?>")},
        {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + latin1Body},
        {"UTF-16", utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + latin1Body)},
        {"SALIDAS vacío", exchange("")},
        {"SERVICIO con prefijo",
         "<a:SERVICIO xmlns:a=\"urn:a\"><SALIDAS>" + lists + "</SALIDAS></a:SERVICIO>"},
        {"SERVICIO en un espacio por defecto",
         "<SERVICIO xmlns=\"urn:a\"><SALIDAS>" + lists + "</SALIDAS></SERVICIO>"},
        {"SALIDAS con prefijo",
         "<SERVICIO xmlns:a=\"urn:a\"><a:SALIDAS>" + lists + "</a:SALIDAS></SERVICIO>"},
        {"SALIDAS más abajo", "<SERVICIO><X><SALIDAS>" + lists + "</SALIDAS></X></SERVICIO>"},
        {"otra raíz", "<OTRO><SALIDAS>" + lists + "</SALIDAS></OTRO>"},
        {"no se analiza", exchange(lists).substr(0, 200)},
    };
    // Each case is read from memory, under its case name plus ".xml", by both readers.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const xml::Source source = xml::Source::memory(c.bytes, c.name + ".xml");
        // Comparing only against the reference would pass if both read nothing, which is why the
        // check below requires a known item in the reference's text.
        EXPECT_EQ(inOnePass(source), byReference(source));
    }
    // The cases read something: a reference that read nothing would agree with any reader.
    EXPECT_NE(byReference(xml::Source::memory(cases[0].bytes, "items.xml")).find("[ab <c>&amp;]"),
              std::string::npos);

    // Every document of the project, read from its file.
    const fs::path source = TOA_SOURCE_DIR;
    // The files are read from the source tree. recursive_directory_iterator raises
    // filesystem_error if one of the three folders is missing.
    std::size_t documents = 0;
    for (const char* folder : {"tests", "examples", "fuzz/corpus/export"}) {
        for (const fs::directory_entry& file : fs::recursive_directory_iterator(source / folder)) {
            // Only regular files ending in .xml are compared; everything else in those folders is
            // skipped.
            if (!file.is_regular_file() || file.path().extension() != ".xml") continue;
            SCOPED_TRACE(file.path().string());
            // The path converts to a Source, so here both readers read from the file itself rather
            // than from memory.
            EXPECT_EQ(inOnePass(file.path()), byReference(file.path()));
            ++documents;
        }
    }
    // At least fifteen documents, so that an emptied or moved folder cannot make the loop pass
    // without comparing anything.
    EXPECT_GE(documents, 15u);
}

}  // namespace
}  // namespace toa::exchange
