/*
 * Turns the window-system-free layout description into Qt widgets and forwards every event to
 * FormHandlers, acting itself as the FormFace through which the handlers embed and close the
 * window. Panels are created first and kept in order, so each label and button can be parented by
 * its panel index, and each button passes its layout command to the handlers. The first show
 * centres a free-standing window and queues FormShow. Closing writes the result file through
 * FormClose before emitting closed.
 */
#include "app/qt/mform.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <utility>
#include <vector>

#include "app/qt/glyphs.h"
#include "app/qt/gradient_panel.h"
#include "app/qt/qt_text.h"
#include "app/result_file.h"
#include "app/window_layout.h"

namespace toa::app {

namespace {

QRect qtRect(layout::Box box) {
    return {box.left, box.top, box.width, box.height};
}

QColor qtColour(layout::Colour colour) {
    return {colour.red, colour.green, colour.blue};
}

QFont qtFont(const layout::Font& wanted) {
    QFont font(qtText(wanted.face));
    // A positive point size wins; otherwise the size is in pixels, so points 0 with pixels 16
    // gives a 16-pixel font.
    if (wanted.points > 0) {
        font.setPointSize(wanted.points);
    } else {
        font.setPixelSize(wanted.pixels);
    }
    font.setBold(wanted.bold);
    return font;
}

QIcon glyphIcon(layout::Glyph glyph) {
    switch (glyph) {
        case layout::Glyph::checkMark:
            return checkMarkGlyph();
        case layout::Glyph::door:
            return doorGlyph();
        case layout::Glyph::none:
            break;
    }
    // Glyph::none, and any value not listed, gives an empty icon: a button with text only.
    return {};
}

// Names and positions a control in one step and returns it with its own type for further setup.
template <typename Control>
Control* placed(Control* control, std::string_view name, layout::Box box) {
    control->setObjectName(qtText(name));
    control->setGeometry(qtRect(box));
    return control;
}

}  // namespace

// Built from the UTF-16 text of the executable's folder, which std::filesystem::path converts
// itself.
std::filesystem::path qtResultFilePath() {
    return resultFilePath(
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdU16String()));
}

// handlers_ keeps references to this widget, as its FormFace, and to the surroundings' dialogs, so
// those dialogs must outlive the window.
TMForm::TMForm(CommandLine commandLine, Surroundings surroundings)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      embed_(std::move(surroundings.embed)),
      handlers_(std::move(commandLine), surroundings.dialogs, *this, std::move(surroundings.bodies),
                std::move(surroundings.resultFile)) {
    buildFace();
    // FormCreate runs after buildFace, so the host link acts on a window whose controls exist.
    handlers_.FormCreate();
}

void TMForm::buildFace() {
    setObjectName("MForm");
    setWindowTitle(qtText(layout::kCaption));
    setFixedSize(layout::kClientWidth, layout::kClientHeight);
    setFont(qtFont(layout::kFormFont));

    // Panels keep the order of layout::panels(), since labels and buttons name their parent by
    // this index; panels.at throws on an index past the end.
    std::vector<QWidget*> panels;
    for (const layout::Panel& panel : layout::panels()) {
        panels.push_back(
            placed(new GradientPanel(this, qtColour(panel.top), qtColour(panel.bottom)), panel.name,
                   panel.box));
    }
    for (const layout::Label& wanted : layout::labels()) {
        auto* label = placed(new QLabel(qtText(wanted.text), panels.at(wanted.panel)), wanted.name,
                             wanted.box);
        label->setFont(qtFont(wanted.font));
        label->setWordWrap(wanted.wordWrap);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setStyleSheet("color: " + qtColour(wanted.colour).name() + ";");
    }
    for (const layout::Button& wanted : layout::buttons()) {
        auto* button = placed(
            new QPushButton(glyphIcon(wanted.glyph), qtText(wanted.text), panels.at(wanted.panel)),
            wanted.name, wanted.box);
        button->setAutoDefault(false);
        // The command is copied into the lambda, so each button keeps its own command after the
        // loop moves on.
        const layout::Command command = wanted.command;
        connect(button, &QPushButton::clicked, this,
                [this, command] { handlers_.command(command); });
    }
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [this] { handlers_.helpTopic(); });
}

bool TMForm::embedInHost(std::uint32_t handle) {
    return embed_(*this, handle);
}

void TMForm::closeForm() {
    close();
}

void TMForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // Only a free-standing window is centred with layout::centredIn; an embedded one keeps the
    // offsets it was placed at when it was embedded.
    if (hostWindow(*this) == nullptr) {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const layout::Point origin = layout::centredIn(
            {screen.left(), screen.top(), screen.width(), screen.height()}, width(), height());
        move(origin.x, origin.y);
    }
    // Right after the show, so that the run's dialogs and the window's own closing happen
    // inside the event loop.
    QMetaObject::invokeMethod(
        this, [this] { handlers_.FormShow(); }, Qt::QueuedConnection);
}

void TMForm::closeEvent(QCloseEvent* event) {
    // The result file is written before the close is accepted; closed is emitted afterwards so the
    // program can end.
    handlers_.FormClose();
    event->accept();
    emit closed();
}

}  // namespace toa::app
