/*
 * Creates child windows for the main page, limits how many are open and closes them with the main
 * window. Both `window.open`, through the page's windowFactory, and the document command go
 * through open(), which applies the cap and tracks the window. Tracking uses QPointers, which turn
 * null when a window is destroyed, and allowOpening() then brings the engine's own permission in
 * line with the count. Document windows also get an id, by which the later print, close and focus
 * commands find them.
 */
#include "window_opener.hpp"

#include <QEvent>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWidget>
#include <cstdio>
#include <optional>
#include <utility>

#include "app_page.hpp"
#include "child_window.hpp"

namespace velkor {
namespace {

// The engine takes a written document as one data: address, which it limits to 2 MB.
constexpr std::size_t kMaxDocumentBytes = 1'400'000;

}  // namespace

WindowOpener::WindowOpener(AppPage& mainPage, QWidget& mainWindow,
                           std::function<WindowRules()> rules)
    : m_mainPage(mainPage), m_rules(std::move(rules)) {
    // The cap is read once, here, while open() asks for the rules afresh for each window it makes.
    m_cap = m_rules().maxOpenWindows;
    m_mainPage.windowFactory = [this]() -> QWebEnginePage* {
        ChildWindow* window = open();
        return window == nullptr ? nullptr : window->page();
    };
    mainWindow.installEventFilter(this);
}

ChildWindow* WindowOpener::open() {
    // Destroyed windows leave null entries, which would otherwise count towards the cap.
    m_windows.removeAll(nullptr);
    if (std::cmp_greater_equal(m_windows.size(), m_cap)) {
        std::fprintf(stderr, "window refused: too many windows open\n");
        return nullptr;
    }
    auto* window = new ChildWindow(m_mainPage.profile(), m_rules());
    m_windows.append(window);
    // Qt clears QPointers before it emits destroyed, so the entry of this window is already null
    // and removeAll finds it.
    connect(window, &QObject::destroyed, this, [this] {
        m_windows.removeAll(nullptr);
        allowOpening();
    });
    allowOpening();
    // Shown once the engine has handed the page over, outside its call.
    QMetaObject::invokeMethod(window, &QWidget::show, Qt::QueuedConnection);
    return window;
}

// Ids start at 1 and count up without reuse, so an old id cannot reach a newer window. At the cap
// no id is used up.
std::optional<int> WindowOpener::openDocument(const QString& html) {
    ChildWindow* window = open();
    if (window == nullptr) {
        return std::nullopt;
    }
    window->page()->showDocument(html);
    const int id = m_nextDocumentId++;
    m_documents.insert(id, window);
    return id;
}

// An unknown id and a window that has since been destroyed both give null, so callers need a
// single check.
ChildWindow* WindowOpener::document(int id) const { return m_documents.value(id).data(); }

// At the cap the engine itself answers `window.open` with null, before any window is made.
void WindowOpener::allowOpening() {
    const auto open = static_cast<std::size_t>(std::count_if(
        m_windows.cbegin(), m_windows.cend(), [](const auto& w) { return !w.isNull(); }));
    // With a cap of 3, the third window makes this 3 < 3 and turns opening off; destroying one
    // makes it 2 < 3 and turns it on again.
    m_mainPage.settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, open < m_cap);
}

// Installed on the main window only. Returning false lets the main window handle its own close
// event as usual.
bool WindowOpener::eventFilter(QObject* watched, QEvent* event) {
    Q_UNUSED(watched);
    if (event->type() == QEvent::Close) {
        for (const auto& window : std::as_const(m_windows)) {
            if (!window.isNull()) {
                window->close();
            }
        }
    }
    return false;
}

void registerDocumentWindowCommands(CommandRegistry& registry, WindowOpener& opener) {
    registry.addSync("document_window_open", {{"html", ArgType::String}},
                     [&opener](const Json& a) -> CommandResult {
                         const auto& html = a.at("html").get_ref<const std::string&>();
                         // Counts UTF-8 bytes, not characters, so text with many accented letters
                         // reaches the limit sooner.
                         if (html.size() > kMaxDocumentBytes) {
                             return CommandError{"document_window_open: the document is too large"};
                         }
                         const auto id = opener.openDocument(QString::fromStdString(html));
                         // Reaching the cap is answered with null, as `window.open` does, whereas
                         // a document that is too large is an error.
                         return id ? Json(*id) : Json(nullptr);
                     });
    // Registers one command that applies `action` to the window with the given id. The user may
    // have closed that window already, so an id that finds nothing is answered with null like a
    // success. The actions capture nothing, which lets them convert to plain function pointers
    // that the handler keeps by value.
    const auto onWindow = [&registry, &opener](const char* name, void (*action)(ChildWindow&)) {
        registry.addSync(name, {{"id", ArgType::Integer}},
                         [&opener, action](const Json& a) -> CommandResult {
                             if (ChildWindow* window = opener.document(a.at("id").get<int>())) {
                                 action(*window);
                             }
                             return Json(nullptr);
                         });
    };
    onWindow("document_window_print", [](ChildWindow& w) { w.print(); });
    onWindow("document_window_close", [](ChildWindow& w) { w.close(); });
    onWindow("document_window_focus", [](ChildWindow& w) { w.activateWindow(); });
}

}  // namespace velkor
