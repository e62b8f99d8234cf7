#include <QApplication>
#include <QStringList>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/qt/mform.h"
#include "app/qt/qt_application.h"
#include "app/qt/qt_dialogs.h"
#include "app/qt/qt_text.h"
#include "platform/write_signals.h"

namespace {

// The parameters after the program's name; Qt has already taken out the options that are its own.
toa::app::CommandLine commandLine() {
    std::vector<std::string> parameters;
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        parameters.push_back(toa::app::utf8Text(arguments[i]));
    }
    return toa::app::CommandLine(std::move(parameters));
}

}  // namespace

int main(int argc, char* argv[]) {
    toa::ignoreWriteSignals();
    QApplication application(argc, argv);
    toa::app::setUpApplication();

    toa::app::QtDialogs dialogs;
    toa::app::TMForm MForm(commandLine(), {dialogs});
    dialogs.attach(&MForm);
    // Closing the window ends the program, embedded in a host window or not.
    QObject::connect(&MForm, &toa::app::TMForm::closed, &application, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    MForm.show();
    return QApplication::exec();
}
