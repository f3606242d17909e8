/*
 * Connects the profile's download signal to a handler that either cancels a request or gives it a
 * name in the downloads folder and accepts it. The window rules and the search for an unused path
 * both have to pass first. A second handler, tied to the download itself, reports the outcome on
 * standard error and as a desktop notification.
 */
#include "downloads.hpp"

#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <cstdio>

#include "address.hpp"
#include "download_names.hpp"
#include "host_services.hpp"
#include "print_flow.hpp"

namespace velkor {

void saveDownloads(QWebEngineProfile& profile, std::function<WindowRules()> rules) {
    QObject::connect(
        &profile, &QWebEngineProfile::downloadRequested, &profile,
        [rules = std::move(rules)](QWebEngineDownloadRequest* download) {
            // The rules function is called for each request, so a change in the rules applies from
            // the next download on.
            if (download->isSavePageDownload() ||
                !mayDownload(rules(), targetOf(download->url()))) {
                std::fprintf(stderr, "download refused: %s\n",
                             download->url().scheme().toUtf8().constData());
                download->cancel();
                return;
            }
            const QString folder = downloadsFolder();
            const auto path = freePath(folder.toStdString(),
                                       safeFileName(download->suggestedFileName().toStdString()));
            if (path.empty()) {
                download->cancel();
                return;
            }
            // Folder and name must be set before accept(), which starts the transfer with them.
            download->setDownloadDirectory(folder);
            download->setDownloadFileName(QString::fromStdString(path.filename().string()));
            QObject::connect(
                download, &QWebEngineDownloadRequest::isFinishedChanged, download, [download] {
                    // A cancelled or interrupted download can finish too, so only the completed
                    // state counts as saved.
                    const bool ok =
                        download->state() == QWebEngineDownloadRequest::DownloadCompleted;
                    const QString file =
                        download->downloadDirectory() + "/" + download->downloadFileName();
                    std::fprintf(stderr, "%s %s\n", ok ? "saved" : "could not save",
                                 file.toUtf8().constData());
                    showDesktopNotification(
                        ok ? QObject::tr("Download saved") : QObject::tr("Download failed"), file);
                });
            download->accept();
        });
}

}  // namespace velkor
