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

// A name the reader looks for, matched as an XPath name test matches: exactly as written, and
// without namespace. libxml2 hands every name over from the parse's dictionary, one pointer for
// one name all through a read: once met, the name is told by its pointer alone.
class Name {
  public:
    explicit Name(std::string_view name) : name_(name) {}

    bool is(const xmlChar* name) {
        if (name == met_) return true;
        if (met_ != nullptr || xml::viewOf(name) != name_) return false;
        met_ = name;
        return true;
    }

  private:
    std::string_view name_;
    const xmlChar* met_ = nullptr;
};

bool isNamed(const xml::StartTag& tag, Name& name) {
    return tag.uri == nullptr && name.is(tag.localname);
}

// The attribute `name` of `tag` without namespace, as @name selects it; -1 when there is none.
int attributeNamed(const xml::StartTag& tag, Name& name) {
    for (int i = 0; i < tag.attributeCount; ++i) {
        const xmlChar* const* attribute = tag.attributes + 5 * i;
        if (attribute[2] == nullptr && name.is(attribute[0])) return i;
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
                inServicio_ = isNamed(tag, servicio_);
                break;
            case 2:
                inSalidas_ = inServicio_ && isNamed(tag, salidas_);
                foundLists = foundLists || inSalidas_;
                break;
            case 3:
                if (inSalidas_ && isNamed(tag, listasal_)) openList(tag);
                break;
            case 4:
                if ((entries_ != nullptr || inIntervals_) && isNamed(tag, listasal_)) {
                    openEntry(tag.line);
                }
                break;
            case 5:
                if (inEntry_ && isNamed(tag, salida_)) openItem(tag);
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
                if (inEntry_ && entries_ != nullptr) entries_->back().takeItems(building_);
                inEntry_ = false;
                break;
            case 5:
                if (gathering_ != nullptr || gatheringItem_) closeItem();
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
        const int seq = attributeNamed(tag, seq_);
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
            const int dato = attributeNamed(tag, dato_);
            if (dato < 0) {
                interval.itemsWithoutDato.push_back(position);
                return;
            }
            // The name is compared exactly as written: neither trimmed nor folded.
            for (const auto& [name, field] : kIntervalFields) {
                if (attributeIs(tag, dato, name)) gathering_ = &(interval.*field);
            }
        } else {
            gatheringItem_ = entries_->back().itemCount++ < kItemsRead;
        }
        text_.clear();
    }

    void gather(const xmlChar* utf8, int length) {
        if (gathering_ != nullptr || gatheringItem_) {
            text_.append(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(length));
        }
    }

    // Trimmed while still Unicode text, then converted to 8-bit text: plain ASCII, nearly every
    // item of a school, is its own conversion. An entry's item goes straight to the entry being
    // built.
    void closeItem() {
        const std::string_view trimmed = trimControls(text_);
        const bool ascii = std::all_of(trimmed.begin(), trimmed.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (gatheringItem_ && ascii) {
            building_.keepItem(trimmed);
        } else if (gatheringItem_) {
            building_.keepItem(ansiFromUtf8(trimmed));
        } else if (ascii) {
            gathering_->assign(trimmed);
        } else {
            *gathering_ = ansiFromUtf8(trimmed);
        }
        gathering_ = nullptr;
        gatheringItem_ = false;
    }

    int depth_ = 0;
    bool inServicio_ = false;
    bool inSalidas_ = false;
    std::vector<Entry>* entries_ = nullptr;  // the list open, read by position
    bool inIntervals_ = false;               // or the list INTERVALOS open
    bool inEntry_ = false;
    std::size_t intervalItems_ = 0;     // items of the open interval so far
    std::string* gathering_ = nullptr;  // the interval's field the item open is read into
    bool gatheringItem_ = false;        // or the item open is one of the entry's first
    Entry building_;    // the items of the entry open, moved to it as it ends; its room is reused
    std::string text_;  // of the item open, reused from item to item
    Name servicio_{kServicio}, salidas_{kSalidas}, listasal_{kListasal}, salida_{kSalida},
        seq_{kSeq}, dato_{kDato};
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
