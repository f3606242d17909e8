#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "commands.hpp"
#include "start_options.hpp"

class QWebChannel;
class QWebEnginePage;

namespace velkor {

class PageBridge;

// The waiting-hall display as a second window: frameless, full screen on the screen chosen,
// showing the client's display route. Its page is an application page like the main one, with
// the bridge (speech comes from it) on a web channel of its own.
class DisplayWindow final : public QWidget {
    Q_OBJECT
  public:
    DisplayWindow(QWebEnginePage* page, const CommandRegistry& registry);

    void showOn(int screen);

  private:
    PageBridge* m_bridge;
    QWebChannel* m_channel;
};

// Makes the page of a display window (an application page with the injected scripts).
using DisplayPageFactory = std::function<QWebEnginePage*()>;

// Shows `window` full screen on screen `screen` (the main screen when none or no such screen).
void showFullScreenOn(QWidget& window, std::optional<int> screen);

// screens_list -> [{index, name, width, height, primary}];
// display_window_open { screen } -> null: opens the display there, or moves it;
// start_options -> {display, screen}: how this process was started (screen null when none given),
// so that a host started as the display shows it in its own window.
void registerDisplayWindowCommands(CommandRegistry& registry, DisplayPageFactory makePage,
                                   QWidget& mainWindow, const StartOptions& start);

}  // namespace velkor
