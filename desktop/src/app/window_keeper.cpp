/*
 * Opens the main window at its remembered placement, records later changes, and sizes document
 * windows to fit a screen. show() passes the present screens and the stored value to placeWindow,
 * applies the result and sets m_shown; until then the event filter and save() ignore the window.
 * Afterwards moves, resizes and state changes reach save() through a delay timer, while closing
 * and quitting call it directly. Settings errors derived from std::exception go to standard error
 * and do not stop the window from opening or closing.
 */
#include "window_keeper.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <exception>
#include <vector>

#include "settings_store.hpp"
#include "window_placement.hpp"

namespace velkor {
namespace {

constexpr int kSaveDelayMs = 400;
constexpr int kFrameTop = 32;
constexpr int kFrameSide = 4;

Rect toRect(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }
QRect toQRect(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

// Built from the full geometry, not the available area, so a taskbar that moves or grows does not
// alter what the key is made from.
std::string keyOf(const QScreen& screen) {
    return screenKey(screen.name().toStdString(), toRect(screen.geometry()));
}

// The primary screen comes first and is not repeated; the others keep Qt's order. The rectangles
// are the areas left free by taskbars and docks. The list is empty when there is no screen.
std::vector<ScreenArea> presentScreens() {
    std::vector<ScreenArea> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr)
        screens.push_back({keyOf(*primary), toRect(primary->availableGeometry())});
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            screens.push_back({keyOf(*screen), toRect(screen->availableGeometry())});
    }
    return screens;
}

// A failed read is reported and becomes a JSON null, so placeWindow has to cope with null as the
// remembered value.
nlohmann::json remembered(SettingsStore& settings) {
    try {
        settings.load(kWindowSettingsFile);
        return settings.get(kWindowSettingsFile, kWindowPlacementKey);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "window placement not read: %s\n", e.what());
        return nullptr;
    }
}

}  // namespace

// The window is the parent and deletes the keeper with itself. The settings store is only
// referenced and must outlive both, since save() also runs when the application quits.
WindowKeeper::WindowKeeper(QWidget& window, SettingsStore& settings)
    : QObject(&window), m_window(window), m_settings(settings) {
    m_saveSoon.setSingleShot(true);
    m_saveSoon.setInterval(kSaveDelayMs);
    connect(&m_saveSoon, &QTimer::timeout, this, &WindowKeeper::save);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WindowKeeper::save);
    m_window.installEventFilter(this);
}

void WindowKeeper::show() {
    const WindowOpening opening = placeWindow(presentScreens(), remembered(m_settings));
    m_window.setMinimumSize(opening.minWidth, opening.minHeight);
    // Set before maximising, so the window has this geometry to return to when it is restored.
    m_window.setGeometry(toQRect(opening.normal));
    if (opening.maximized) {
        m_window.showMaximized();
    } else {
        m_window.show();
    }
    // Set last, so that events delivered while the window is being placed do not schedule a save.
    m_shown = true;
}

void WindowKeeper::save() {
    if (!m_shown) return;
    const QScreen* screen = m_window.screen();
    if (screen == nullptr) return;
    const bool maximized = m_window.isMaximized();
    // While maximised the normal geometry is the one it returns to.
    const QRect normal = maximized ? m_window.normalGeometry() : m_window.geometry();
    if (!normal.isValid()) return;
    try {
        m_settings.load(kWindowSettingsFile);
        // The stored value goes into rememberPlacement along with this screen's key, so the new
        // value is built from the old one instead of from this screen alone.
        m_settings.set(kWindowSettingsFile, kWindowPlacementKey,
                       rememberPlacement(m_settings.get(kWindowSettingsFile, kWindowPlacementKey),
                                         keyOf(*screen), toRect(normal), maximized));
        m_settings.save(kWindowSettingsFile);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "window placement not saved: %s\n", e.what());
    }
}

bool WindowKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_window && m_shown) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::WindowStateChange:
                // Each event restarts the timer, so a long drag leads to one write, 400 ms after
                // its last event.
                m_saveSoon.start();
                break;
            case QEvent::Close:
                // Saved at once, as the program may end before the delay has run out.
                save();
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void placeDocumentWindow(QWidget& window, const QWidget* near, int width, int height) {
    const QScreen* screen = near != nullptr ? near->screen() : QGuiApplication::primaryScreen();
    // With no screen to measure, only the size is set and the position is left to the window
    // system.
    if (screen == nullptr) {
        window.resize(width, height);
        return;
    }
    // The size set here is the inside of the window: leave room for the system's frame.
    Rect area = toRect(screen->availableGeometry());
    area = {area.x + kFrameSide, area.y + kFrameTop, area.width - 2 * kFrameSide,
            area.height - kFrameTop - kFrameSide};
    // With an available area of 1920 x 1040 at 0,0, the usable part is 1912 x 1004 at 4,32. A
    // window of 900 x 700 then lands at x = 4 + 506 = 510 and y = 32 + 152 = 184. A size larger
    // than the area gives an offset before its edge, which is left to fitInto.
    const Rect wanted{area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width,
                      height};
    window.setGeometry(toQRect(fitInto(wanted, area)));
}

}  // namespace velkor
