#pragma once

#include <string_view>

namespace velkor {

// Compiled-in identity of the application.
inline constexpr std::string_view kProductName = "Velkor One";
// Reverse-domain identifier; it also names the per-user data folder of the settings store.
inline constexpr std::string_view kAppIdentifier = "com.velkor.one";
inline constexpr std::string_view kPackageDescription =
    "Velkor HMS \u2014 AI-first healthcare management system";

// The version of this build: the CMake project version, compiled into each executable (see
// desktop/src/app/build_config.cpp.in). The client's status bar and release packages show it.
std::string_view appVersion();

}  // namespace velkor
