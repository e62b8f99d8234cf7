/*
 * Builds the fixed-size Qt window by hand, with three gradient panels, two direction titles, four
 * buttons and a version label, and runs the window's handlers in the widget itself. Construction
 * builds the controls and then tries the host link. The first show centres a free-standing window
 * and queues the run the command line names. Buttons and F1 start runs or help, and closing writes
 * the result file and emits closed. Every run goes through exportFrame or importFrame on the
 * window's own WindowState, with the dialogs and run bodies taken from the Surroundings.
 */
#include "app/mform.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <exception>
#include <utility>

#include "app/application.h"
#include "app/glyphs.h"
#include "app/gradient_panel.h"
#include "platform/error.h"
#include "platform/help.h"

namespace toa::app {

namespace {

// Client area size in pixels; setFixedSize holds the window to it, and the panel geometries below
// are laid out within it.
constexpr int kClientWidth = 632;
constexpr int kClientHeight = 266;

// Names and positions a control in one step and returns it with its own type, so callers can go on
// setting it up.
template <typename Control>
Control* placed(Control* control, const char* name, QRect geometry) {
    control->setObjectName(name);
    control->setGeometry(geometry);
    return control;
}

// The two direction titles: Arial, 16 pixels, bold, wrapped.
QLabel* directionLabel(const char* text, QWidget* panel, const char* name, QRect geometry) {
    auto* label = placed(new QLabel(text, panel), name, geometry);
    QFont font("Arial");
    font.setPixelSize(16);
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setStyleSheet("color: #1d3557;");
    return label;
}

QPushButton* glyphButton(const QIcon& glyph, const char* text, QWidget* panel, const char* name,
                         QRect geometry) {
    auto* button = placed(new QPushButton(glyph, text, panel), name, geometry);
    // Keeps the button from becoming a default button when it gains focus.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

TMForm::TMForm(CommandLine commandLine, Surroundings surroundings)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      commandLine_(std::move(commandLine)),
      surroundings_(std::move(surroundings)) {
    // The controls come first, because FormCreate may reparent the window into the host and the
    // handlers expect the controls to exist by then.
    buildFace();
    FormCreate();
}

void TMForm::buildFace() {
    setObjectName("MForm");
    setWindowTitle("Exportar e importar datos entre Tabuleo y Ardel ");
    setFixedSize(kClientWidth, kClientHeight);
    QFont font("MS Sans Serif");
    font.setPointSize(8);
    setFont(font);

    // The two directions side by side in a cool blue, the strip below in a quieter grey-blue.
    const QColor halfTop(0xf3, 0xf7, 0xfc);
    const QColor halfBottom(0xbf, 0xd4, 0xea);
    const QColor stripTop(0xe4, 0xea, 0xf1);
    const QColor stripBottom(0xb4, 0xc3, 0xd4);

    // Labels and buttons are children of a panel, so their geometry is relative to it: BExportar
    // at (96,120) in Draw3D2, which starts at x=1, sits at (97,120) in the window, and BImportar
    // in Draw3D3 at (412,120).
    auto* Draw3D2 =
        placed(new GradientPanel(this, halfTop, halfBottom), "Draw3D2", {1, 0, 315, 169});
    directionLabel("Transformar datos desde Ardel hacia Tabuleo ", Draw3D2, "Label3",
                   {24, 24, 265, 57});
    auto* BExportar =
        glyphButton(checkMarkGlyph(), "Aceptar", Draw3D2, "BExportar", {96, 120, 89, 25});

    auto* Draw3D3 =
        placed(new GradientPanel(this, halfTop, halfBottom), "Draw3D3", {316, 0, 317, 169});
    directionLabel("Transformar datos desde Tabuleo hacia Ardel", Draw3D3, "Label4",
                   {8, 24, 305, 57});
    auto* BImportar =
        glyphButton(checkMarkGlyph(), "Aceptar", Draw3D3, "BImportar", {96, 120, 89, 25});

    auto* Draw3D1 =
        placed(new GradientPanel(this, stripTop, stripBottom), "Draw3D1", {0, 168, 633, 97});
    auto* BClose = glyphButton(doorGlyph(), "&Salir", Draw3D1, "BClose", {256, 32, 89, 25});
    auto* Button1 = glyphButton(QIcon(), "F1 Ayuda", Draw3D1, "Button1", {168, 64, 75, 25});
    auto* Label1 =
        placed(new QLabel("TransTabuleoArdel V-1.6", Draw3D1), "Label1", {8, 72, 155, 13});
    QFont version = Label1->font();
    version.setBold(true);
    Label1->setFont(version);
    Label1->setStyleSheet("color: #d00000;");

    // BClose goes through QWidget::close, so closeEvent and the result file follow just as for the
    // title bar's close button.
    connect(BExportar, &QPushButton::clicked, this, &TMForm::BExportarClick);
    connect(BImportar, &QPushButton::clicked, this, &TMForm::BImportarClick);
    connect(BClose, &QPushButton::clicked, this, &QWidget::close);
    connect(Button1, &QPushButton::clicked, this, &TMForm::Button1Click);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            &TMForm::helpTopic);
}

// On any thrown failure the error box shows and ModoHost stays 0, so runs behave as in hand mode
// and never close the window by themselves.
void TMForm::FormCreate() {
    state_.ResultadoTransformacion = 0;
    if (!commandLine_.namesHost()) return;
    try {
        const std::uint32_t handle = commandLine_.hostHandle();
        surroundings_.embed(*this, handle);
        state_.ModoHost = static_cast<std::int32_t>(commandLine_.count());
    } catch (const std::exception& failure) {
        // The window stays a normal framed one; the named run still starts when it is shown.
        surroundings_.dialogs.showError(failureMessage(failure));
    }
}

void TMForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // showEvent arrives each time the widget is shown; shown_ limits the centring and the command
    // line's run to the first show.
    if (shown_) return;
    shown_ = true;
    if (hostWindow(*this) == nullptr) {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Centres on the available screen: for a 1920x1040 area at the origin, the screen centre
        // (959,519) minus the client centre (315,132) moves the window to (644,387).
        move(screen.center() - rect().center());
    }
    // Right after the show, so that the run's dialogs and the window's own closing happen
    // inside the event loop.
    QMetaObject::invokeMethod(this, &TMForm::FormShow, Qt::QueuedConnection);
}

void TMForm::FormShow() {
    // Both tests are made, import first; one word cannot match both.
    if (commandLine_.action() == Action::importar) BImportarClick();
    if (commandLine_.action() == Action::exportar) BExportarClick();
}

void TMForm::BExportarClick() {
    afterRun(exportFrame(state_, surroundings_.dialogs, surroundings_.bodies));
}

void TMForm::BImportarClick() {
    afterRun(importFrame(state_, surroundings_.dialogs, surroundings_.bodies));
}

void TMForm::afterRun(FrameEnd end) {
    // close() leads to closeEvent, so the result file carries the code the run has just set.
    if (closesWindow(state_, end)) close();
}

void TMForm::Button1Click() {
    // The path is stored before the contents are shown, so later reads through helpFile, including
    // helpTopic's, get it.
    setHelpFile(kHelpFile);
    try {
        showHelpContents(helpFile());
    } catch (const std::exception& failure) {
        surroundings_.dialogs.showError(failureMessage(failure));
    }
}

void TMForm::helpTopic() {
    try {
        showHelpContext(helpFile(), kHelpContext);
    } catch (const std::exception& failure) {
        surroundings_.dialogs.showError(failureMessage(failure));
    }
}

void TMForm::closeEvent(QCloseEvent* event) {
    // The result file is written before the close is accepted, then closed is emitted for whatever
    // ends the program.
    FormClose();
    event->accept();
    emit closed();
}

void TMForm::FormClose() {
    writeResultFile(state_, surroundings_.resultFile, surroundings_.dialogs);
}

}  // namespace toa::app
