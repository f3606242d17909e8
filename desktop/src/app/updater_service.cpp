/*
 * Checks for an update, downloads and verifies it, and starts its installer. The public calls only
 * queue work onto the thread that owns m_network; the network handlers run there too, which lets
 * them use m_pending and m_installing without a lock. A check stores its offer in m_pending. A
 * download takes that offer, writes the package to a private file, verifies it, starts it as a
 * detached process and asks the application to quit.
 */
#include "updater_service.hpp"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryFile>
#include <cstdio>

#include "app_identity.hpp"
#include "detached_process.hpp"
#include "update/minisign.hpp"
#include "update/package_check.hpp"

namespace velkor {
namespace {

// Counts time without any data, not the whole transfer: a slow download that keeps moving may take
// longer than this minute.
constexpr int kTransferTimeoutMs = 60'000;
constexpr qint64 kProgressIntervalMs = 200;
constexpr qint64 kStaleDownloadSecs = 24 * 3600;

QNetworkRequest requestFor(const std::string& url) {
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    request.setTransferTimeout(kTransferTimeoutMs);
    // Follows redirects except those from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

// An error text for a failed transfer, or nothing.
std::optional<std::string> transferError(QNetworkReply* reply) {
    if (reply->error() != QNetworkReply::NoError) {
        return reply->errorString().toStdString();
    }
    // Catches answers that Qt does not report as errors, such as a 304. A missing status converts
    // to 0 and is refused as well.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        return "server answered HTTP " + std::to_string(status);
    }
    return std::nullopt;
}

void logLine(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

}  // namespace

UpdaterService::UpdaterService(const UpdaterConfig& config,
                               const std::filesystem::path& dataDirectory, QObject* parent)
    : QObject(parent),
      m_config(config),
      m_downloadDir(QString::fromStdString((dataDirectory / "updates").string())),
      m_logFile(QString::fromStdString((dataDirectory / "update.log").string())),
      m_hasKey(parseConfiguredKey(config.publicKey).has_value()),
      m_network(new QNetworkAccessManager) {
    // Both run before the worker thread starts, so no download of this instance can be under way
    // yet.
    showLastInstallOutcome();
    removeStaleDownloads();
    m_thread.setObjectName(QStringLiteral("velkor-updater"));
    // Qt moves only objects without a parent, which is why m_network was created without one. Its
    // methods are called from its own thread from here on.
    m_network->moveToThread(&m_thread);
    // Deleted on its own thread as that thread ends.
    connect(&m_thread, &QThread::finished, m_network, &QObject::deleteLater);
    m_thread.start();
}

// wait() returns only when the thread has ended, so handlers that use this object cannot run while
// its members are being destroyed.
UpdaterService::~UpdaterService() {
    m_thread.quit();
    m_thread.wait();
}

void UpdaterService::check(const Reply& reply) {
    // With m_network as context the call is queued to its thread and this method returns at once.
    // The reply is copied into the call and invoked later from the worker thread.
    QMetaObject::invokeMethod(m_network, [this, reply] { checkOnWorker(reply); });
}

void UpdaterService::downloadAndInstall(const Reply& reply) {
    QMetaObject::invokeMethod(m_network, [this, reply] { downloadOnWorker(reply); });
}

// Answers with the offer as JSON, with null when there is none, or with an error. A check that
// fails on the way leaves an earlier offer in place; one that completes replaces it, by nothing if
// the manifest offers nothing.
void UpdaterService::checkOnWorker(const Reply& reply) {
    // Never offer what could not be installed.
    if (!m_hasKey) {
        logLine("update check: this build has no valid update signing key, so it offers none");
        m_pending.reset();
        reply(Json(nullptr));
        return;
    }
    const std::string endpoint(m_config.endpoint);
    if (auto error = checkEndpoint(endpoint)) {
        reply(CommandError{*error});
        return;
    }
    QNetworkReply* response = m_network->get(requestFor(endpoint));
    connect(response, &QNetworkReply::finished, m_network, [this, response, endpoint, reply] {
        // Deferred because the response is still emitting the signal that runs this handler.
        response->deleteLater();
        if (auto error = transferError(response)) {
            reply(CommandError{"update check failed: " + *error});
            return;
        }
        const QByteArray body = response->readAll();
        ManifestCheck result = evaluateManifest(std::string_view(body.constData(), body.size()),
                                                platformKey(), appVersion(), endpoint);
        if (result.error) {
            reply(CommandError{*result.error});
            return;
        }
        m_pending =
            result.offer ? std::make_shared<const UpdateOffer>(std::move(*result.offer)) : nullptr;
        reply(m_pending ? offerToJson(*m_pending) : Json(nullptr));
    });
}

// Prepares the file, then leaves the work to handlers on the response: two enforce the size limit,
// one reports progress and the last decides the outcome. They share file, refusal and clock
// through shared pointers, since this function has returned by the time they run.
void UpdaterService::downloadOnWorker(const Reply& reply) {
    if (!m_pending) {
        reply(CommandError{"no update to install: check for updates first"});
        return;
    }
    if (m_installing) {
        reply(CommandError{"an update is already being installed"});
        return;
    }
    // The offer stays with this installation even if a later check withdraws it.
    const std::shared_ptr<const UpdateOffer> offer = m_pending;

    // A fresh private file in the data folder (the temporary folder may be mounted noexec). It
    // is then written through a plain QFile: a temporary file object keeps its descriptor open,
    // and an open file cannot be executed.
    if (!QDir().mkpath(m_downloadDir)) {
        reply(CommandError{"cannot create the download folder " + m_downloadDir.toStdString()});
        return;
    }
    // Applied on every download, so a folder that already existed is closed to other users too.
    QFile::setPermissions(m_downloadDir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QString path;
    {
        // Opening creates the file under an unused name. With automatic removal off it stays on
        // disk after this block, keeping the name reserved for the QFile below.
        QTemporaryFile name(m_downloadDir + "/velkor-one-update-XXXXXX");
        name.setAutoRemove(false);
        if (!name.open()) {
            reply(CommandError{"cannot create the download file: " +
                               name.errorString().toStdString()});
            return;
        }
        path = name.fileName();
    }
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        QFile::remove(path);
        reply(CommandError{"cannot write the download file: " + file->errorString().toStdString()});
        return;
    }
    // Set only after the local steps have succeeded: the early returns above leave it false, so
    // another attempt remains possible.
    m_installing = true;

    const auto limit = static_cast<qint64>(m_config.maxInstallerBytes);
    // The division drops fractions: a limit of 104857600 bytes reads as 100 MiB.
    const std::string tooLarge = "update refused: the installer is larger than " +
                                 std::to_string(limit / (1024 * 1024)) + " MiB";
    auto refusal = std::make_shared<std::optional<std::string>>();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();

    QNetworkReply* response = m_network->get(requestFor(offer->url));
    connect(response, &QNetworkReply::metaDataChanged, m_network, [=] {
        const QVariant length = response->header(QNetworkRequest::ContentLengthHeader);
        // Refuses on the announced length before the body is fetched. The header can be absent, so
        // the received bytes are counted below as well.
        if (length.isValid() && length.toLongLong() > limit) {
            *refusal = tooLarge;
            response->abort();
        }
    });
    connect(response, &QNetworkReply::readyRead, m_network, [=] {
        if (refusal->has_value()) {
            return;
        }
        // Adds what is on disk to what is waiting, before writing it: with a limit of 100 bytes,
        // 90 written and 20 waiting make 110, and the 20 are not written.
        if (file->size() + response->bytesAvailable() > limit) {
            *refusal = tooLarge;
            response->abort();
            return;
        }
        file->write(response->readAll());
    });
    connect(response, &QNetworkReply::downloadProgress, m_network,
            [this, clock](qint64 received, qint64 total) {
                // Passes on at most one report every 200 ms, plus the one where everything has
                // arrived, so the last value is not lost to the interval. A total of -1 means the
                // length is unknown.
                if (received == total || clock->elapsed() >= kProgressIntervalMs) {
                    clock->restart();
                    emit downloadProgress(received, total);
                }
            });
    connect(response, &QNetworkReply::finished, m_network,
            [this, response, file, path, offer, refusal, reply] {
                response->deleteLater();
                // Writes whatever is still unread at the end; after a refusal or a network error
                // the file is going to be deleted anyway.
                if (!refusal->has_value() && response->error() == QNetworkReply::NoError) {
                    file->write(response->readAll());
                }
                // Must be read before close(), which can reset the file's error state.
                const bool written = file->error() == QFileDevice::NoError;
                file->close();
                // The refusal comes first because abort() also ends the response with an error,
                // which would otherwise be reported as a failed transfer in place of the size
                // limit.
                std::optional<std::string> error = *refusal;
                if (!error) {
                    if (auto failed = transferError(response)) {
                        error = "update download failed: " + *failed;
                    } else if (!written) {
                        error = "update download failed: cannot write the download file";
                    }
                }
                if (error) {
                    reply(CommandError{*error});
                } else {
                    verifyAndStart(*offer, path, reply);
                }
                // Stays true once the installer runs, so no second installation begins while the
                // application is quitting. After a failure it is false again and the download can
                // be repeated.
                m_installing = m_installerStarted;
                // A refused or failed download is deleted; a started installer keeps its file.
                if (!m_installerStarted) {
                    QFile::remove(path);
                }
            });
}

// Reads the package back from disk, so the check covers the bytes that will run rather than those
// received. It replies once on each path and sets m_installerStarted only on success, which tells
// the caller whether to keep the file.
void UpdaterService::verifyAndStart(const UpdateOffer& offer, const QString& path,
                                    const Reply& reply) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reply(
            CommandError{"cannot read the downloaded update: " + file.errorString().toStdString()});
        return;
    }
    const QByteArray data = file.readAll();
    file.close();
    // checkPackage() returns a reason for refusal; no value means the package passed. Execute
    // permission is given only after that.
    if (auto refused = checkPackage({reinterpret_cast<const unsigned char*>(data.constData()),
                                     static_cast<std::size_t>(data.size())},
                                    offer, platformKey(), m_config.publicKey)) {
        reply(CommandError{*refused});
        return;
    }
    // Only this user can write the verified file (in a private folder), so what runs is what
    // was checked.
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The installer is told which executable is the target, which process is running it and where
    // to log; showLastInstallOutcome() reads that log at the next start.
    const QStringList args{"--passive", "--restart",
                           "--target",  QCoreApplication::applicationFilePath(),
                           "--pid",     QString::number(QCoreApplication::applicationPid()),
                           "--log",     m_logFile};
    // Returns after exec has succeeded or failed, so a file that cannot be executed is reported
    // while the application is still running.
    if (!startDetachedClean(path, args)) {
        reply(CommandError{"the update installer could not be started"});
        return;
    }
    m_installerStarted = true;
    reply(Json(nullptr));
    // The installer replaces the executable once this process has gone, then starts it again.
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
}

// Copies the log's non-blank lines to standard error and then removes the file, so an outcome is
// shown once. A log that is missing or cannot be opened is passed over.
void UpdaterService::showLastInstallOutcome() const {
    QFile log(m_logFile);
    if (!log.open(QIODevice::ReadOnly)) {
        return;
    }
    const QList<QByteArray> lines = log.readAll().split('\n');
    log.close();
    for (const QByteArray& line : lines) {
        if (!line.trimmed().isEmpty()) {
            logLine("update: " + line.toStdString());
        }
    }
    log.remove();
}

void UpdaterService::removeStaleDownloads() const {
    // Another instance may be downloading right now: only old leftovers go.
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-kStaleDownloadSecs);
    const QDir dir(m_downloadDir);
    // Only files with the download prefix are considered; a folder that does not exist yet gives
    // an empty list.
    for (const QFileInfo& entry :
         dir.entryInfoList({QStringLiteral("velkor-one-update-*")}, QDir::Files)) {
        // With the limit of 24 hours, a file last written 25 hours ago goes and one from an hour
        // ago stays. A running download renews its time with each write.
        if (entry.lastModified() < before) {
            QFile::remove(entry.filePath());
        }
    }
}

}  // namespace velkor
