#include "exchange/exchange_lists.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "exchange/xml_events.h"
#include "platform/ansi.h"

namespace toa::exchange {
namespace {

std::string_view view(const xmlChar* text) {
    return reinterpret_cast<const char*>(text);
}

// As an XPath name test matches an element: by its local name, and without namespace.
bool isNamed(const xml::StartTag& tag, std::string_view name) {
    return tag.uri == nullptr && view(tag.localname) == name;
}

// The attribute `name` of `tag` without namespace, as @name selects it; -1 when there is none.
int attributeNamed(const xml::StartTag& tag, std::string_view name) {
    for (int i = 0; i < tag.attributeCount; ++i) {
        const xmlChar* const* attribute = tag.attributes + 5 * i;
        if (attribute[2] == nullptr && view(attribute[0]) == name) return i;
    }
    return -1;
}

// Whether the attribute `index` of `tag` means `value`. The parser hands a value over as the
// document means it unless it holds an '&' (attributeValue), so only such a value is copied.
bool attributeIs(const xml::StartTag& tag, int index, std::string_view value) {
    const xmlChar* const* attribute = tag.attributes + 5 * index;
    const std::string_view handed(reinterpret_cast<const char*>(attribute[3]),
                                  static_cast<std::size_t>(attribute[4] - attribute[3]));
    if (handed.find('&') == std::string_view::npos) return handed == value;
    return xml::attributeValue(tag, index) == value;
}

// The lists read by position, by name.
constexpr std::array<std::pair<std::string_view, std::vector<Entry> ExportLists::*>, 6> kLists{{
    {kMaterias, &ExportLists::materias},
    {kTareas, &ExportLists::tareas},
    {kProfesores, &ExportLists::profesores},
    {kAulas, &ExportLists::aulas},
    {kCursos, &ExportLists::cursos},
    {kGrupos, &ExportLists::grupos},
}};

// The items of an interval, by `dato`.
constexpr std::array<std::pair<std::string_view, std::string Interval::*>, 5> kIntervalFields{{
    {"CODIGO_ARDEL", &Interval::codigoArdel},
    {"NOMBRE", &Interval::nombre},
    {"INICIO", &Interval::inicio},
    {"FIN", &Interval::fin},
    {"ORDEN", &Interval::orden},
}};

// Follows the one path the lists lie on, /SERVICIO/SALIDAS/listasal/listasal/salida, by the
// depth of the open elements: everything off that path is passed over as it is parsed, and only
// the text of an item being read is gathered.
class ListsReader final : public xml::ParseEvents {
  public:
    ExportLists lists;
    bool foundLists = false;  // a /SERVICIO/SALIDAS

    void startDocument(xmlParserCtxt*, const char*) override {}
    void doctype(xmlParserCtxt*, const xmlChar*) override {}

    void startElement(xmlParserCtxt*, const xml::StartTag& tag) override {
        switch (++depth_) {
            case 1:
                inServicio_ = isNamed(tag, kServicio);
                break;
            case 2:
                inSalidas_ = inServicio_ && isNamed(tag, kSalidas);
                foundLists = foundLists || inSalidas_;
                break;
            case 3:
                if (inSalidas_ && isNamed(tag, kListasal)) openList(tag);
                break;
            case 4:
                if ((entries_ != nullptr || inIntervals_) && isNamed(tag, kListasal)) {
                    openEntry(tag.line);
                }
                break;
            case 5:
                if (inEntry_ && isNamed(tag, kSalida)) openItem(tag);
                break;
            default:
                break;
        }
    }

    // Whatever ends at a depth closes what was open there.
    void endElement(xmlParserCtxt*, const xmlChar*, const xmlChar*, const xmlChar*) override {
        switch (depth_--) {
            case 2:
                inSalidas_ = false;
                break;
            case 3:
                entries_ = nullptr;
                inIntervals_ = false;
                break;
            case 4:
                inEntry_ = false;
                if (entries_ != nullptr) entries_->back().complete();
                break;
            case 5:
                if (gathering_ != nullptr) closeItem();
                break;
            default:
                break;
        }
    }

    void text(xmlParserCtxt*, const xmlChar* utf8, int length) override { gather(utf8, length); }
    void cdata(xmlParserCtxt*, const xmlChar* utf8, int length) override { gather(utf8, length); }
    void comment(xmlParserCtxt*, const xmlChar*) override {}
    void processingInstruction(xmlParserCtxt*, const xmlChar*, const xmlChar*) override {}
    void endDocument(xmlParserCtxt*) override {}

  private:
    void openList(const xml::StartTag& tag) {
        const int seq = attributeNamed(tag, kSeq);
        if (seq < 0) return;
        if (attributeIs(tag, seq, kIntervalos)) {
            inIntervals_ = true;
            return;
        }
        for (const auto& [name, list] : kLists) {
            if (attributeIs(tag, seq, name)) {
                entries_ = &(lists.*list);
                return;
            }
        }
    }

    void openEntry(long line) {
        inEntry_ = true;
        intervalItems_ = 0;
        if (inIntervals_) {
            Interval& interval = lists.intervalos.emplace_back();
            interval.place = {.number = lists.intervalos.size(), .line = line};
        } else {
            Entry& entry = entries_->emplace_back();
            entry.place = {.number = entries_->size(), .line = line};
        }
    }

    // Gathers the item's text when something reads it: one of an entry's first items, or an
    // interval's item whose dato names a field.
    void openItem(const xml::StartTag& tag) {
        if (inIntervals_) {
            Interval& interval = lists.intervalos.back();
            const std::size_t position = intervalItems_++;
            const int dato = attributeNamed(tag, kDato);
            if (dato < 0) {
                interval.itemsWithoutDato.push_back(position);
                return;
            }
            // The name is compared exactly as written: neither trimmed nor folded.
            for (const auto& [name, field] : kIntervalFields) {
                if (attributeIs(tag, dato, name)) gathering_ = &(interval.*field);
            }
        } else {
            Entry& entry = entries_->back();
            if (entry.itemCount++ < kItemsRead) {
                gathering_ = &value_;
                gatheringEntry_ = &entry;
            }
        }
        text_.clear();
    }

    void gather(const xmlChar* utf8, int length) {
        if (gathering_ != nullptr) {
            text_.append(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(length));
        }
    }

    // Trimmed while still Unicode text, then converted to 8-bit text: plain ASCII, nearly every
    // item of a school, is its own conversion.
    void closeItem() {
        const std::string_view trimmed = trimControls(text_);
        if (std::all_of(trimmed.begin(), trimmed.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            gathering_->assign(trimmed);
        } else {
            *gathering_ = ansiFromUtf8(trimmed);
        }
        if (gatheringEntry_ != nullptr) gatheringEntry_->keepItem(*gathering_);
        gathering_ = nullptr;
        gatheringEntry_ = nullptr;
    }

    int depth_ = 0;
    bool inServicio_ = false;
    bool inSalidas_ = false;
    std::vector<Entry>* entries_ = nullptr;  // the list open, read by position
    bool inIntervals_ = false;               // or the list INTERVALOS open
    bool inEntry_ = false;
    std::size_t intervalItems_ = 0;  // items of the open interval so far
    std::string* gathering_ = nullptr;
    Entry* gatheringEntry_ = nullptr;  // which keeps the item gathered into value_
    std::string value_;
    std::string text_;  // of the item open, reused from item to item
};

}  // namespace

ExportLists readExportLists(const xml::Source& source) {
    ListsReader reader;
    xml::readEvents(source, reader);
    if (!reader.foundLists) throw notExchangeDocument(source.name());
    // The lists grew as they were read; they are kept, while the tables are built, at their size.
    ExportLists& lists = reader.lists;
    for (std::vector<Entry>* list : {&lists.materias, &lists.tareas, &lists.profesores,
                                     &lists.aulas, &lists.cursos, &lists.grupos})
        list->shrink_to_fit();
    lists.intervalos.shrink_to_fit();
    return std::move(reader.lists);
}

}  // namespace toa::exchange
