#pragma once

#include <QWebEnginePage>
#include <functional>

#include "window_policy.hpp"

namespace velkor {

// The page of the main window. Its main frame stays on the application origin: the bridge must
// never be reachable from a page loaded from elsewhere. Links to the web, mail or phone leave
// the window only when the user clicks them (the injected link script hands them to the
// desktop); a navigation made by script goes nowhere. The microphone is granted to the
// application origin alone, when the page asks; every other feature is refused. Script dialogs
// are the host's own modal dialogs.
class AppPage final : public QWebEnginePage {
    Q_OBJECT
  public:
    AppPage(QWebEngineProfile* profile, Origin app);

    // Makes the page of a window that `window.open` asked for, or null to open none.
    std::function<QWebEnginePage*()> windowFactory;

  protected:
    QWebEnginePage* createWindow(WebWindowType type) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& msg) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& msg,
                          const QString& defaultValue, QString* result) override;

  private:
    Origin m_app;
};

}  // namespace velkor
