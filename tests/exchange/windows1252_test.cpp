#include <gtest/gtest.h>
#include <libxml/encoding.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/exchange_lists.h"
#include "exchange/windows1252_handler.h"
#include "exchange/xml_document.h"
#include "platform/ansi.h"
#include "tests/exchange/listas_referencia.h"
#include "tests/support/archivos.h"
#include "tests/support/scratch.h"

namespace toa::xml {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n";

// The document in a file of its own, removed afterwards: load() reads files piece by piece.
class DocumentFile {
  public:
    DocumentFile(std::string_view name, std::string_view bytes)
        : folder_("1252"), path_(folder_.path() / name) {
        prueba::escribirArchivo(path_, bytes);
    }
    const fs::path& path() const { return path_; }

  private:
    prueba::TemporaryFolder folder_;
    fs::path path_;
};

std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Every byte the code page defines from the space on, but those saved as references.
std::string definedBytes() {
    std::string bytes;
    for (int b = 0x20; b <= 0xFF; ++b) {
        if (b == '<' || b == '>' || b == '&' ||
            !windows1252Character(static_cast<unsigned char>(b)))
            continue;
        bytes += static_cast<char>(b);
    }
    return bytes;
}

// A text long enough to cross every piece libxml2 converts at a time, on reading and on saving.
TEST(Windows1252, EveryDefinedByteReadsAsItsCharacterAndIsSavedAsItself) {
    const std::string text = repeated(definedBytes(), 3000);
    const std::string bytes = std::string(kDeclaration) + "<t>" + text + "</t>\n";
    const DocumentFile file("todos.xml", bytes);
    Document fromFile;
    fromFile.load(file.path());
    Document fromMemory;
    fromMemory.load(xml::Source::memory(bytes, "todos"));
    for (const Document* doc : {&fromFile, &fromMemory}) {
        EXPECT_TRUE(doc->documentElement().text() == utf8FromAnsi(text));
        EXPECT_TRUE(doc->serialize() == bytes);
    }
}

TEST(Windows1252, AnUndefinedByteMakesTheDocumentInvalid) {
    const std::pair<char, std::string> cases[] = {
        {'\x81', "0x81"}, {'\x8D', "0x8D"}, {'\x8F', "0x8F"}, {'\x90', "0x90"}, {'\x9D', "0x9D"}};
    for (const auto& [undefined, hex] : cases) {
        SCOPED_TRACE(hex);
        const std::string bytes = std::string(kDeclaration) +
                                  "<t>Pe\xF1"
                                  "alara " +
                                  undefined + " \x80</t>\n";
        const DocumentFile file("indefinido.xml", bytes);
        Document doc;
        try {
            doc.load(file.path());
            ADD_FAILURE() << "se leyó el documento";
        } catch (const XmlError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind(
                          "El documento XML " + file.path().string() + " no es válido (línea 2", 0),
                      0u)
                << message;
            EXPECT_NE(message.find(": el byte " + hex + " no es ningún carácter de windows-1252"),
                      std::string::npos)
                << message;
        }
    }
    // Nothing of the failure stays for the next document.
    Document doc;
    doc.load(xml::Source::memory(std::string(kDeclaration) + "<t>\x80</t>", "bueno"));
    EXPECT_EQ(doc.documentElement().text(), "€");
}

// Registered handlers are found before the system's iconv: ours, whatever the name's case, and
// under its other name.
TEST(Windows1252, TheServicesOwnConversionIsTheOneLibxml2Finds) {
    registerWindows1252Encoding();
    registerWindows1252Encoding();
    for (const char* name : {"windows-1252", "WINDOWS-1252", "Windows-1252", "cp1252"}) {
        SCOPED_TRACE(name);
        const xmlCharEncodingHandler* handler = xmlFindCharEncodingHandler(name);
        ASSERT_NE(handler, nullptr);
        EXPECT_STREQ(handler->name, "WINDOWS-1252");
        EXPECT_NE(handler->input, nullptr);
        EXPECT_NE(handler->output, nullptr);
    }
}

// The export reads a windows-1252 document as it reads the same document in UTF-8.
TEST(Windows1252, TheExportReadsTheSameItemsAsFromUtf8) {
    const std::string body =
        "<SERVICIO><SALIDAS><listasal seq=\"MATERIAS\"><listasal><salida>M1</salida>"
        "<salida>Peñalara – € 一</salida></listasal></listasal></SALIDAS></SERVICIO>\n";
    const DocumentFile utf8("utf8.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + body);
    // The same text in the code page: 一, which it lacks, as a reference.
    std::string ansi = ansiFromUtf8(body);
    ansi.replace(ansi.find('?'), 1, "&#19968;");
    const DocumentFile windows1252("1252.xml", std::string(kDeclaration) + ansi);

    const auto items = [](const fs::path& path) {
        return prueba::itemsKept(exchange::readExportLists(path).materias.at(0));
    };
    const std::vector<std::string> expected{"M1",
                                            "Pe\xF1"
                                            "alara \x96 \x80 ?"};
    EXPECT_EQ(items(utf8.path()), expected);
    EXPECT_EQ(items(windows1252.path()), expected);
}

}  // namespace
}  // namespace toa::xml
