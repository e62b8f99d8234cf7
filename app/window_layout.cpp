/*
 * Keeps the window's face as constant tables: three gradient panels, three labels and four
 * buttons, each label and button pointing at its panel by index. It hands them out as read-only
 * spans, and two helpers place a box centred in an area, the second centring the fixed client size
 * on a screen.
 */
#include "app/window_layout.h"

#include <array>

#include "toa_version.h"

namespace toa::app::layout {

namespace {

// The two directions side by side in a cool blue, the strip below in a quieter grey-blue.
constexpr Colour kHalfTop{0xf3, 0xf7, 0xfc};
constexpr Colour kHalfBottom{0xbf, 0xd4, 0xea};
constexpr Colour kStripTop{0xe4, 0xea, 0xf1};
constexpr Colour kStripBottom{0xb4, 0xc3, 0xd4};

// Indices into kPanels in its order: Draw3D2 is its first entry and Draw3D1 its last, so
// reordering the panels means renumbering these.
constexpr int kDraw3D2 = 0;
constexpr int kDraw3D3 = 1;
constexpr int kDraw3D1 = 2;

// The halves meet at x 316 (1 + 315) and end at 633; the strip starts at top 168, one row above
// the halves' bottom at 169, and ends at 265, inside the 266-pixel client height.
constexpr std::array kPanels{
    Panel{"Draw3D2", {1, 0, 315, 169}, kHalfTop, kHalfBottom},
    Panel{"Draw3D3", {316, 0, 317, 169}, kHalfTop, kHalfBottom},
    Panel{"Draw3D1", {0, 168, 633, 97}, kStripTop, kStripBottom},
};

// The two direction titles: Arial, 16 pixels, bold, wrapped, in a dark blue.
constexpr Font kTitleFont{"Arial", 0, 16, true};
constexpr Colour kTitleColour{0x1d, 0x35, 0x57};

constexpr std::array kLabels{
    Label{"Label3",
          kDraw3D2,
          {24, 24, 265, 57},
          "Transformar datos desde Ardel hacia Tabuleo ",
          kTitleFont,
          kTitleColour,
          true},
    Label{"Label4",
          kDraw3D3,
          {8, 24, 305, 57},
          "Transformar datos desde Tabuleo hacia Ardel",
          kTitleFont,
          kTitleColour,
          true},
    Label{"Label1",
          kDraw3D1,
          {8, 72, 155, 13},
          TOA_VERSION_TEXT,
          {kFormFont.face, kFormFont.points, 0, true},
          {0xd0, 0x00, 0x00},
          false},
};

constexpr std::array kButtons{
    Button{
        "BExportar", kDraw3D2, {96, 120, 89, 25}, "Aceptar", Glyph::checkMark, Command::exportar},
    Button{
        "BImportar", kDraw3D3, {96, 120, 89, 25}, "Aceptar", Glyph::checkMark, Command::importar},
    Button{"BClose", kDraw3D1, {256, 32, 89, 25}, "&Salir", Glyph::door, Command::salir},
    Button{"Button1", kDraw3D1, {168, 64, 75, 25}, "F1 Ayuda", Glyph::none, Command::ayuda},
};

}  // namespace

std::span<const Panel> panels() {
    return kPanels;
}

std::span<const Label> labels() {
    return kLabels;
}

std::span<const Button> buttons() {
    return kButtons;
}

// Integer division truncates: centring 632 × 266 in a 1024 × 768 area gives (196, 251), and a box
// larger than the area gets a negative offset.
Point centredIn(Box area, int width, int height) {
    return {area.left + (area.width - width) / 2, area.top + (area.height - height) / 2};
}

Point hostOffsets(int screenWidth, int screenHeight) {
    return centredIn({0, 0, screenWidth, screenHeight}, kClientWidth, kClientHeight);
}

}  // namespace toa::app::layout
