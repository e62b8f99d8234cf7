#pragma once
#include <windows.h>

#include "app/window_layout.h"

// The glyphs of the window's bitmap buttons, drawn rather than loaded so that they need no files.
namespace toa::app {

inline constexpr int kGlyphSize = 16;

// Draws the glyph in the 16 by 16 square whose top left corner is (left, top).
void drawGlyph(HDC dc, layout::Glyph glyph, int left, int top);

}  // namespace toa::app
