#include "exchange/exchange_document.h"

#include <array>
#include <utility>

#include "platform/ansi.h"

namespace toa::exchange {
namespace {

// "/SERVICIO/SALIDAS": the lists of an exchange document are read there, and its presence is
// what makes the document one.
std::string listsPath() {
    std::string path;
    for (const std::string_view part :
         {std::string_view("/"), kServicio, std::string_view("/"), kSalidas}) {
        path += part;
    }
    return path;
}

// Every entry of every list named `listName`, in document order.
std::vector<xml::Node> entryNodes(const xml::Document& doc, std::string_view listName) {
    // The name sits between double quotes in the expression.
    if (listName.find('"') != std::string_view::npos) {
        throw Error("El nombre de lista «" + std::string(listName) + "» no es válido");
    }
    // /SERVICIO/SALIDAS/listasal[@seq="name"]/listasal
    std::string xpath = listsPath();
    for (const std::string_view part :
         {std::string_view("/"), kListasal, std::string_view("[@"), kSeq, std::string_view("=\""),
          listName, std::string_view("\"]/"), kListasal}) {
        xpath += part;
    }
    return doc.selectNodes(xpath);
}

EntryPlace placeOf(const xml::Node& entryNode, std::size_t index) {
    return {.number = index + 1, .line = entryNode.line()};
}

std::vector<xml::Node> items(const xml::Node& entry) {
    return entry.selectNodes(kSalida);
}

// Trimmed while still Unicode text, then converted to 8-bit text.
std::string itemValue(const xml::Node& item) {
    return ansiFromUtf8(trimControls(item.text()));
}

}  // namespace

const std::string& Entry::item(std::size_t position) const {
    static const std::string kMissing;
    return position < items.size() ? items[position] : kMissing;
}

std::string describeItem(std::string_view listName, const EntryPlace& entry,
                         std::string_view item) {
    const std::string where = entry.line > 0
                                  ? "entrada de la línea " + std::to_string(entry.line)
                                  : "entrada " + std::to_string(entry.number) + " de la lista";
    return "lista " + std::string(listName) + ", " + where + ", elemento " + std::string(item);
}

std::vector<Entry> selectEntries(const xml::Document& doc, std::string_view listName) {
    std::vector<Entry> entries;
    for (const xml::Node& entryNode : entryNodes(doc, listName)) {
        Entry& entry = entries.emplace_back();
        entry.place = placeOf(entryNode, entries.size() - 1);
        for (const xml::Node& item : items(entryNode)) entry.items.push_back(itemValue(item));
    }
    return entries;
}

std::vector<Interval> readIntervals(const xml::Document& doc) {
    std::vector<Interval> intervals;
    for (const xml::Node& entryNode : entryNodes(doc, kIntervalos)) {
        Interval& interval = intervals.emplace_back();
        interval.place = placeOf(entryNode, intervals.size() - 1);
        const std::array<std::pair<std::string_view, std::string*>, 5> fields{{
            {"CODIGO_ARDEL", &interval.codigoArdel},
            {"NOMBRE", &interval.nombre},
            {"INICIO", &interval.inicio},
            {"FIN", &interval.fin},
            {"ORDEN", &interval.orden},
        }};
        const std::vector<xml::Node> entryItems = items(entryNode);
        for (std::size_t position = 0; position < entryItems.size(); ++position) {
            const xml::Node& item = entryItems[position];
            const std::optional<std::string> dato = item.attribute(kDato);
            if (!dato) {
                interval.itemsWithoutDato.push_back(position);
                continue;
            }
            // The name is compared exactly as written: neither trimmed nor folded.
            const std::string name = ansiFromUtf8(*dato);
            for (const auto& [fieldName, field] : fields) {
                if (name == fieldName) *field = itemValue(item);
            }
        }
    }
    return intervals;
}

Error notAnExchangeDocument(std::string_view documentName) {
    return Error("El documento " + std::string(documentName) +
                 " no es un documento de intercambio de Ardel: le falta el elemento " +
                 listsPath());
}

xml::Node listsElement(const xml::Document& doc, std::string_view documentName) {
    const std::vector<xml::Node> found = doc.selectNodes(listsPath());
    if (found.empty()) throw notAnExchangeDocument(documentName);
    return found.front();
}

xml::Document loadExchangeDocument(const std::filesystem::path& path) {
    xml::Document doc;
    // The export only reads it: the layout between elements is not kept, the items' texts are.
    doc.load(path, {.mode = xml::ParseOptions::ForReading, .element = std::string(kSalida)});
    listsElement(doc, path.string());
    return doc;
}

}  // namespace toa::exchange
