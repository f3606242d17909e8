#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "commands.hpp"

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

// screens_list -> [{index, name, width, height, primary}];
// display_window_open { screen } -> null: opens the display there, or moves it.
void registerDisplayWindowCommands(CommandRegistry& registry, DisplayPageFactory makePage,
                                   QWidget& mainWindow);

}  // namespace velkor
