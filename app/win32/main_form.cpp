/*
 * The Win32 main window. The constructor registers a class, creates the window with this as its
 * creation parameter, builds the buttons from layout::buttons() and then calls FormCreate.
 * windowProcedure finds the MainForm stored at WM_NCCREATE and passes each message to handle,
 * which forwards show, button clicks and close to FormHandlers. paint draws panels and labels off
 * screen, and drawButton draws the buttons that have glyphs. run centres the window unless
 * embedInHost has made it a child of a host window, then loops until WM_DESTROY posts the quit.
 */
#include "app/win32/main_form.h"

#include <algorithm>
#include <utility>

#include "app/win32/glyphs.h"
#include "app/win32/wide_text.h"

namespace toa::app {

namespace {

constexpr wchar_t kWindowClass[] = L"TMForm";
// Posted once the window is shown: the run named on the command line starts inside the loop.
constexpr UINT kFormShow = WM_APP + 1;
// Control identifiers: the index of the button in layout::buttons() after this, clear of IDOK
// and IDCANCEL, which the dialog keys send.
constexpr int kFirstButton = 100;
// The icon of the resource script.
constexpr int kIcon = 1;

// Fixed frame with caption and system menu but no sizing border; WS_CLIPCHILDREN keeps paint off
// the buttons.
constexpr DWORD kFramedStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
// embedInHost strips this frame again when the window goes inside a host.
constexpr DWORD kFramedExStyle = WS_EX_DLGMODALFRAME;

COLORREF colourRef(layout::Colour colour) {
    return RGB(colour.red, colour.green, colour.blue);
}

// Brighter or darker by a factor in percent, each channel kept in range.
COLORREF scaled(layout::Colour colour, int percent) {
    // Computed in int before clamping: 200 at 112 gives 224, 240 at 112 gives 268 and is held at
    // 255, 200 at 80 gives 160.
    const auto channel = [percent](std::uint8_t value) {
        return static_cast<BYTE>(std::min(255, value * percent / 100));
    };
    return RGB(channel(colour.red), channel(colour.green), channel(colour.blue));
}

HFONT createFont(const layout::Font& font) {
    const HDC screen = GetDC(nullptr);
    // Points become a negative height, which asks for the character height: 8 points at 96 dpi
    // gives -MulDiv(8, 96, 72) = -11. A font with no points uses its pixel size.
    const int height = font.points > 0 ? -MulDiv(font.points, GetDeviceCaps(screen, LOGPIXELSY), 72)
                                       : -font.pixels;
    ReleaseDC(nullptr, screen);
    return CreateFontW(height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, wideText(font.face).c_str());
}

// Layout boxes are relative to their panel: a panel at (10, 20) and a box at (5, 5) sized 30 by 10
// give {15, 25, 45, 35}, right and bottom exclusive.
RECT onForm(const layout::Panel& panel, layout::Box box) {
    const int left = panel.box.left + box.left;
    const int top = panel.box.top + box.top;
    return {left, top, left + box.width, top + box.height};
}

void fillGradient(HDC dc, const layout::Panel& panel) {
    const layout::Box& box = panel.box;
    const auto vertex = [](int x, int y, layout::Colour colour) {
        // Gradient channels are 16 bits; shifting by 8 puts the byte in the high half, so 0xff
        // becomes 0xff00.
        return TRIVERTEX{x,
                         y,
                         static_cast<COLOR16>(colour.red << 8),
                         static_cast<COLOR16>(colour.green << 8),
                         static_cast<COLOR16>(colour.blue << 8),
                         0};
    };
    // Top left takes the panel's top colour and bottom right its bottom colour;
    // GRADIENT_FILL_RECT_V varies the colour only downwards.
    TRIVERTEX corners[2] = {vertex(box.left, box.top, panel.top),
                            vertex(box.left + box.width, box.top + box.height, panel.bottom)};
    GRADIENT_RECT area{0, 1};
    GradientFill(dc, corners, 2, &area, 1, GRADIENT_FILL_RECT_V);
    // Light above and left, shade below and right: where two panels meet they read as separate.
    const int right = box.left + box.width - 1;
    // right and bottom are the last column and row inside the box, inclusive.
    const int bottom = box.top + box.height - 1;
    const HPEN light = CreatePen(PS_SOLID, 1, scaled(panel.top, 112));
    const HPEN shade = CreatePen(PS_SOLID, 1, scaled(panel.bottom, 80));
    const HGDIOBJ old = SelectObject(dc, light);
    MoveToEx(dc, box.left, bottom, nullptr);
    LineTo(dc, box.left, box.top);
    // LineTo leaves out its end point, so going to right + 1 takes the top edge through the last
    // column.
    LineTo(dc, right + 1, box.top);
    SelectObject(dc, shade);
    MoveToEx(dc, box.left, bottom, nullptr);
    LineTo(dc, right, bottom);
    // Up to top - 1 so the right edge includes the top row; the top right corner is shaded, as is
    // the bottom left, drawn over the light line.
    LineTo(dc, right, box.top - 1);
    SelectObject(dc, old);
    DeleteObject(light);
    DeleteObject(shade);
}

}  // namespace

// handlers_ receives *this as its face before the window exists; everything it may call on the
// window waits until FormCreate, last here.
MainForm::MainForm(CommandLine commandLine, Win32Dialogs& dialogs, std::filesystem::path resultFile)
    : dialogs_(dialogs),
      handlers_(std::move(commandLine), dialogs, *this, RunBodies::real(), std::move(resultFile)) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kIcon));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kWindowClass;
    RegisterClassExW(&windowClass);

    // Enlarged by the caption and frame of the same styles, so the client area comes out exactly
    // kClientWidth by kClientHeight.
    RECT frame{0, 0, layout::kClientWidth, layout::kClientHeight};
    AdjustWindowRectEx(&frame, kFramedStyle, FALSE, kFramedExStyle);
    // this travels as the creation parameter; windowProcedure stores it at WM_NCCREATE, so window_
    // is set before this call returns and buildFace can parent buttons to it.
    CreateWindowExW(kFramedExStyle, kWindowClass, wideText(layout::kCaption).c_str(), kFramedStyle,
                    CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                    frame.bottom - frame.top, nullptr, nullptr, instance, this);
    buildFace();
    // false: the window starts framed, so the dialogs are owned by it.
    dialogs_.attach(window_, false);
    handlers_.FormCreate();
}

// The buttons are child windows and go with the window; the fonts are the form's own and are freed
// here.
MainForm::~MainForm() {
    DeleteObject(formFont_);
    for (const HFONT font : labelFonts_) DeleteObject(font);
}

void MainForm::buildFace() {
    formFont_ = createFont(layout::kFormFont);
    // Created in label order, so paint can take the font at the same position as its label.
    for (const layout::Label& label : layout::labels())
        labelFonts_.push_back(createFont(label.font));
    // Button i gets id kFirstButton + i, from which handle and drawButton recover i by
    // subtraction.
    int id = kFirstButton;
    for (const layout::Button& button : layout::buttons()) {
        const RECT place =
            onForm(layout::panels()[static_cast<std::size_t>(button.panel)], button.box);
        // Buttons with a glyph are owner-drawn and arrive as WM_DRAWITEM; the others are ordinary
        // push buttons.
        const DWORD kind = button.glyph == layout::Glyph::none ? BS_PUSHBUTTON : BS_OWNERDRAW;
        const HWND control = CreateWindowExW(
            0, L"BUTTON", wideText(button.text).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind,
            place.left, place.top, place.right - place.left, place.bottom - place.top, window_,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), GetModuleHandleW(nullptr),
            nullptr);
        // The button only borrows the font; the destructor deletes it.
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(formFont_), FALSE);
    }
}

bool MainForm::embedInHost(std::uint32_t handle) {
    // The 32-bit handle widens to a pointer-sized HWND; if it names no live window the form stays
    // framed and false is returned.
    const HWND host = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle));
    if (!IsWindow(host)) return false;
    // A child before the parent changes, then without border or caption.
    const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
    SetWindowLongPtrW(window_, GWL_STYLE,
                      (style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME)) | WS_CHILD);
    SetWindowLongPtrW(window_, GWL_EXSTYLE,
                      GetWindowLongPtrW(window_, GWL_EXSTYLE) &
                          ~(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_APPWINDOW));
    SetParent(window_, host);
    const layout::Point offsets =
        layout::hostOffsets(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // SWP_FRAMECHANGED makes the removed caption and border take effect; without a frame the
    // window size equals the client size.
    SetWindowPos(window_, HWND_TOP, offsets.x, offsets.y, layout::kClientWidth,
                 layout::kClientHeight, SWP_FRAMECHANGED | SWP_NOACTIVATE);
    // Keeps run from centring the window on the screen's work area.
    embedded_ = true;
    // true: the dialogs now go without an owner and disable the form themselves.
    dialogs_.attach(window_, true);
    return true;
}

void MainForm::closeForm() {
    // Sent rather than posted, so the handlers' close takes the caption button's path, FormClose
    // then destruction, before this returns.
    SendMessageW(window_, WM_CLOSE, 0, 0);
}

int MainForm::run() {
    if (!embedded_) {
        RECT work{};
        // The work area leaves out the taskbar, so the whole window stays visible.
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        RECT frame{};
        GetWindowRect(window_, &frame);
        const layout::Point origin =
            layout::centredIn({work.left, work.top, work.right - work.left, work.bottom - work.top},
                              frame.right - frame.left, frame.bottom - frame.top);
        SetWindowPos(window_, nullptr, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    ShowWindow(window_, SW_SHOW);
    UpdateWindow(window_);
    // Posted rather than called, so FormShow, and the run named on the command line, starts inside
    // the loop after the window has been shown and painted.
    PostMessageW(window_, kFormShow, 0, 0);
    MSG message;
    // GetMessageW gives 0 at the WM_QUIT that WM_DESTROY posts and -1 on failure; either ends the
    // loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // F1 anywhere in the window asks for the window's topic.
        if (message.message == WM_KEYDOWN && message.wParam == VK_F1 &&
            (message.hwnd == window_ || IsChild(window_, message.hwnd))) {
            // The key is consumed here and never reaches a control.
            handlers_.helpTopic();
            continue;
        }
        // Tab between the buttons, Alt with an access key.
        if (IsWindow(window_) && IsDialogMessageW(window_, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

LRESULT CALLBACK MainForm::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                           LPARAM lParam) {
    // The first message that carries the creation parameter; storing the pointer lets every later
    // message reach its form. Messages before it find no pointer and get default handling.
    if (message == WM_NCCREATE) {
        auto* form =
            static_cast<MainForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<MainForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return form->handle(message, wParam, lParam);
}

LRESULT MainForm::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kFormShow:
            handlers_.FormShow();
            return 0;
        case WM_COMMAND: {
            // IDOK (1) and IDCANCEL (2), sent by Enter and Escape, give -99 and -98 here and are
            // ignored.
            const int index = LOWORD(wParam) - kFirstButton;
            if (HIWORD(wParam) == BN_CLICKED && index >= 0 &&
                index < static_cast<int>(layout::buttons().size())) {
                handlers_.command(layout::buttons()[static_cast<std::size_t>(index)].command);
            }
            return 0;
        }
        case WM_DRAWITEM:
            drawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            // TRUE tells the button its owner has drawn it.
            return TRUE;
        case WM_ERASEBKGND:
            return 1;  // WM_PAINT covers every pixel
        case WM_PAINT:
            paint();
            return 0;
        case WM_CLOSE:
            // FormClose runs first; the window is destroyed whatever it did, so closing cannot be
            // refused.
            handlers_.FormClose();
            DestroyWindow(window_);
            return 0;
        case WM_DESTROY:
            // Ends the loop in run.
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window_, message, wParam, lParam);
    }
}

void MainForm::paint() {
    PAINTSTRUCT painting;
    const HDC screen = BeginPaint(window_, &painting);
    // Drawn off screen first, so the panels do not flicker under their labels.
    const HDC dc = CreateCompatibleDC(screen);
    const HBITMAP picture =
        CreateCompatibleBitmap(screen, layout::kClientWidth, layout::kClientHeight);
    const HGDIOBJ oldPicture = SelectObject(dc, picture);
    const RECT client{0, 0, layout::kClientWidth, layout::kClientHeight};
    // The button face colour shows wherever no panel covers the client area.
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    for (const layout::Panel& panel : layout::panels()) fillGradient(dc, panel);
    // Transparent, so the labels lie on the gradient without a box of their own.
    SetBkMode(dc, TRANSPARENT);
    std::size_t index = 0;
    for (const layout::Label& label : layout::labels()) {
        RECT place = onForm(layout::panels()[static_cast<std::size_t>(label.panel)], label.box);
        // index follows the same label order as buildFace.
        const HGDIOBJ oldFont = SelectObject(dc, labelFonts_[index++]);
        SetTextColor(dc, colourRef(label.colour));
        const std::wstring text = wideText(label.text);
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &place,
                  DT_LEFT | DT_TOP | DT_NOPREFIX | (label.wordWrap ? DT_WORDBREAK : DT_SINGLELINE));
        SelectObject(dc, oldFont);
    }
    // One copy to the screen, after everything is drawn.
    BitBlt(screen, 0, 0, layout::kClientWidth, layout::kClientHeight, dc, 0, 0, SRCCOPY);
    // The bitmap is deselected before it is deleted.
    SelectObject(dc, oldPicture);
    DeleteObject(picture);
    DeleteDC(dc);
    EndPaint(window_, &painting);
}

// The bitmap buttons: a push button's face with the glyph before the text, both centred.
void MainForm::drawButton(const DRAWITEMSTRUCT& item) {
    // CtlID is unsigned, so an id below kFirstButton wraps to a huge index and the one bound check
    // also rejects it.
    const std::size_t index = item.CtlID - kFirstButton;
    if (index >= layout::buttons().size()) return;
    const layout::Button& button = layout::buttons()[index];
    const HDC dc = item.hDC;
    RECT face = item.rcItem;
    const bool pushed = (item.itemState & ODS_SELECTED) != 0;
    // The system's push-button face, sunk when pressed.
    DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0));

    const std::wstring text = wideText(button.text);
    const HGDIOBJ oldFont = SelectObject(dc, formFont_);
    RECT measured{0, 0, 0, 0};
    // DT_CALCRECT only measures: measured.right becomes the text's width.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured,
              DT_SINGLELINE | DT_CALCRECT);
    constexpr int kGap = 4;
    const int width = item.rcItem.right - item.rcItem.left;
    const int height = item.rcItem.bottom - item.rcItem.top;
    const int shift = pushed ? 1 : 0;
    // Glyph, gap and text are centred as one block: width 100 and text 40 give (100 - 16 - 4 - 40)
    // / 2 = 20 pixels from the left. A pressed button moves everything one pixel right and down.
    const int left = item.rcItem.left + (width - kGlyphSize - kGap - measured.right) / 2 + shift;
    drawGlyph(dc, button.glyph, left, item.rcItem.top + (height - kGlyphSize) / 2 + shift);
    RECT place{left + kGlyphSize + kGap, item.rcItem.top + shift, item.rcItem.right,
               item.rcItem.bottom + shift};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(
        dc, GetSysColor((item.itemState & ODS_DISABLED) != 0 ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &place,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT |
                  ((item.itemState & ODS_NOACCEL) != 0 ? DT_HIDEPREFIX : 0));
    SelectObject(dc, oldFont);
    if ((item.itemState & ODS_FOCUS) != 0) {
        RECT focus = item.rcItem;
        // The focus rectangle sits 4 pixels inside the button's frame.
        InflateRect(&focus, -4, -4);
        DrawFocusRect(dc, &focus);
    }
}

}  // namespace toa::app
