/*
 * Checks how startOptions merges the command line with two stored settings, one for opening on the
 * display and one for its screen number. A table row gives the arguments, the settings and the
 * expected pair, and one loop runs the whole table. The on/off choice and the screen are settled
 * separately, so a flag without a number still takes the stored screen.
 */
#include "start_options.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velkor {
namespace {

using nlohmann::json;

struct StartCase final {
    const char* name;
    std::vector<std::string> args;
    // Raw JSON rather than bool and int, so that rows can pass null, text or a fraction and show
    // that a value of the wrong type counts as not set.
    json startOnDisplay;
    json displayScreen;
    bool display;
    // nullopt means no usable screen number, which is different from 0, a valid screen.
    std::optional<int> screen;
};

TEST(StartOptions, CommandLineDecidesOverTheSettings) {
    const std::vector<StartCase> cases{
        {"nothing given", {"velkor-one"}, nullptr, nullptr, false, std::nullopt},
        {"setting on", {"velkor-one"}, true, 1, true, 1},
        {"setting off keeps its screen", {"velkor-one"}, false, 1, false, 1},
        {"flag", {"velkor-one", "--hall-display"}, nullptr, nullptr, true, std::nullopt},
        {"flag with screen", {"velkor-one", "--hall-display=2"}, nullptr, 0, true, 2},
        {"flag keeps the stored screen", {"velkor-one", "--hall-display"}, false, 1, true, 1},
        {"no-display over the setting", {"velkor-one", "--no-hall-display"}, true, 1, false, 1},
        {"last flag wins",
         {"velkor-one", "--no-hall-display", "--hall-display=0"},
         nullptr,
         nullptr,
         true,
         0},
        {"malformed screens ignored",
         {"velkor-one", "--hall-display=-1", "--hall-display=x", "--hall-display="},
         nullptr,
         nullptr,
         false,
         std::nullopt},
        {"other flags ignored",
         {"velkor-one", "--hall-displayx", "--hall-display-mode"},
         nullptr,
         nullptr,
         false,
         std::nullopt},
        {"setting that is not a boolean", {"velkor-one"}, "true", "1", false, std::nullopt},
        {"negative or fractional stored screen", {"velkor-one"}, true, -3, true, std::nullopt},
        {"fractional stored screen", {"velkor-one"}, true, 1.5, true, std::nullopt},
    };
    for (const auto& c : cases) {
        const StartOptions options = startOptions(c.args, c.startOnDisplay, c.displayScreen);
        EXPECT_EQ(options.display, c.display) << c.name;
        EXPECT_EQ(options.screen, c.screen) << c.name;
    }
}

}  // namespace
}  // namespace velkor
