/*
 * Decides how the host starts by taking the stored settings as the base and letting the
 * command-line flags change them in order. Screen numbers from both sources must lie between 0 and
 * 64 inclusive; others are dropped.
 */
#include "start_options.hpp"

#include <charconv>
#include <string_view>

namespace velkor {
namespace {

// Not `--display`: Qt takes `-display`/`--display <name>` as the X server to connect to.
constexpr std::string_view kDisplayFlag = "--hall-display";
constexpr std::string_view kNoDisplayFlag = "--no-hall-display";
constexpr int kMaxScreen = 64;

std::optional<int> screenNumber(const std::string& text) {
    int value = -1;
    const char* end = text.c_str() + text.size();
    const auto [stop, error] = std::from_chars(text.c_str(), end, value);
    // The number must use up the whole text: `2x` stops early and is refused, as is an empty text.
    if (error != std::errc{} || stop != end || value < 0 || value > kMaxScreen) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> storedScreen(const nlohmann::json& value) {
    if (!value.is_number_integer()) {
        return std::nullopt;
    }
    // Read in a wide type so that the range is checked before narrowing to int.
    const auto number = value.get<long long>();
    if (number < 0 || number > kMaxScreen) {
        return std::nullopt;
    }
    return static_cast<int>(number);
}

}  // namespace

StartOptions startOptions(const std::vector<std::string>& args,
                          const nlohmann::json& startOnDisplay,
                          const nlohmann::json& displayScreen) {
    StartOptions options;
    options.display = startOnDisplay.is_boolean() && startOnDisplay.get<bool>();
    options.screen = storedScreen(displayScreen);
    // The last flag given decides, as people expect of a command line.
    for (const std::string& arg : args) {
        const std::string_view flag(arg);
        if (flag == kNoDisplayFlag) {
            options.display = false;
        } else if (flag == kDisplayFlag) {
            options.display = true;
        } else if (flag.starts_with(kDisplayFlag) && flag.size() > kDisplayFlag.size() &&
                   flag[kDisplayFlag.size()] == '=') {
            // `--hall-display=2` gives "2". With a bad number, such as `=70`, the flag changes
            // neither field, whereas the plain flag turns the display on and keeps the screen
            // chosen so far.
            const auto screen = screenNumber(arg.substr(kDisplayFlag.size() + 1));
            if (screen) {
                options.display = true;
                options.screen = screen;
            }
        }
    }
    return options;
}

}  // namespace velkor
