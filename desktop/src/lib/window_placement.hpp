#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace velkor {

// Where the main window opens: within the available area of a screen that exists now, at the
// size and state the user left it on that screen. Kept free of Qt so it is tested headless.

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct ScreenArea {
    std::string key;  // names the screen (its name and full geometry), see screenKey
    Rect available;   // the screen less taskbars and docks
};

struct WindowLimits {
    int defaultWidth = 1280;
    int defaultHeight = 800;
    int minWidth = 1024;
    int minHeight = 640;
};

struct WindowOpening {
    std::string screenKey;
    Rect normal;  // the geometry when not maximised, always inside the screen's available area
    bool maximized = false;
    int minWidth = 0;  // the limits, lowered to the screen when it is smaller
    int minHeight = 0;
};

// The settings file and key the placements live under.
inline constexpr const char* kWindowSettingsFile = "velkor-window.json";
inline constexpr const char* kWindowPlacementKey = "mainWindow";

std::string screenKey(const std::string& name, const Rect& geometry);

// `rect` moved (and shrunk where it must be) so that it lies wholly inside `area`.
Rect fitInto(const Rect& rect, const Rect& area);

// `screens` lists the screens present, the primary first. `remembered` is the stored value of
// kWindowPlacementKey (anything unreadable counts as nothing remembered):
//   { "last": <screen key>, "screens": { <screen key>: { x, y, width, height, maximized } } }
WindowOpening placeWindow(const std::vector<ScreenArea>& screens, const nlohmann::json& remembered,
                          const WindowLimits& limits = {});

// `remembered` with the window's normal geometry and state on `screen` recorded as the last.
nlohmann::json rememberPlacement(nlohmann::json remembered, const std::string& screen,
                                 const Rect& normal, bool maximized);

}  // namespace velkor
