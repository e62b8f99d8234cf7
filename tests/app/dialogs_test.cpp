// The real file dialog, boxes and cursor, driven offscreen while they are open.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/error_box.h"
#include "app/qt/qt_application.h"
#include "app/qt/qt_dialogs.h"
#include "tests/support/environment.h"

using toa::app::QtDialogs;

namespace {

// Runs `inspect` on the modal dialog once it is open; `inspect` must close it.
template <typename Dialog>
void whenOpen(const std::function<void(Dialog&)>& inspect) {
    // singleShot(0) queues the callback for the event loop, which the modal dialog's exec runs, so
    // the call that opens the dialog comes after whenOpen.
    QTimer::singleShot(0, [inspect] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // On failure QVERIFY returns from this lambda, not from the test function; the failure is
        // still recorded.
        QVERIFY(dialog != nullptr);
        inspect(*dialog);
    });
}

}  // namespace

class DialogsTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { toa::app::setUpApplication(); }
    void errorBoxText_data();
    void errorBoxText();
    void boxes_data();
    void boxes();
    void fileDialogOffersTheLastChoice();
    void waitCursor();
};

// Each row pairs a message with the text the error box shows: a final full stop is added when
// missing, kept when present, and an empty message gets none.
void DialogsTest::errorBoxText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("full stop added") << "'$12G4' no es un valor entero válido"
                                     << "'$12G4' no es un valor entero válido.";
    QTest::newRow("full stop kept") << "No existe la tabla SOLUC."
                                    << "No existe la tabla SOLUC.";
    // A message ending in a path still gets the full stop after it.
    QTest::newRow("path at the end") << "Unable to write to /x/Tabuleo.ini"
                                     << "Unable to write to /x/Tabuleo.ini.";
    QTest::newRow("empty stays empty") << ""
                                       << "";
}

void DialogsTest::errorBoxText() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(QString::fromStdString(toa::app::errorBoxText(message.toStdString())), shown);
}

void DialogsTest::boxes_data() {
    QTest::addColumn<bool>("error");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("shown");
    // An information box has no icon and shows its text as given; an error box is Critical and
    // shows the text through the full-stop rule.
    QTest::newRow("message") << false << "Proceso finalizado" << int(QMessageBox::NoIcon)
                             << "Proceso finalizado";
    QTest::newRow("error") << true << "No se puede abrir la tabla SOLUC"
                           << int(QMessageBox::Critical) << "No se puede abrir la tabla SOLUC.";
}

void DialogsTest::boxes() {
    QFETCH(bool, error);
    QFETCH(QString, text);
    QFETCH(int, icon);
    QFETCH(QString, shown);

    QtDialogs dialogs;
    bool seen = false;
    // `seen` is checked after the call returns, so the test fails if the callback never reached an
    // open box.
    whenOpen<QMessageBox>([&](QMessageBox& box) {
        seen = true;
        QCOMPARE(box.windowTitle(), "TransOrbetaArdel");
        QCOMPARE(box.text(), shown);
        QCOMPARE(int(box.icon()), icon);
        QCOMPARE(box.buttons().size(), 1);
        QCOMPARE(box.buttons().front()->text(), "Aceptar");
        QVERIFY(box.isModal());
        // Clicking the single button closes the box, which lets showError or showMessage return.
        box.buttons().front()->click();
    });
    if (error) {
        dialogs.showError(text.toStdString());
    } else {
        dialogs.showMessage(text.toStdString());
    }
    QVERIFY(seen);
}

void DialogsTest::fileDialogOffersTheLastChoice() {
    QTemporaryDir drive;
    const QString ardel = drive.path() + "/drive_c/xtemp/ardel";
    QVERIFY(QDir().mkpath(ardel));
    // With WINEPREFIX set to the temporary drive, the dialog is expected to open in
    // drive_c/xtemp/ardel under it.
    const toa::prueba::ScopedVariable prefix("WINEPREFIX", drive.path().toStdString());
    QtDialogs dialogs;
    const QString typed = ardel + "/nuevo";  // does not exist; the suffix is added

    whenOpen<QFileDialog>([&](QFileDialog& dialog) {
        QCOMPARE(dialog.windowTitle(), "Archivo XML");
        QCOMPARE(dialog.nameFilters(), QStringList{"*.xml"});
        QCOMPARE(dialog.defaultSuffix(), "xml");
        QVERIFY(dialog.testOption(QFileDialog::DontUseNativeDialog));
        // Both sides are made canonical so that symbolic links in the temporary path do not fail
        // the comparison.
        QCOMPARE(QDir(dialog.directory()).canonicalPath(), QDir(ardel).canonicalPath());
        dialog.selectFile(typed);
        static_cast<QDialog&>(dialog).accept();  // as the "Abrir" button does
    });
    // The typed name has no extension; the dialog's default suffix makes the chosen path end in
    // ".xml".
    const std::optional<std::string> chosen = dialogs.chooseDocument();
    QVERIFY(chosen.has_value());
    QCOMPARE(QString::fromStdString(*chosen), typed + ".xml");

    // A second call must preselect the file chosen by the first; cancelling it then yields no
    // value.
    whenOpen<QFileDialog>([&](QFileDialog& dialog) {
        QCOMPARE(dialog.selectedFiles(), QStringList{typed + ".xml"});
        dialog.reject();
    });
    QVERIFY(!dialogs.chooseDocument().has_value());
}

void DialogsTest::waitCursor() {
    QtDialogs dialogs;
    // Turning the wait cursor on sets an application override cursor of WaitCursor shape, and
    // turning it off must leave no override at all.
    dialogs.setWaitCursor(true);
    QVERIFY(QApplication::overrideCursor() != nullptr);
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    dialogs.setWaitCursor(false);
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

// QTEST_MAIN supplies main, which creates the application and runs each private slot, once per row
// of its _data slot.
QTEST_MAIN(DialogsTest)
#include "dialogs_test.moc"
