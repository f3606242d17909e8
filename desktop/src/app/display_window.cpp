/*
 * Builds a second, frameless window around a web page and registers the commands by which a page
 * reads the start options, lists the screens and opens that window. The open handler makes the
 * window on first use and afterwards moves the same one, held through a shared QPointer that
 * becomes null when the window is deleted. Placement goes through showFullScreenOn, which works on
 * a plain QWidget. The handler keeps a reference to the registry, so the registry must outlive it.
 */
#include "display_window.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "asset_scheme_handler.hpp"
#include "page_bridge.hpp"

namespace velkor {

DisplayWindow::DisplayWindow(QWebEnginePage* page, const CommandRegistry& registry)
    : m_bridge(new PageBridge(registry, this)), m_channel(new QWebChannel(this)) {
    setObjectName("display");
    setWindowTitle(QStringLiteral("Token display"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Closing deletes the window, which clears the QPointer held by display_window_open; the next
    // open then builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing the main window still ends the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new QWebEngineView(this);
    layout->addWidget(view);
    // setPage leaves ownership with the page's parent, so the view is made the parent and the page
    // goes when the view does.
    page->setParent(view);
    view->setPage(page);
    // The bridge is registered and the channel attached before the load starts, so that the page's
    // scripts find them.
    m_channel->registerObject(QStringLiteral("velkorHost"), m_bridge);
    page->setWebChannel(m_channel);
    page->load(QUrl(QString::fromLatin1(kStartUrl) + QStringLiteral("display")));
}

void showFullScreenOn(QWidget& window, std::optional<int> screen) {
    const auto screens = QGuiApplication::screens();
    // An index outside the list yields the primary screen: with two screens, both 5 and the -1
    // used for "none" end there.
    QScreen* target = screens.value(screen.value_or(-1), QGuiApplication::primaryScreen());
    if (window.isFullScreen()) {
        window.showNormal();
    }
    window.setScreen(target);
    window.setGeometry(target->geometry());
    window.showFullScreen();
}

void DisplayWindow::showOn(int screen) { showFullScreenOn(*this, screen); }

void registerDisplayWindowCommands(CommandRegistry& registry, DisplayPageFactory makePage,
                                   QWidget& mainWindow, const StartOptions& start) {
    registry.addSync("start_options", {}, [start](const Json&) -> CommandResult {
        return Json{{"display", start.display},
                    {"screen", start.screen ? Json(*start.screen) : Json(nullptr)}};
    });
    registry.addSync("screens_list", {}, [](const Json&) -> CommandResult {
        Json list = Json::array();
        const auto screens = QGuiApplication::screens();
        // The index is the position in Qt's current screen list, the same number
        // display_window_open takes.
        for (int i = 0; i < screens.size(); ++i) {
            const QRect g = screens[i]->geometry();
            list.push_back({{"index", i},
                            {"name", screens[i]->name().toStdString()},
                            {"width", g.width()},
                            {"height", g.height()},
                            {"primary", screens[i] == QGuiApplication::primaryScreen()}});
        }
        return list;
    });
    // One display window at most; it goes with the main window (before the profile its page uses).
    auto window = std::make_shared<QPointer<DisplayWindow>>();
    // The display window has no parent, so it must be deleted explicitly; if it is already closed,
    // data() is null and the delete does nothing.
    QObject::connect(&mainWindow, &QObject::destroyed, [window] { delete window->data(); });
    registry.addSync(
        "display_window_open", {{"screen", ArgType::Integer}},
        [&registry, window, makePage = std::move(makePage)](const Json& a) -> CommandResult {
            const int screen = a.at("screen").get<int>();
            // Checked here because showFullScreenOn would quietly use the primary screen instead
            // of reporting the bad number.
            if (screen < 0 || screen >= QGuiApplication::screens().size()) {
                return CommandError{"display_window_open: there is no screen " +
                                    std::to_string(screen)};
            }
            if (!*window) {
                *window = new DisplayWindow(makePage(), registry);
            }
            (*window)->showOn(screen);
            return Json(nullptr);
        });
}

}  // namespace velkor
