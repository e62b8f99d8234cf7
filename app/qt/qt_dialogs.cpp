#include "app/qt/qt_dialogs.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QWindow>

#include "app/application.h"
#include "app/error_box.h"
#include "app/qt/host_embedding.h"
#include "app/qt/qt_text.h"

namespace toa::app {

QtDialogs::QtDialogs() {
    OpenDialogXML.setWindowTitle("Archivo XML");
    OpenDialogXML.setNameFilter("*.xml");
    OpenDialogXML.setDefaultSuffix("xml");
    OpenDialogXML.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name that does not exist may be confirmed; the run then says so.
    OpenDialogXML.setFileMode(QFileDialog::AnyFile);
    // Qt's own dialog: it can be brought in front of a foreign host window, and typed into.
    OpenDialogXML.setOption(QFileDialog::DontUseNativeDialog);
    if (const std::optional<std::filesystem::path> folder = documentFolder()) {
        OpenDialogXML.setDirectory(QString::fromStdU16String(folder->u16string()));
    }
}

QWidget* QtDialogs::owner() const {
    return form_ != nullptr && hostWindow(*form_) == nullptr ? form_.data() : nullptr;
}

namespace {

// Wide enough for the caption "TransOrbetaArdel" beside the window manager's buttons; a box as
// narrow as "No existe archivo" would cut it.
void keepCaptionReadable(QMessageBox& box) {
    constexpr int kMinimumWidth = 260;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) return;
    grid->addItem(new QSpacerItem(kMinimumWidth, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

int QtDialogs::present(QDialog& dialog) {
    if (form_ != nullptr) {
        if (QWindow* host = hostWindow(*form_)) {
            dialog.winId();
            dialog.windowHandle()->setTransientParent(host);
        }
    }
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.raise();
        dialog.activateWindow();
    });
    return dialog.exec();
}

std::optional<std::string> QtDialogs::chooseDocument() {
    if (!lastChosen_.isEmpty()) OpenDialogXML.selectFile(lastChosen_);
    if (present(OpenDialogXML) != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = OpenDialogXML.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    lastChosen_ = chosen.front();
    return utf8Text(lastChosen_);
}

void QtDialogs::showMessage(std::string_view text) {
    QMessageBox box(QMessageBox::NoIcon, qtText(kTitle), qtText(text), QMessageBox::NoButton,
                    owner());
    box.addButton("Aceptar", QMessageBox::AcceptRole);
    keepCaptionReadable(box);
    present(box);
}

void QtDialogs::showError(std::string_view message) {
    QMessageBox box(QMessageBox::Critical, qtText(kTitle), qtText(errorBoxText(message)),
                    QMessageBox::Ok, owner());
    box.button(QMessageBox::Ok)->setText("Aceptar");
    keepCaptionReadable(box);
    present(box);
}

void QtDialogs::setWaitCursor(bool wait) {
    if (wait) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

}  // namespace toa::app
