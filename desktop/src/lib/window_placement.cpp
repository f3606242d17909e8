/*
 * Chooses the main window's opening geometry from stored JSON and the screens present, and builds
 * the JSON to store next. Placing picks a screen first, then uses the record under that screen's
 * key, or a centred default if there is none. Either way the rectangle goes through fitInto, so an
 * old record cannot put the window outside an available area that has since shrunk. A record with
 * a bad number counts as no record.
 */
#include "window_placement.hpp"

#include <algorithm>
#include <optional>

namespace velkor {
namespace {

using Json = nlohmann::json;

struct Remembered {
    Rect normal;
    bool maximized = false;
};

// The type is tested before get, so text or a fraction yields nothing instead of an exception or a
// silent conversion.
std::optional<int> intAt(const Json& record, const char* key) {
    const auto found = record.find(key);
    if (found == record.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<int>();
}

std::optional<Remembered> recordFor(const Json& remembered, const std::string& key) {
    if (!remembered.is_object()) return std::nullopt;
    const auto screens = remembered.find("screens");
    if (screens == remembered.end() || !screens->is_object()) return std::nullopt;
    const auto record = screens->find(key);
    if (record == screens->end() || !record->is_object()) return std::nullopt;
    const auto x = intAt(*record, "x");
    const auto y = intAt(*record, "y");
    const auto width = intAt(*record, "width");
    const auto height = intAt(*record, "height");
    // One missing or unusable number drops the whole record, so a rectangle is never half stored
    // and half default. Negative x and y are fine: a screen left of or above the primary has them.
    if (!x || !y || !width || !height || *width <= 0 || *height <= 0) return std::nullopt;
    const auto maximized = record->find("maximized");
    return Remembered{
        {*x, *y, *width, *height},
        maximized != record->end() && maximized->is_boolean() && maximized->get<bool>()};
}

Rect centred(int width, int height, const Rect& area) {
    return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height};
}

}  // namespace

std::string screenKey(const std::string& name, const Rect& geometry) {
    return name + " " + std::to_string(geometry.width) + "x" + std::to_string(geometry.height) +
           "+" + std::to_string(geometry.x) + "+" + std::to_string(geometry.y);
}

// Size comes before position because the rightmost allowed x depends on the final width. An 800
// wide window at x 1800 in an area from 0 to 1920 keeps its width and moves to x 1120.
Rect fitInto(const Rect& rect, const Rect& area) {
    const int width = std::clamp(rect.width, 1, std::max(1, area.width));
    const int height = std::clamp(rect.height, 1, std::max(1, area.height));
    return {std::clamp(rect.x, area.x, area.x + area.width - width),
            std::clamp(rect.y, area.y, area.y + area.height - height), width, height};
}

WindowOpening placeWindow(const std::vector<ScreenArea>& screens, const Json& remembered,
                          const WindowLimits& limits) {
    if (screens.empty()) {
        return {"",
                {0, 0, limits.defaultWidth, limits.defaultHeight},
                false,
                limits.minWidth,
                limits.minHeight};
    }
    // The screen the window was last on when it is still there, else the primary one.
    const ScreenArea* screen = &screens.front();
    // The contains test must come first: remembered is const, and operator[] on a const object
    // needs the key to exist.
    if (remembered.is_object() && remembered.contains("last") && remembered["last"].is_string()) {
        const auto last = remembered["last"].get<std::string>();
        const auto found = std::find_if(screens.begin(), screens.end(),
                                        [&last](const ScreenArea& s) { return s.key == last; });
        if (found != screens.end()) screen = &*found;
    }
    const Rect& area = screen->available;
    WindowOpening opening;
    opening.screenKey = screen->key;
    opening.minWidth = std::min(limits.minWidth, area.width);
    opening.minHeight = std::min(limits.minHeight, area.height);
    if (const auto record = recordFor(remembered, screen->key)) {
        // Raised to the minimum before fitting; the minimum is already lowered to the area, so the
        // fit does not undo it.
        opening.normal = fitInto(
            {record->normal.x, record->normal.y, std::max(record->normal.width, opening.minWidth),
             std::max(record->normal.height, opening.minHeight)},
            area);
        opening.maximized = record->maximized;
        return opening;
    }
    // First start on this screen: the default size, centred; a screen too small for it gets
    // the window maximised (and a normal geometry that still fits).
    const bool fits = limits.defaultWidth <= area.width && limits.defaultHeight <= area.height;
    // With the default limits on a 1366x728 area, the width stays 1280 and the height becomes 728,
    // giving x 43 and y 0, maximised because 800 exceeds 728.
    opening.normal = fitInto(centred(std::min(limits.defaultWidth, area.width),
                                     std::min(limits.defaultHeight, area.height), area),
                             area);
    opening.maximized = !fits;
    return opening;
}

Json rememberPlacement(Json remembered, const std::string& screen, const Rect& normal,
                       bool maximized) {
    if (!remembered.is_object()) remembered = Json::object();
    if (!remembered.contains("screens") || !remembered["screens"].is_object()) {
        remembered["screens"] = Json::object();
    }
    remembered["last"] = screen;
    // Replaces this screen's record only, so placements for screens now unplugged survive.
    remembered["screens"][screen] = {{"x", normal.x},
                                     {"y", normal.y},
                                     {"width", normal.width},
                                     {"height", normal.height},
                                     {"maximized", maximized}};
    return remembered;
}

}  // namespace velkor
