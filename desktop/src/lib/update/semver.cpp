/*
 * Parses semantic versions strictly and orders them by precedence. Parsing cuts the text from the
 * right, first build metadata, then pre-release, and requires exactly three numbers in what is
 * left. The comparison relies on what parsing guarantees, above all that numeric pre-release
 * identifiers have no leading zeros.
 */
#include "semver.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace velkor {
namespace {

bool allDigits(std::string_view s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Refusing the empty string is what rejects "1.0.0-" and "1.0.0-a..b", where split yields an empty
// part.
bool validIdentifier(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '-';
    });
}

// Gives nothing for leading zeros such as "01" and for values too large for the type, which
// from_chars reports as an error instead of wrapping.
std::optional<unsigned long long> number(std::string_view s) {
    if (!allDigits(s) || (s.size() > 1 && s[0] == '0')) {
        return std::nullopt;
    }
    unsigned long long value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) {
        return std::nullopt;
    }
    return value;
}

// Returns at least one part and keeps empty ones, so "1.2." gives "1", "2" and "".
std::vector<std::string_view> split(std::string_view s, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto at = s.find(sep, start);
        parts.push_back(
            s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) {
            return parts;
        }
        start = at + 1;
    }
}

}  // namespace

std::optional<SemVer> parseSemVer(std::string_view text) {
    if (!text.empty() && text[0] == 'v') {
        text.remove_prefix(1);
    }
    // Build metadata has to go first because it may contain a dash: in "1.0.0+a-b" a search for
    // the dash would otherwise find a pre-release "b". It is validated but not stored.
    if (const auto plus = text.find('+'); plus != std::string_view::npos) {
        for (const auto id : split(text.substr(plus + 1), '.')) {
            if (!validIdentifier(id)) {
                return std::nullopt;
            }
        }
        text = text.substr(0, plus);
    }
    SemVer v;
    // Only the first dash separates, so "1.0.0-rc-1.2" has the identifiers "rc-1" and "2". They
    // stay strings, which leaves numeric ones without a size limit.
    if (const auto dash = text.find('-'); dash != std::string_view::npos) {
        for (const auto id : split(text.substr(dash + 1), '.')) {
            if (!validIdentifier(id) || (allDigits(id) && id.size() > 1 && id[0] == '0')) {
                return std::nullopt;
            }
            v.prerelease.emplace_back(id);
        }
        text = text.substr(0, dash);
    }
    const auto core = split(text, '.');
    if (core.size() != 3) {
        return std::nullopt;
    }
    const auto major = number(core[0]);
    const auto minor = number(core[1]);
    const auto patch = number(core[2]);
    if (!major || !minor || !patch) {
        return std::nullopt;
    }
    v.major = *major;
    v.minor = *minor;
    v.patch = *patch;
    return v;
}

int compareSemVer(const SemVer& a, const SemVer& b) {
    for (const auto& [x, y] :
         {std::pair{a.major, b.major}, {a.minor, b.minor}, {a.patch, b.patch}}) {
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    // A pre-release orders before the release itself.
    if (a.prerelease.empty() != b.prerelease.empty()) {
        return a.prerelease.empty() ? 1 : -1;
    }
    for (std::size_t i = 0; i < std::min(a.prerelease.size(), b.prerelease.size()); ++i) {
        const std::string& x = a.prerelease[i];
        const std::string& y = b.prerelease[i];
        const bool xNum = allDigits(x);
        const bool yNum = allDigits(y);
        if (xNum && yNum) {
            // Without leading zeros the longer number is the larger: "9" comes before "10" by
            // length, though plain text order would say the opposite. Equal lengths compare
            // correctly as text.
            if (x.size() != y.size()) {
                return x.size() < y.size() ? -1 : 1;
            }
            if (x != y) {
                return x < y ? -1 : 1;
            }
        } else if (xNum != yNum) {
            return xNum ? -1 : 1;  // numeric identifiers order before alphanumeric ones
        } else if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    // When the shared identifiers are equal, the shorter list comes first: 1.0.0-rc, then
    // 1.0.0-rc.1, then 1.0.0.
    if (a.prerelease.size() != b.prerelease.size()) {
        return a.prerelease.size() < b.prerelease.size() ? -1 : 1;
    }
    return 0;
}

}  // namespace velkor
