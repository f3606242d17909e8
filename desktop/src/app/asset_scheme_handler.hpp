#pragma once

#include <QWebEngineUrlSchemeHandler>

#include "request_resolver.hpp"

namespace velkor {

// The page origin velkor://app: every request is answered from the embedded asset table.
inline constexpr char kSchemeName[] = "velkor";
inline constexpr char kStartUrl[] = "velkor://app/";

// Must run before QApplication exists.
void registerAppScheme();

class AssetSchemeHandler final : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
  public:
    AssetSchemeHandler(const RequestResolver& resolver, QObject* parent);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

  signals:
    // A file was answered from the table (its decoded bytes are now the job's).
    void served();

  private:
    const RequestResolver& m_resolver;
};

}  // namespace velkor
