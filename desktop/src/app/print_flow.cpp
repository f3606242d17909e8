/*
 * Sends a web view to a printer or into a PDF in the downloads folder. Both ways end
 * asynchronously, so each attaches a handler before starting the job, and that handler releases
 * what the job needed. The question in printView() runs its own event loop, after which the view
 * has to be checked again.
 */
#include "print_flow.hpp"

#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>

#include "app_identity.hpp"
#include "download_names.hpp"
#include "host_services.hpp"

namespace velkor {
namespace {

QString productName() {
    return QString::fromUtf8(kProductName.data(), static_cast<int>(kProductName.size()));
}

void saveAsPdf(QWebEngineView* view) {
    QWebEnginePage* page = view->page();
    const std::string name = safeFileName(page->title().toStdString(), productName().toStdString());
    const auto path = freePath(downloadsFolder().toStdString(), name + ".pdf");
    if (path.empty()) {
        showDesktopNotification(QObject::tr("Could not save as PDF"), downloadsFolder());
        return;
    }
    const QString target = QString::fromStdString(path.string());
    // One answer per request: the connection goes with its first call.
    auto* done = new QMetaObject::Connection;
    *done = QObject::connect(
        page, &QWebEnginePage::pdfPrintingFinished, page,
        [done, target](const QString& file, bool ok) {
            // The signal belongs to the page, not to one request: with two exports running, each
            // handler waits for its own path.
            if (file != target) {
                return;
            }
            // The handler needs its own connection to end it, and that exists only once connect()
            // has returned; hence the separately allocated handle, freed here with the first
            // matching answer.
            QObject::disconnect(*done);
            delete done;
            std::fprintf(stderr, "%s %s\n", ok ? "saved" : "could not save",
                         file.toUtf8().constData());
            showDesktopNotification(
                ok ? QObject::tr("Saved as PDF") : QObject::tr("Could not save as PDF"), file);
        });
    // Started last, so the handler is in place before an answer can come.
    page->printToPdf(target);
}

void printOnPrinter(QWebEngineView* view, QWidget* parent) {
    // Allocated on the heap because view->print() returns before the job is done and needs the
    // printer until printFinished; a dismissed dialog deletes it at once.
    auto* printer = new QPrinter(QPrinter::HighResolution);
    QPrintDialog dialog(printer, parent);
    if (dialog.exec() != QDialog::Accepted) {
        delete printer;
        return;
    }
    // Single-shot, so the end of a later job on the same view does not delete this printer a
    // second time.
    QObject::connect(
        view, &QWebEngineView::printFinished, view, [printer](bool) { delete printer; },
        Qt::SingleShotConnection);
    view->print(printer);
}

}  // namespace

QString downloadsFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // Without a known downloads location the home folder serves instead, so the result is not an
    // empty path.
    if (folder.isEmpty()) {
        folder = QDir::homePath();
    }
    QDir().mkpath(folder);
    return folder;
}

void printView(QWebEngineView* view, QWidget* dialogParent) {
    if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        saveAsPdf(view);
        return;
    }
    QMessageBox box(QMessageBox::Question, productName(), QObject::tr("Print this page"),
                    QMessageBox::Cancel, dialogParent);
    QPushButton* print = box.addButton(QObject::tr("Print\u2026"), QMessageBox::AcceptRole);
    QPushButton* pdf = box.addButton(QObject::tr("Save as PDF"), QMessageBox::AcceptRole);
    box.setDefaultButton(print);
    // exec() keeps handling events while it waits, and these can destroy the view; the guard then
    // becomes null.
    const QPointer<QWebEngineView> guard(view);
    box.exec();
    if (guard.isNull()) {
        return;  // the window went while the question was open
    }
    // Both buttons have the accept role, so the choice is read from the clicked button. Cancelling
    // matches neither and does nothing.
    if (box.clickedButton() == print) {
        printOnPrinter(view, dialogParent);
    } else if (box.clickedButton() == pdf) {
        saveAsPdf(view);
    }
}

}  // namespace velkor
