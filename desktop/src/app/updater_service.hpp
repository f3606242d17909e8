#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <optional>

#include "commands.hpp"
#include "update/manifest.hpp"
#include "update/updater_config.hpp"

namespace velkor {

// Checks the release manifest, downloads the offered installer, verifies its signature with the
// configured key and starts it. On Linux the installer is the self-extracting package made by
// scripts/release.sh (see desktop/README.md).
class UpdaterService final : public QObject {
    Q_OBJECT
  public:
    explicit UpdaterService(const UpdaterConfig& config, QObject* parent = nullptr);

    void check(const Reply& reply);
    // Installs the update found by the last check; on success the process ends.
    void downloadAndInstall(const Reply& reply);
    // True once an installer runs: it restarts the application itself.
    [[nodiscard]] bool installerStarted() const { return m_installerStarted; }

  signals:
    void downloadProgress(qint64 received, qint64 total);

  private:
    void install(const QString& file, const Reply& reply);

    const UpdaterConfig& m_config;
    QNetworkAccessManager m_network;
    std::optional<UpdateOffer> m_pending;
    bool m_installing = false;
    bool m_installerStarted = false;
};

}  // namespace velkor
