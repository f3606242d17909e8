#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <atomic>
#include <filesystem>
#include <memory>

#include "commands.hpp"
#include "update/manifest.hpp"
#include "update/updater_config.hpp"

class QNetworkAccessManager;

namespace velkor {

// Checks the release manifest, downloads the offered installer into the data folder, verifies
// it with the configured key and starts it. The network work and the verification run on a
// worker thread of their own; on Linux the installer is the self-extracting package made by
// scripts/release.sh (see desktop/README.md), which reports its outcome in `update.log` of the
// data folder. That log is shown on standard error at the next start.
class UpdaterService final : public QObject {
    Q_OBJECT
  public:
    UpdaterService(const UpdaterConfig& config, const std::filesystem::path& dataDirectory,
                   QObject* parent = nullptr);
    ~UpdaterService() override;

    void check(const Reply& reply);
    // Installs the update found by the last check; on success the process ends.
    void downloadAndInstall(const Reply& reply);
    // True once an installer runs: it restarts the application itself.
    [[nodiscard]] bool installerStarted() const { return m_installerStarted; }

  signals:
    // Emitted from the worker thread while an installer downloads (total -1 when unknown).
    void downloadProgress(qint64 received, qint64 total);

  private:
    // These run on the worker thread only.
    void checkOnWorker(const Reply& reply);
    void downloadOnWorker(const Reply& reply);
    void verifyAndStart(const UpdateOffer& offer, const QString& path, const Reply& reply);

    void showLastInstallOutcome() const;
    void removeStaleDownloads() const;

    const UpdaterConfig& m_config;
    const QString m_downloadDir;
    const QString m_logFile;
    const bool m_hasKey;
    QThread m_thread;
    QNetworkAccessManager* m_network;  // lives on m_thread
    // The last check's offer; an installation keeps its own reference until it ends.
    std::shared_ptr<const UpdateOffer> m_pending;
    bool m_installing = false;
    std::atomic<bool> m_installerStarted = false;
};

}  // namespace velkor
