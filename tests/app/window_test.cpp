// The window with its dialogs replaced, drawn offscreen: the command line from creation to the
// result file, closing, help, and a face whose texts fit their controls.
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

#include "app/qt/mform.h"
#include "app/qt/qt_application.h"
#include "fakes.h"
#include "tests/support/environment.h"

using toa::app::TMForm;

namespace {

// A window made from a command line, with the file dialog answering `answer` once.
struct Rig {
    // The answer is scripted before the window is built. The surroundings hold the fake dialogs,
    // the logging bodies, the real embedInHost and this rig's own result file. With fakeEmbedding,
    // embedding is replaced by a lambda that records the handle and reports success.
    explicit Rig(const QStringList& parameters, const QString& answer = "centro.xml",
                 bool fakeEmbedding = true) {
        if (!answer.isEmpty()) dialogs.answers.push_back(documents.path(answer));
        std::vector<std::string> words;
        for (const QString& parameter : parameters) words.push_back(parameter.toStdString());
        // loggingBodies keeps a reference to the dialogs member, which is declared before form and
        // so is built before the window and destroyed after it.
        toa::app::Surroundings surroundings{dialogs, loggingBodies(dialogs), toa::app::embedInHost,
                                            resultFile()};
        if (fakeEmbedding) {
            surroundings.embed = [this](QWidget&, std::uint32_t handle) {
                embeddedIn = handle;
                return true;
            };
        }
        // The window is built from the command line here, so the handle, any error box and
        // ModoHost can already be checked right after construction, before show.
        form = std::make_unique<TMForm>(toa::app::CommandLine(std::move(words)),
                                        std::move(surroundings));
    }

    // The result file lies in this rig's temporary folder, so every test row starts with no
    // Tabuleo.ini of its own.
    std::filesystem::path resultFile() const {
        return (executableFolder.path() + "/Tabuleo.ini").toStdString();
    }
    // The value the host would read, or none when there is no file.
    std::optional<QString> result() const {
        const QString path = QString::fromStdString(resultFile().string());
        if (!QFile::exists(path)) return std::nullopt;
        // The host's value is the Transformado key of the Transformadores group, read from the INI
        // file as a string.
        return QSettings(path, QSettings::IniFormat)
            .value("Transformadores/Transformado")
            .toString();
    }
    // Shows the window and lets the run named on the command line happen.
    void show() {
        form->show();
        // Processing pending events lets the run named on the command line, and any close it
        // causes, happen before show returns to the test.
        QCoreApplication::processEvents();
    }
    QStringList runs() const { return dialogs.log.filter(QRegularExpression("^(ex|im)portar ")); }

    // Members are destroyed in reverse order, so form goes first, while the dialogs and folders it
    // refers to still exist.
    Documents documents;
    QTemporaryDir executableFolder;
    FakeDialogs dialogs;
    std::optional<std::uint32_t> embeddedIn;
    std::unique_ptr<TMForm> form;
};

void clickSalir(TMForm& form) {
    // "BClose" is the object name of the Salir button.
    QTest::mouseClick(form.findChild<QPushButton*>("BClose"), Qt::LeftButton);
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

  private slots:
    // The application is set up once, before any slot builds a window.
    void initTestCase() { toa::app::setUpApplication(); }
    void commandLine_data();
    void commandLine();
    void handleNamingNoWindowLeavesANormalWindow();
    void resultFileThatCannotBeWrittenStillCloses();
    void help_data();
    void help();
    void textsFitTheirControls();
};

// The handle is read as hexadecimal, and the action word is compared without regard to case. For
// example "1A2B" gives 0x1A2B and "00ff" gives 0xFF. "FFFFFFFF" is the largest value that fits,
// and "100000000" has nine digits and is refused. A refused handle shows an error quoting the
// handle after "$", leaves ModoHost at 0, and still runs the action when shown.
void WindowTest::commandLine_data() {
    QTest::addColumn<QStringList>("parameters");
    QTest::addColumn<QString>("answer");   // empty: the file dialog is cancelled
    QTest::addColumn<qint64>("embedded");  // -1: not embedded
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("modoHost");
    QTest::addColumn<QStringList>("ranAtShow");
    QTest::addColumn<bool>("closesItself");
    QTest::addColumn<QString>("result");  // empty: no Tabuleo.ini

    const QStringList exported{"exportar centro.xml"};
    const QStringList imported{"importar centro.xml"};
    const QStringList none;
    const QString doc = "centro.xml";

    QTest::newRow("exportar 1A2B")
        << QStringList{"exportar", "1A2B"} << doc << 0x1A2BLL << "" << 2 << exported << true << "1";
    QTest::newRow("IMPORTAR in capitals")
        << QStringList{"IMPORTAR", "1a2b"} << doc << 0x1A2BLL << "" << 2 << imported << true << "1";
    QTest::newRow("mixed case, leading zeros")
        << QStringList{"ExPortar", "00ff"} << doc << 0xFFLL << "" << 2 << exported << true << "1";
    QTest::newRow("largest handle") << QStringList{"exportar", "FFFFFFFF"} << doc << 0xFFFFFFFFLL
                                    << "" << 2 << exported << true << "1";
    QTest::newRow("host cancels the first dialog")
        << QStringList{"exportar", "1A2B"} << "" << 0x1A2BLL << "" << 2 << none << true << "-1";
    // A valid handle with any other action word still puts the window in host mode 2. Nothing
    // runs; Salir closes the window and writes "0" for the host.
    QTest::newRow("neither word: waits, closed by Salir")
        << QStringList{"ver", "1A2B"} << doc << 0x1A2BLL << "" << 2 << none << false << "0";
    // A leading space makes the word match neither action.
    QTest::newRow("the action is not trimmed")
        << QStringList{" exportar", "1A2B"} << doc << 0x1A2BLL << "" << 2 << none << false << "0";
    // Any count of parameters other than two gives a plain window. It has no embedding, ModoHost 0
    // and no run, and writes no Tabuleo.ini.
    QTest::newRow("no parameters")
        << QStringList{} << doc << -1LL << "" << 0 << none << false << "";
    QTest::newRow("one parameter")
        << QStringList{"exportar"} << doc << -1LL << "" << 0 << none << false << "";
    QTest::newRow("three parameters")
        << QStringList{"exportar", "1A2B", "x"} << doc << -1LL << "" << 0 << none << false << "";
    QTest::newRow("12G4: error box, normal window, export still runs")
        << QStringList{"exportar", "12G4"} << doc << -1LL << "'$12G4' no es un valor entero válido"
        << 0 << exported << false << "";
    QTest::newRow("more than 32 bits")
        << QStringList{"importar", "100000000"} << doc << -1LL
        << "'$100000000' no es un valor entero válido" << 0 << imported << false << "";
    QTest::newRow("prefix of its own")
        << QStringList{"exportar", "0x1A2B"} << doc << -1LL
        << "'$0x1A2B' no es un valor entero válido" << 0 << exported << false << "";
    // An empty handle is refused too, quoted as "'$'".
    QTest::newRow("empty handle") << QStringList{"ver", ""} << doc << -1LL
                                  << "'$' no es un valor entero válido" << 0 << none << false << "";
}

void WindowTest::commandLine() {
    QFETCH(QStringList, parameters);
    QFETCH(QString, answer);
    QFETCH(qint64, embedded);
    QFETCH(QString, error);
    QFETCH(int, modoHost);
    QFETCH(QStringList, ranAtShow);
    QFETCH(bool, closesItself);
    QFETCH(QString, result);

    Rig rig(parameters, answer);
    // The spy is attached after construction, so it counts only closes caused by show or Salir.
    QSignalSpy closed(rig.form.get(), &TMForm::closed);
    // A handle that was never embedded reads as -1, matching the column's convention.
    QCOMPARE(rig.embeddedIn.has_value() ? qint64(*rig.embeddedIn) : -1LL, embedded);
    QCOMPARE(QString::fromStdString(rig.dialogs.lastError), error);
    QCOMPARE(rig.form->state().ModoHost, modoHost);
    QCOMPARE(rig.form->state().ResultadoTransformacion, 0);

    rig.show();
    QCOMPARE(rig.runs(), ranAtShow);
    QCOMPARE(rig.form->isVisible(), !closesItself);
    QCOMPARE(closed.count(), closesItself ? 1 : 0);
    // Windows that stay open are closed with Salir. Either way the window must end hidden, having
    // signalled closed exactly once.
    if (!closesItself) clickSalir(*rig.form);
    QVERIFY(!rig.form->isVisible());
    QCOMPARE(closed.count(), 1);
    // No file reads as the empty string, which the empty result column expects.
    QCOMPARE(rig.result().value_or(""), result);
}

void WindowTest::handleNamingNoWindowLeavesANormalWindow() {
    // Qt's offscreen platform reaches no foreign window, as a handle naming none.
    Rig rig({"exportar", "1A2B"}, "", false);
    QVERIFY(!rig.form->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(toa::app::hostWindow(*rig.form), nullptr);
    QCOMPARE(rig.form->state().ModoHost, 2);

    // Still the host's run: it reports to the host and closes.
    rig.show();
    // The empty answer cancels the dialog. As a host run it reports "No existe archivo", writes -1
    // and closes itself.
    QCOMPARE(rig.dialogs.log, (QStringList{"diálogo", "mensaje: No existe archivo"}));
    QVERIFY(!rig.form->isVisible());
    QCOMPARE(rig.result().value_or(""), "-1");
}

void WindowTest::resultFileThatCannotBeWrittenStillCloses() {
    Rig rig({"ver", "1A2B"});
    // A folder named Tabuleo.ini makes writing the result fail.
    QVERIFY(QDir(rig.executableFolder.path()).mkdir("Tabuleo.ini"));  // a folder in its place
    QSignalSpy closed(rig.form.get(), &TMForm::closed);
    rig.show();

    clickSalir(*rig.form);

    // The failure to write is shown as an error, yet the window still hides and signals closed
    // once.
    QCOMPARE(rig.dialogs.log.last(), "error");
    QCOMPARE(QString::fromStdString(rig.dialogs.lastError),
             "Unable to write to " + QString::fromStdString(rig.resultFile().string()));
    QVERIFY(!rig.form->isVisible());
    QCOMPARE(closed.count(), 1);
}

void WindowTest::help_data() {
    // viewerGot is what the viewer's arguments must contain when the help file exists. When it is
    // missing, it is part of the error text instead.
    QTest::addColumn<bool>("byKey");  // F1, else the button "F1 Ayuda"
    QTest::addColumn<bool>("helpFileThere");
    QTest::addColumn<QString>("viewerGot");  // the viewer's arguments, or part of the error
    QTest::newRow("button: contents") << false << true << "ARDEL.chm";
    QTest::newRow("F1: topic 3") << true << true << "-c 3 ";
    QTest::newRow("button, no help file") << false << false << "ARDEL.chm";
    QTest::newRow("F1, no help file") << true << false << "ARDEL.chm";
}

void WindowTest::help() {
    QFETCH(bool, byKey);
    QFETCH(bool, helpFileThere);
    QFETCH(QString, viewerGot);

    // Drive C: of its own, and a viewer that writes down its arguments.
    QTemporaryDir drive;
    // WINEPREFIX is pointed at this folder, and its drive_c/TBHELP subfolder holds the help file
    // in the rows that have one.
    QVERIFY(QDir(drive.path()).mkpath("drive_c/TBHELP"));
    if (helpFileThere) {
        QFile help(drive.path() + "/drive_c/TBHELP/ARDEL.chm");
        QVERIFY(help.open(QIODevice::WriteOnly));
    }
    const QString viewer = drive.path() + "/visor";
    const QString got = drive.path() + "/argumentos";
    {
        QFile script(viewer);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes to a .tmp file and then renames it, so the polled file appears only
        // once the whole line is in it.
        script.write(
            ("#!/bin/sh\necho \"$@\" > " + got + ".tmp && mv " + got + ".tmp " + got + "\n")
                .toUtf8());
    }
    QFile::setPermissions(viewer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const toa::prueba::ScopedVariable prefix("WINEPREFIX", drive.path().toStdString());
    const toa::prueba::ScopedVariable chosen("TOA_HELP_VIEWER", viewer.toStdString());

    Rig rig({});
    rig.show();
    // The window must be active for the F1 key press to reach it.
    QVERIFY(QTest::qWaitForWindowActive(rig.form.get()));
    if (byKey) {
        QTest::keyClick(rig.form.get(), Qt::Key_F1);
    } else {
        QTest::mouseClick(rig.form->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    }

    if (helpFileThere) {
        QVERIFY(rig.dialogs.lastError.empty());
        // The viewer runs as another process, so the file is polled until it appears.
        QTRY_VERIFY(QFile::exists(got));
        QFile arguments(got);
        QVERIFY(arguments.open(QIODevice::ReadOnly));
        const QString line = QString::fromUtf8(arguments.readAll());
        QVERIFY2(line.contains(viewerGot) && line.contains("ARDEL.chm"), qPrintable(line));
        // Only F1 passes "-c" with a topic; the button opens the help file alone.
        QCOMPARE(line.contains("-c "), byKey);
    } else {
        // With no help file, no viewer is started and the error quotes the file name.
        QCOMPARE(rig.dialogs.log.last(), "error");
        QVERIFY2(QString::fromStdString(rig.dialogs.lastError).contains(viewerGot),
                 rig.dialogs.lastError.c_str());
    }
}

void WindowTest::textsFitTheirControls() {
    Rig rig({});
    TMForm& form = *rig.form;
    QCOMPARE(form.windowTitle(), "Exportar e importar datos entre Tabuleo y Ardel ");
    // The window has a fixed size of 632 by 266, since its minimum and maximum are equal, and it
    // has no minimize or maximize buttons.
    QCOMPARE(form.size(), QSize(632, 266));
    QCOMPARE(form.minimumSize(), form.maximumSize());
    QVERIFY(!form.windowFlags().testAnyFlags(Qt::WindowMinimizeButtonHint |
                                             Qt::WindowMaximizeButtonHint));

    // With whatever fonts stand in for the original ones, no text is cut.
    for (const QLabel* label : form.findChildren<QLabel*>()) {
        // Wrapped titles need their lines; the one-line version label only its glyphs.
        const QSize needed =
            label->wordWrap() ? QSize(label->width(), label->heightForWidth(label->width()))
                              : QFontMetrics(label->font()).tightBoundingRect(label->text()).size();
        QVERIFY2(needed.width() <= label->width() && needed.height() <= label->height(),
                 qPrintable(label->objectName()));
    }
    for (const QPushButton* button : form.findChildren<QPushButton*>()) {
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect room =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // '&' only marks the shortcut letter and is not drawn, so it is removed before measuring.
        const QString text = QString(button->text()).remove('&');
        // An icon takes its width plus 4 pixels from the room left for the text.
        const int glyph = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        QVERIFY2(QFontMetrics(button->font()).horizontalAdvance(text) + glyph <= room.width(),
                 qPrintable(button->objectName()));
    }
    // Every control lies inside the panel that holds it.
    for (const QWidget* control : form.findChildren<QWidget*>()) {
        // Controls placed straight on the window are skipped; only those inside a panel are
        // checked.
        if (control->parentWidget() == &form) continue;
        // A child's geometry is in its parent's coordinates, so it is compared with the parent's
        // own rect.
        QVERIFY2(control->parentWidget()->rect().contains(control->geometry()),
                 qPrintable(control->objectName()));
    }
}

// QTEST_MAIN is used rather than the GUI-less form because this test builds and draws widgets.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
