#pragma once
#include <cstdint>
#include <span>
#include <string_view>

// The face of the window as data: every control's name, holder, place, size, text and font, and
// the panels' colours. Both windows are built from it, so they look and read alike.
namespace toa::app::layout {

// Left, top, width and height in pixels, relative to the holder.
struct Box {
    int left;
    int top;
    int width;
    int height;
};

struct Point {
    int x;
    int y;
};

struct Colour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

// A font by points, or by pixels where `points` is 0.
struct Font {
    std::string_view face;
    int points;
    int pixels;
    bool bold;
};

// What a button does; the window's handlers decide what that means.
enum class Command { exportar, importar, salir, ayuda };

enum class Glyph { none, checkMark, door };

// The gradient-filled panels (Draw3D), held by the window.
struct Panel {
    std::string_view name;
    Box box;
    Colour top;
    Colour bottom;
};

struct Label {
    std::string_view name;
    int panel;  // index into panels()
    Box box;
    std::string_view text;
    Font font;
    Colour colour;
    bool wordWrap;
};

struct Button {
    std::string_view name;
    int panel;  // index into panels()
    Box box;
    std::string_view text;  // '&' marks the access key
    Glyph glyph;
    Command command;
};

inline constexpr std::string_view kCaption = "Exportar e importar datos entre Tabuleo y Ardel ";
inline constexpr int kClientWidth = 632;
inline constexpr int kClientHeight = 266;
inline constexpr Font kFormFont{"MS Sans Serif", 8, 0, false};

std::span<const Panel> panels();
std::span<const Label> labels();
std::span<const Button> buttons();

// Where a box of this size stands when centred in `area`.
Point centredIn(Box area, int width, int height);

// Where the window stands inside the host window: at the offsets that would centre it on a
// screen of this size.
Point hostOffsets(int screenWidth, int screenHeight);

}  // namespace toa::app::layout
