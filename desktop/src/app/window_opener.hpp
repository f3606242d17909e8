#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "commands.hpp"
#include "window_policy.hpp"

class QWidget;

namespace velkor {

class AppPage;
class ChildWindow;

// Opens the windows the main page asks for with `window.open` (see ChildPage for what they may
// show), at most `maxOpenWindows` at once: at the cap `window.open` answers null. The windows
// close with the main window.
class WindowOpener final : public QObject {
    Q_OBJECT
  public:
    WindowOpener(AppPage& mainPage, QWidget& mainWindow, std::function<WindowRules()> rules);

    // A window showing `html` (a document the page wrote), or none at the cap.
    std::optional<int> openDocument(const QString& html);
    [[nodiscard]] ChildWindow* document(int id) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    ChildWindow* open();
    void allowOpening();

    AppPage& m_mainPage;
    std::function<WindowRules()> m_rules;
    QList<QPointer<ChildWindow>> m_windows;
    std::size_t m_cap = 0;
    QHash<int, QPointer<ChildWindow>> m_documents;
    int m_nextDocumentId = 1;
};

// document_window_open { html } -> id or null; document_window_print, _close, _focus { id }.
void registerDocumentWindowCommands(CommandRegistry& registry, WindowOpener& opener);

}  // namespace velkor
