#include "app/win32/glyphs.h"

#include <array>

namespace toa::app {

namespace {

// A pen with round ends and joins, as wide as asked.
HPEN roundPen(COLORREF colour, DWORD width) {
    const LOGBRUSH brush{BS_SOLID, colour, 0};
    return ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_ROUND | PS_JOIN_ROUND, width, &brush, 0,
                        nullptr);
}

template <std::size_t count>
std::array<POINT, count> moved(std::array<POINT, count> points, int left, int top) {
    for (POINT& point : points) {
        point.x += left;
        point.y += top;
    }
    return points;
}

void strokeLine(HDC dc, HPEN pen, const POINT* points, int count) {
    const HGDIOBJ old = SelectObject(dc, pen);
    Polyline(dc, points, count);
    SelectObject(dc, old);
    DeleteObject(pen);
}

// A green check mark on a darker rim: readable on light and dark buttons.
void checkMark(HDC dc, int left, int top) {
    const auto tick = moved(std::array<POINT, 3>{{{3, 8}, {6, 12}, {13, 3}}}, left, top);
    strokeLine(dc, roundPen(RGB(0x1b, 0x5e, 0x20), 4), tick.data(), 3);
    strokeLine(dc, roundPen(RGB(0x43, 0xa0, 0x47), 2), tick.data(), 3);
}

// An open door with an arrow leaving it.
void door(HDC dc, int left, int top) {
    const HPEN edge = CreatePen(PS_SOLID, 1, RGB(0x6d, 0x4c, 0x41));
    const HBRUSH dark = CreateSolidBrush(RGB(0x30, 0x22, 0x1e));
    const HBRUSH leafColour = CreateSolidBrush(RGB(0xc8, 0x96, 0x6a));
    const HGDIOBJ oldPen = SelectObject(dc, edge);
    // The doorway, dark where the door stands open.
    const HGDIOBJ oldBrush = SelectObject(dc, dark);
    Rectangle(dc, left + 1, top + 1, left + 11, top + 15);
    // The door leaf, swung towards the viewer on its left hinges.
    SelectObject(dc, leafColour);
    const auto leaf = moved(std::array<POINT, 4>{{{1, 1}, {5, 2}, {5, 15}, {1, 14}}}, left, top);
    Polygon(dc, leaf.data(), 4);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(edge);
    DeleteObject(dark);
    DeleteObject(leafColour);
    // The way out, through the doorway.
    const COLORREF red = RGB(0xe5, 0x39, 0x35);
    const auto shaft = moved(std::array<POINT, 2>{{{7, 8}, {14, 8}}}, left, top);
    strokeLine(dc, roundPen(red, 2), shaft.data(), 2);
    const auto head = moved(std::array<POINT, 3>{{{11, 5}, {14, 8}, {11, 11}}}, left, top);
    strokeLine(dc, roundPen(red, 2), head.data(), 3);
}

}  // namespace

void drawGlyph(HDC dc, layout::Glyph glyph, int left, int top) {
    switch (glyph) {
        case layout::Glyph::checkMark:
            checkMark(dc, left, top);
            break;
        case layout::Glyph::door:
            door(dc, left, top);
            break;
        case layout::Glyph::none:
            break;
    }
}

}  // namespace toa::app
