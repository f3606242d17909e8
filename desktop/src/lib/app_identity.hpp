#pragma once

#include <string_view>

namespace velkor {

// Compiled-in identity of the application.
inline constexpr std::string_view kProductName = "Velkor One";
inline constexpr std::string_view kAppVersion = "0.5.3";
// Reverse-domain identifier; it also names the per-user data folder of the settings store.
inline constexpr std::string_view kAppIdentifier = "com.velkor.one";
inline constexpr std::string_view kPackageDescription =
    "Velkor HMS \u2014 AI-first healthcare management system";

}  // namespace velkor
