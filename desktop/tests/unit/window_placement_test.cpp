/*
 * Checks where placeWindow opens the window, given the connected screens and the JSON built up by
 * rememberPlacement. A first start, a vanished screen and an unreadable record lead to the same
 * default: 1280 x 800, centred and cut to the usable area. rememberPlacement returns the updated
 * JSON, which the tests pass back in so that records of several screens gather in it.
 */
#include "window_placement.hpp"

#include <gtest/gtest.h>

namespace velkor {
namespace {

using Json = nlohmann::json;

const ScreenArea kLaptop{"eDP-1 1366x768+0+0", {0, 0, 1366, 728}};  // a 40-pixel taskbar
// Starts at x = 1366, right of the laptop screen: rectangles are in desktop coordinates, so x =
// 1500 lies 134 pixels into this screen.
const ScreenArea kWide{"HDMI-1 1920x1080+1366+0", {1366, 0, 1920, 1080}};

TEST(WindowPlacement, FirstStartFitsTheScreen) {
    struct Case {
        const char* what;
        ScreenArea screen;
        Rect normal;
        bool maximized;
        int minHeight;
    };
    // Centring gives (1920 - 1280) / 2 = 320 and (1080 - 800) / 2 = 140 on the wide screen, and
    // (1366 - 1280) / 2 = 43 on the laptop.
    const std::vector<Case> cases = {
        {"1920 x 1080: the default size, centred", kWide, {1366 + 320, 140, 1280, 800}, false, 640},
        {"1366 x 768 under a taskbar: maximised, normal size within the area",
         kLaptop,
         {43, 0, 1280, 728},
         true,
         640},
        {"a screen below the minimum: the minimum lowered to it",
         {"tiny 1000x600+0+0", {0, 0, 1000, 600}},
         {0, 0, 1000, 600},
         true,
         600},
    };
    for (const auto& c : cases) {
        const auto opening = placeWindow({c.screen}, Json());
        EXPECT_EQ(opening.screenKey, c.screen.key) << c.what;
        EXPECT_EQ(opening.normal, c.normal) << c.what;
        EXPECT_EQ(opening.maximized, c.maximized) << c.what;
        EXPECT_EQ(opening.minHeight, c.minHeight) << c.what;
    }
}

// Both times the screen used last is second in the list, so taking simply the first screen would
// fail.
TEST(WindowPlacement, ComesBackWhereItWasLeftOnThatScreen) {
    Json remembered = rememberPlacement(Json(), kWide.key, {1500, 50, 1100, 700}, false);
    remembered = rememberPlacement(remembered, kLaptop.key, {10, 5, 1200, 700}, true);
    // Last on the laptop: there, maximised, with its own normal geometry.
    auto opening = placeWindow({kWide, kLaptop}, remembered);
    EXPECT_EQ(opening.screenKey, kLaptop.key);
    EXPECT_EQ(opening.normal, (Rect{10, 5, 1200, 700}));
    EXPECT_TRUE(opening.maximized);
    // Moved back to the wide screen: its own record there.
    remembered = rememberPlacement(remembered, kWide.key, {1500, 50, 1100, 700}, false);
    opening = placeWindow({kLaptop, kWide}, remembered);
    EXPECT_EQ(opening.screenKey, kWide.key);
    EXPECT_EQ(opening.normal, (Rect{1500, 50, 1100, 700}));
    EXPECT_FALSE(opening.maximized);
}

TEST(WindowPlacement, ComesBackOnScreenWhenItsScreenIsGone) {
    // Left on the wide screen, which is unplugged: the primary (laptop) screen, within it.
    const Json remembered = rememberPlacement(Json(), kWide.key, {2000, 300, 1280, 800}, false);
    const auto opening = placeWindow({kLaptop}, remembered);
    EXPECT_EQ(opening.screenKey, kLaptop.key);
    // The same result as a first start on the laptop: the stored position and the unmaximised
    // state are not carried over.
    EXPECT_EQ(opening.normal, (Rect{43, 0, 1280, 728}));
    EXPECT_TRUE(opening.maximized);

    // A record for a screen whose resolution shrank is pulled inside and shrunk to fit.
    const Json bigger = rememberPlacement(Json(), kLaptop.key, {900, 600, 1600, 900}, false);
    EXPECT_EQ(placeWindow({kLaptop}, bigger).normal, (Rect{0, 0, 1366, 728}));
}

TEST(WindowPlacement, UnreadableRecordsCountAsNone) {
    // The faults go deeper step by step, from a wrong top-level type to numbers that are well
    // typed but give a zero width.
    for (const Json& remembered :
         {Json("text"), Json::array(), Json{{"last", 3}},
          Json{{"last", kLaptop.key}, {"screens", {{kLaptop.key, {{"x", "a"}}}}}},
          Json{{"last", kLaptop.key},
               {"screens", {{kLaptop.key, {{"x", 0}, {"y", 0}, {"width", 0}, {"height", 5}}}}}}}) {
        const auto opening = placeWindow({kLaptop}, remembered);
        EXPECT_EQ(opening.normal, (Rect{43, 0, 1280, 728})) << remembered.dump();
        EXPECT_TRUE(opening.maximized) << remembered.dump();
    }
}

}  // namespace
}  // namespace velkor
