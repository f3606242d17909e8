#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velkor {

// How the host starts: the ordinary window (sign-in, then the application), or straight into
// the waiting-hall display, full screen, for a PC by the hall's TV that nobody signs in to.
struct StartOptions final {
    bool display = false;
    // The screen the display fills (index into the system's screens); none: the main screen.
    std::optional<int> screen;
};

// The settings file and keys that make a PC start as the display.
inline constexpr const char* kStartOptionsFile = "velkor-config.json";
inline constexpr const char* kStartOnDisplayKey = "startOnDisplay";
inline constexpr const char* kDisplayScreenKey = "displayScreen";

// The command line decides over the settings: `--hall-display` (or `--hall-display=<screen>`)
// starts as the display, `--no-hall-display` as the ordinary window; without either, the stored
// `startOnDisplay` (true) and `displayScreen` (a whole number from 0) decide. Anything
// malformed counts as not given.
StartOptions startOptions(const std::vector<std::string>& args,
                          const nlohmann::json& startOnDisplay,
                          const nlohmann::json& displayScreen);

}  // namespace velkor
