#pragma once

#include <QWebEnginePage>

namespace velkor {

// The page keeps its main frame on the application origin: the bridge must never be reachable
// from a page loaded from elsewhere. Navigations to web, mail or phone addresses go to the
// system's default handler instead.
class AppPage final : public QWebEnginePage {
    Q_OBJECT
  public:
    using QWebEnginePage::QWebEnginePage;

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};

}  // namespace velkor
