#include "updater_service.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QTemporaryFile>
#include <QTimer>
#include <memory>

#include "app_identity.hpp"
#include "detached_process.hpp"
#include "update/minisign.hpp"

namespace velkor {
namespace {

constexpr int kTransferTimeoutMs = 60'000;

QNetworkRequest requestFor(const std::string& url) {
    QNetworkRequest request(QUrl(QString::fromStdString(url)));
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

// An error text for a failed transfer, or nothing.
std::optional<std::string> transferError(QNetworkReply* reply) {
    if (reply->error() != QNetworkReply::NoError) {
        return reply->errorString().toStdString();
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        return "server answered HTTP " + std::to_string(status);
    }
    return std::nullopt;
}

}  // namespace

UpdaterService::UpdaterService(const UpdaterConfig& config, QObject* parent)
    : QObject(parent), m_config(config) {}

void UpdaterService::check(const Reply& reply) {
    const std::string endpoint(m_config.endpoint);
    if (auto error = checkEndpoint(endpoint)) {
        reply(CommandError{*error});
        return;
    }
    QNetworkReply* response = m_network.get(requestFor(endpoint));
    connect(response, &QNetworkReply::finished, this, [this, response, reply] {
        response->deleteLater();
        if (auto error = transferError(response)) {
            reply(CommandError{"update check failed: " + *error});
            return;
        }
        const QByteArray body = response->readAll();
        ManifestCheck result = evaluateManifest(std::string_view(body.constData(), body.size()),
                                                platformKey(), kAppVersion);
        if (result.error) {
            reply(CommandError{*result.error});
            return;
        }
        m_pending = std::move(result.offer);
        reply(m_pending ? offerToJson(*m_pending) : Json(nullptr));
    });
}

void UpdaterService::downloadAndInstall(const Reply& reply) {
    if (!m_pending) {
        reply(CommandError{"no update to install: check for updates first"});
        return;
    }
    if (m_installing) {
        reply(CommandError{"an update is already being installed"});
        return;
    }
    // A fresh private file name; the file is then written through a plain QFile, because a
    // temporary file object keeps its descriptor open and an open file cannot be executed.
    QString path;
    {
        QTemporaryFile name(QDir::tempPath() + "/velkor-one-update-XXXXXX");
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
    m_installing = true;
    QNetworkReply* response = m_network.get(requestFor(m_pending->url));
    connect(response, &QNetworkReply::readyRead, this,
            [response, file] { file->write(response->readAll()); });
    connect(response, &QNetworkReply::downloadProgress, this, &UpdaterService::downloadProgress);
    connect(response, &QNetworkReply::finished, this, [this, response, file, path, reply] {
        response->deleteLater();
        file->write(response->readAll());
        const bool written = file->error() == QFileDevice::NoError;
        file->close();
        auto error = transferError(response);
        if (!error && !written) {
            error = "cannot write the download file";
        }
        if (!error) {
            install(path, reply);
        } else {
            reply(CommandError{"update download failed: " + *error});
        }
        m_installing = m_installerStarted;
        // A refused or failed download is deleted; a started installer keeps its file.
        if (!m_installerStarted) {
            QFile::remove(path);
        }
    });
}

void UpdaterService::install(const QString& path, const Reply& reply) {
    const auto key = parseConfiguredKey(m_config.publicKey);
    if (!key) {
        reply(CommandError{"this build has no valid update signing key"});
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reply(
            CommandError{"cannot read the downloaded update: " + file.errorString().toStdString()});
        return;
    }
    const QByteArray data = file.readAll();
    file.close();
    const SignatureStatus status =
        verifyMinisignBase64({reinterpret_cast<const unsigned char*>(data.constData()),
                              static_cast<std::size_t>(data.size())},
                             m_pending->signature, *key);
    if (status != SignatureStatus::Valid) {
        reply(CommandError{"update refused: " + std::string(describe(status))});
        return;
    }
    // Only this user can write the verified file (a fresh temporary file), so what runs is
    // what was checked.
    QFile::setPermissions(path,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QStringList args{"--passive", "--restart",
                           "--target",  QCoreApplication::applicationFilePath(),
                           "--pid",     QString::number(QCoreApplication::applicationPid())};
    if (!startDetachedClean(path, args)) {
        reply(CommandError{"the update installer could not be started"});
        return;
    }
    m_installerStarted = true;
    reply(Json(nullptr));
    // The installer replaces the executable once this process has gone, then starts it again.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
}

}  // namespace velkor
