#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkor {

// A semantic version (MAJOR.MINOR.PATCH[-pre][+build]); build metadata does not order.
struct SemVer final {
    unsigned long long major = 0;
    unsigned long long minor = 0;
    unsigned long long patch = 0;
    std::vector<std::string> prerelease;
};

// Accepts an optional leading "v". Nothing for anything that is not a semantic version.
std::optional<SemVer> parseSemVer(std::string_view text);

// Negative, zero or positive as a orders before, with or after b.
int compareSemVer(const SemVer& a, const SemVer& b);

}  // namespace velkor
