#pragma once

#include <QWebEnginePage>
#include <QWidget>
#include <optional>

#include "window_policy.hpp"

class QWebEngineProfile;
class QWebEngineView;

namespace velkor {

// The page of a window the client opened: a document it wrote, or a PDF. It runs no script,
// reaches no bridge and stays on what it was opened with. A written document is put in by the
// host with an opaque origin; a PDF window's first address decides its kind.
class ChildPage final : public QWebEnginePage {
    Q_OBJECT
  public:
    ChildPage(QWebEngineProfile* profile, WindowRules rules, QObject* parent);

    // Shows an HTML document the page wrote (see windows.js): a document window.
    void showDocument(const QString& html);

    // Whether the window's document may load `url` (only a server PDF loads anything).
    [[nodiscard]] bool mayRequest(const QUrl& url) const;

  signals:
    // The first address the window was asked to show was refused: the window has no use.
    void refusedFirstNavigation();

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;

  private:
    std::optional<WindowKind> m_kind;  // none until the first address, see the navigation rule
    WindowRules m_rules;
    bool m_hostLoad = false;
};

// A top-level window with a system frame and title, showing a ChildPage, with a Print button
// (the page itself runs no script that could print).
class ChildWindow final : public QWidget {
    Q_OBJECT
  public:
    ChildWindow(QWebEngineProfile* profile, const WindowRules& rules);

    [[nodiscard]] ChildPage* page() const { return m_page; }
    [[nodiscard]] QWebEngineView* view() const { return m_view; }

    // Prints the page once it has loaded.
    void print();

  private:
    bool m_loaded = false;
    bool m_printWhenLoaded = false;
    ChildPage* m_page;
    QWebEngineView* m_view;
};

}  // namespace velkor
