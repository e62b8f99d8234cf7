// The frames of the two runs with the dialogs and the run bodies replaced: what the user sees,
// in order, the result code and whether the window closes.
#include "app/frames.h"

#include <QRegularExpression>
#include <QTest>

#include "fakes.h"

using toa::app::FrameEnd;
using toa::app::WindowState;

// Each slot builds its own Documents folder, FakeDialogs and WindowState, so no row sees answers,
// log lines or result codes left by another. Every check reads what the user would have seen from
// dialogs.log.
class FramesTest : public QObject {
    Q_OBJECT

  private slots:
    void frame_data();
    void frame();
    void documentThatDoesNotParseTouchesNoTable_data();
    void documentThatDoesNotParseTouchesNoTable();
    void memoryRunningOutIsToldInSpanish();
    void handModeRunsAgainWithTheLastDocument();
};

// Each row gives the run, whether the state is the host's, ArchivoXML and the result code before,
// the dialog's answer, whether the body throws, and the expected log, code, close and ArchivoXML.
// Take "host, first dialog cancelled": the script is empty, so the dialog cancels, and there is no
// earlier document. The log shows the dialog and then "No existe archivo", the code becomes -1,
// and the window closes.
void FramesTest::frame_data() {
    QTest::addColumn<bool>("importing");
    QTest::addColumn<bool>("host");
    QTest::addColumn<QString>("before");  // ArchivoXML before the run
    QTest::addColumn<int>("resultBefore");
    QTest::addColumn<QString>("answer");  // confirmed in the dialog; empty: cancelled
    QTest::addColumn<bool>("bodyFails");
    QTest::addColumn<QStringList>("seen");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("after");  // ArchivoXML after the run

    // The body's line falls between "espera" and "normal", so the wait cursor is on only while a
    // body runs. The closing message comes after the cursor is back.
    const QStringList exported = {"diálogo", "espera", "exportar centro.xml", "normal",
                                  "mensaje: Proceso finalizado"};
    const QStringList imported = {"diálogo", "espera", "importar centro.xml", "normal",
                                  "mensaje: Proceso finalizado"};
    // A document that is not there shows no wait cursor and runs no body: the check comes before
    // either.
    const QStringList missing = {"diálogo", "mensaje: No existe archivo"};

    QTest::newRow("export by hand") << false << false << "" << 0 << "centro.xml" << false
                                    << exported << 1 << false << "centro.xml";
    QTest::newRow("export for the host") << false << true << "" << 0 << "centro.xml" << false
                                         << exported << 1 << true << "centro.xml";
    QTest::newRow("import for the host") << true << true << "" << 0 << "centro.xml" << false
                                         << imported << 1 << true << "centro.xml";
    QTest::newRow("host, first dialog cancelled")
        << false << true << "" << 0 << "" << false << missing << -1 << true << "";
    // In contrast with the host row above, a cancel by hand leaves the code at 0 and keeps the
    // window open.
    QTest::newRow("hand, first dialog cancelled")
        << true << false << "" << 0 << "" << false << missing << 0 << false << "";
    QTest::newRow("hand, missing file keeps the code")
        << false << false << "" << 1 << "falta.xml" << false << missing << 1 << false
        << "falta.xml";
    // A cancelled dialog with a document already in ArchivoXML still runs the body, on that
    // earlier document.
    QTest::newRow("cancel reuses the document chosen before")
        << true << false << "centro.xml" << 1 << "" << false << imported << 1 << false
        << "centro.xml";
    // A typed name replaces ArchivoXML even when the file does not exist, so "after" is
    // "falta.xml" while the run reports it missing.
    QTest::newRow("typed name that does not exist")
        << true << true << "centro.xml" << 0 << "falta.xml" << false << missing << -1 << true
        << "falta.xml";
    QTest::newRow("a folder is no file") << false << true << "" << 0 << "carpeta.xml" << false
                                         << missing << -1 << true << "carpeta.xml";
    // Even when the body throws, "normal" is logged before "error", so the cursor comes back
    // first. A failed host run leaves the code at 0 and the window open.
    QTest::newRow("export step fails: cursor back, code kept, window open")
        << false << true << "" << 0 << "centro.xml" << true
        << QStringList{"diálogo", "espera", "exportar centro.xml", "normal", "error"} << 0 << false
        << "centro.xml";
    QTest::newRow("import fails by hand: code kept")
        << true << false << "" << 1 << "centro.xml" << true
        << QStringList{"diálogo", "espera", "importar centro.xml", "normal", "error"} << 1 << false
        << "centro.xml";
}

void FramesTest::frame() {
    QFETCH(bool, importing);
    QFETCH(bool, host);
    QFETCH(QString, before);
    QFETCH(int, resultBefore);
    QFETCH(QString, answer);
    QFETCH(bool, bodyFails);
    QFETCH(QStringList, seen);
    QFETCH(int, result);
    QFETCH(bool, closes);
    QFETCH(QString, after);

    const Documents documents;
    FakeDialogs dialogs;
    // An empty answer pushes nothing, so chooseDocument finds the script empty and reports a
    // cancel.
    if (!answer.isEmpty()) dialogs.answers.push_back(documents.path(answer));
    WindowState state;
    state.ModoHost = host ? 2 : 0;
    // Documents::path keeps the empty name empty, so a blank "before" column means no earlier
    // document.
    state.ArchivoXML = documents.path(before);
    state.ResultadoTransformacion = resultBefore;
    // The bodies hold a reference to dialogs, which is declared above them and outlives every
    // call.
    const toa::app::RunBodies bodies = loggingBodies(dialogs, bodyFails);

    const FrameEnd end = importing ? toa::app::importFrame(state, dialogs, bodies)
                                   : toa::app::exportFrame(state, dialogs, bodies);

    QCOMPARE(dialogs.log, seen);
    QCOMPARE(state.ResultadoTransformacion, result);
    QCOMPARE(toa::app::closesWindow(state, end), closes);
    QCOMPARE(state.ArchivoXML, documents.path(after));
    // A failing body throws toa::Error, and showError must have kept its message.
    if (bodyFails) QVERIFY(!dialogs.lastError.empty());
}

void FramesTest::documentThatDoesNotParseTouchesNoTable_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("says");
    QTest::newRow("not well formed") << "roto.xml"
                                     << "no es válido";
    QTest::newRow("no exchange document")
        << "otro.xml"
        << "no es un documento de intercambio de Ardel: le falta el elemento /SERVICIO/SALIDAS";
}

// The expected log has no "espera" and no "exportar", so the document is rejected before the wait
// cursor comes on and before the export body is called.
void FramesTest::documentThatDoesNotParseTouchesNoTable() {
    QFETCH(QString, document);
    QFETCH(QString, says);
    const Documents documents;
    FakeDialogs dialogs;
    dialogs.answers.push_back(documents.path(document));
    WindowState state;
    state.ModoHost = 2;

    const FrameEnd end = toa::app::exportFrame(state, dialogs, loggingBodies(dialogs));

    // No export step ran and the wait cursor never came on.
    QCOMPARE(dialogs.log, (QStringList{"diálogo", "error"}));
    QVERIFY2(dialogs.lastError.find(documents.path(document)) != std::string::npos,
             dialogs.lastError.c_str());
    QVERIFY2(dialogs.lastError.find(says.toStdString()) != std::string::npos,
             dialogs.lastError.c_str());
    // Even in host mode, a document that is there but unreadable keeps the code at 0 and the
    // window open. A missing file instead gives -1 and a close.
    QCOMPARE(state.ResultadoTransformacion, 0);
    QVERIFY(!toa::app::closesWindow(state, end));
}

// Whichever run it stops, memory that runs out is told in words, not as "std::bad_alloc".
void FramesTest::memoryRunningOutIsToldInSpanish() {
    // Both bodies throw std::bad_alloc. Each run must end as failed, with the fixed Spanish text
    // instead of the exception's own, and with the code unchanged.
    const Documents documents;
    const toa::app::RunBodies bodies{
        [](const std::string&, const std::function<void()>&) { throw std::bad_alloc(); },
        [](const std::string&) { throw std::bad_alloc(); },
    };
    // Each pass gets fresh dialogs and a fresh state, so the one-answer script and the log start
    // anew. The Documents folder is shared.
    for (const bool importing : {false, true}) {
        FakeDialogs dialogs;
        dialogs.answers.push_back(documents.path("centro.xml"));
        WindowState state;
        const FrameEnd end = importing ? toa::app::importFrame(state, dialogs, bodies)
                                       : toa::app::exportFrame(state, dialogs, bodies);
        QCOMPARE(end, FrameEnd::failed);
        QCOMPARE(dialogs.lastError,
                 std::string("No hay memoria suficiente para terminar la ejecución"));
        QCOMPARE(state.ResultadoTransformacion, 0);
    }
}

void FramesTest::handModeRunsAgainWithTheLastDocument() {
    const Documents documents;
    FakeDialogs dialogs;
    // Only the first run confirms a document. The two cancels after it make the import and the
    // second export reuse ArchivoXML as the first run left it.
    dialogs.answers = {documents.path("centro.xml"), std::nullopt, std::nullopt};
    WindowState state;
    const toa::app::RunBodies bodies = loggingBodies(dialogs);

    QCOMPARE(toa::app::exportFrame(state, dialogs, bodies), FrameEnd::completed);
    QCOMPARE(toa::app::importFrame(state, dialogs, bodies), FrameEnd::completed);
    QCOMPARE(toa::app::exportFrame(state, dialogs, bodies), FrameEnd::completed);

    // Only the body lines are kept, which shows each run worked on "centro.xml".
    QCOMPARE(dialogs.log.filter(QRegularExpression("^(exportar|importar) ")),
             (QStringList{"exportar centro.xml", "importar centro.xml", "exportar centro.xml"}));
    QCOMPARE(state.ResultadoTransformacion, 1);
}

QTEST_GUILESS_MAIN(FramesTest)
#include "frames_test.moc"
