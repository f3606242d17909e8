#pragma once

#include <QObject>
#include <QTimer>

class QWidget;

namespace velkor {

class SettingsStore;

// Opens the main window where window_placement.hpp says and writes its geometry and state to
// the settings store, per screen, a moment after each move, resize or (un)maximise and on exit.
class WindowKeeper final : public QObject {
    Q_OBJECT
  public:
    WindowKeeper(QWidget& window, SettingsStore& settings);

    // Applies the remembered (or first-start) placement and shows the window.
    void show();
    // Records the current placement now.
    void save();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget& m_window;
    SettingsStore& m_settings;
    QTimer m_saveSoon;
    bool m_shown = false;
};

// A document window opened next to `near`: its default size, but never beyond the available
// area of that screen, and centred on it.
void placeDocumentWindow(QWidget& window, const QWidget* near, int width, int height);

}  // namespace velkor
