/*
 * Reads the lists of an exchange document through whole-tree XPath, serving as the reading the
 * one-pass reader is compared with. entryNodes builds
 * /SERVICIO/SALIDAS/listasal[@seq="name"]/listasal from the exchange constants. Each entry node
 * then gets its one-based place and line, and each direct salida child is trimmed, converted to
 * 8-bit text and offered to Entry::keepItem, while itemCount counts every item. Intervals use the
 * same path under INTERVALOS and fill their fields by exact dato name, the later item winning, and
 * they record the positions of items that have no dato.
 */
#include "tests/exchange/listas_referencia.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "platform/ansi.h"

namespace toa::prueba {
namespace {

using exchange::Entry;
using exchange::EntryPlace;
using exchange::Interval;

// Every entry of every list named `listName`, in document order.
std::vector<xml::Node> entryNodes(const xml::Document& doc, std::string_view listName) {
    // The name sits between double quotes in the expression.
    if (listName.find('"') != std::string_view::npos) {
        // The name is spliced between double quotes with no escaping, so a quote inside it would
        // end the literal early; such a name is refused instead.
        throw Error("El nombre de lista «" + std::string(listName) + "» no es válido");
    }
    std::string xpath = "/";
    for (const std::string_view part :
         {exchange::kServicio, std::string_view("/"), exchange::kSalidas, std::string_view("/"),
          exchange::kListasal, std::string_view("[@"), exchange::kSeq, std::string_view("=\""),
          listName, std::string_view("\"]/"), exchange::kListasal}) {
        xpath += part;
    }
    return doc.selectNodes(xpath);
}

EntryPlace placeOf(const xml::Node& entryNode, std::size_t index) {
    // number is one-based, so index 0 becomes entry #1; line is the line the entry element starts
    // on.
    return {.number = index + 1, .line = entryNode.line()};
}

std::vector<xml::Node> items(const xml::Node& entry) {
    // A relative name selects only direct child elements, so a salida nested inside another
    // element is not an item.
    return entry.selectNodes(exchange::kSalida);
}

// Trimmed while still Unicode text, then converted to 8-bit text.
std::string itemValue(const xml::Node& item) {
    return ansiFromUtf8(trimControls(item.text()));
}

}  // namespace

std::vector<std::string> itemsKept(const Entry& entry) {
    std::vector<std::string> items;
    // Reads only up to itemsKept(), which can be fewer than itemCount.
    for (std::size_t i = 0; i < entry.itemsKept(); ++i) items.emplace_back(entry.item(i));
    return items;
}

std::vector<Entry> entradasDeReferencia(const xml::Document& doc, std::string_view listName) {
    std::vector<Entry> entries;
    for (const xml::Node& entryNode : entryNodes(doc, listName)) {
        Entry& entry = entries.emplace_back();
        // After emplace_back the new entry sits at size() - 1, its zero-based index.
        entry.place = placeOf(entryNode, entries.size() - 1);
        for (const xml::Node& item : items(entryNode)) {
            // keepItem decides whether the value is stored; itemCount below is raised for every
            // salida either way.
            entry.keepItem(itemValue(item));
            ++entry.itemCount;
        }
    }
    return entries;
}

std::vector<Interval> intervalosDeReferencia(const xml::Document& doc) {
    std::vector<Interval> intervals;
    for (const xml::Node& entryNode : entryNodes(doc, exchange::kIntervalos)) {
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
            const std::optional<std::string> dato = item.attribute(exchange::kDato);
            if (!dato) {
                // position counts all salida children, those with a dato included; the fourth item
                // gives 3.
                interval.itemsWithoutDato.push_back(position);
                continue;
            }
            // The name is compared exactly as written: neither trimmed nor folded.
            const std::string name = ansiFromUtf8(*dato);
            for (const auto& [fieldName, field] : fields) {
                // There is no break, and later items go on overwriting, so of two items with the
                // same dato the last one wins. A dato that matches no field name is dropped
                // without being recorded anywhere.
                if (name == fieldName) *field = itemValue(item);
            }
        }
    }
    return intervals;
}

}  // namespace toa::prueba
