/*
 * Turns the text of a release manifest into an update offer, an error, or neither. The checks run
 * in sequence and the first failure returns, so an offer is filled in completely only after the
 * fields, the platform entry, the installer address and both versions have passed. Version parsing
 * and ordering come from the semver functions, and the address rule from checkInstallerUrl. An
 * accepted offer can then be flattened to JSON for the caller.
 */
#include "manifest.hpp"

#include <cctype>

#include "semver.hpp"
#include "updater_config.hpp"

namespace velkor {
namespace {

// Reads exactly count decimal digits at a fixed position, building the number left to right:
// "2026" goes 2, 20, 202, 2026. On failure value may be untouched or hold a partial result, so
// callers use it only after true.
bool digitsAt(std::string_view s, std::size_t at, std::size_t count, int& value) {
    if (at + count > s.size()) {
        return false;
    }
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (std::isdigit(static_cast<unsigned char>(s[i])) == 0) {
            return false;
        }
        value = value * 10 + (s[i] - '0');
    }
    return true;
}

// The month must already be within 1 to 12, because it indexes the table. 2000 counts as a leap
// year through the 400 rule, while 1900 does not.
int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

ManifestCheck failure(std::string text) {
    return {std::nullopt, "update manifest: " + std::move(text)};
}

}  // namespace

bool isRfc3339DateTime(std::string_view s) {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    // The length test must come before the direct indexing: 20 is the 19 characters up to the
    // seconds plus at least one for the zone.
    if (!digitsAt(s, 0, 4, year) || s.size() < 20 || s[4] != '-' || !digitsAt(s, 5, 2, month) ||
        s[7] != '-' || !digitsAt(s, 8, 2, day) || (s[10] != 'T' && s[10] != 't') ||
        !digitsAt(s, 11, 2, hour) || s[13] != ':' || !digitsAt(s, 14, 2, minute) || s[16] != ':' ||
        !digitsAt(s, 17, 2, second)) {
        return false;
    }
    // The month range is tested first so that short-circuiting keeps daysInMonth from indexing
    // outside its table. A second of 60 is let through for leap seconds.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 60) {
        return false;
    }
    // Position 19 is the first character after the seconds. A fraction may have any number of
    // digits but needs at least one, so "00.Z" fails.
    std::size_t i = 19;
    if (i < s.size() && s[i] == '.') {
        const std::size_t start = ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) != 0) {
            ++i;
        }
        if (i == start) {
            return false;
        }
    }
    const std::string_view zone = s.substr(i);
    if (zone == "Z" || zone == "z") {
        return true;
    }
    int zh = 0;
    int zm = 0;
    // The offset must fill the whole remainder, so trailing text after "+05:30" makes the size
    // differ from 6 and fails.
    return zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && digitsAt(zone, 1, 2, zh) &&
           zone[3] == ':' && digitsAt(zone, 4, 2, zm) && zh <= 23 && zm <= 59;
}

ManifestCheck evaluateManifest(std::string_view text, std::string_view platform,
                               std::string_view currentVersion, std::string_view endpoint) {
    // With exceptions turned off, a syntax error gives a discarded value, which the next test
    // turns into an ordinary failure.
    const auto manifest = nlohmann::json::parse(text, nullptr, false);
    if (manifest.is_discarded() || !manifest.is_object()) {
        return failure("not a JSON object");
    }

    const auto version = manifest.find("version");
    if (version == manifest.end() || !version->is_string()) {
        return failure("\"version\" missing");
    }
    const auto offered = parseSemVer(version->get<std::string>());
    if (!offered) {
        return failure("\"version\" is not a semantic version: " + version->get<std::string>());
    }

    UpdateOffer offer;
    // An explicit null counts the same as an absent field, here and for pub_date; any other wrong
    // type fails the whole manifest.
    if (const auto notes = manifest.find("notes"); notes != manifest.end() && !notes->is_null()) {
        if (!notes->is_string()) {
            return failure("\"notes\" must be a string");
        }
        offer.notes = notes->get<std::string>();
    }
    if (const auto date = manifest.find("pub_date"); date != manifest.end() && !date->is_null()) {
        if (!date->is_string() || !isRfc3339DateTime(date->get<std::string>())) {
            return failure("\"pub_date\" is not an RFC 3339 date and time");
        }
        offer.date = date->get<std::string>();
    }
    const auto platforms = manifest.find("platforms");
    if (platforms == manifest.end() || !platforms->is_object()) {
        return failure("\"platforms\" missing or not an object");
    }
    // The platform entry is checked before the versions are compared, so a manifest lacking this
    // platform is an error even when it offers nothing newer.
    const auto entry = platforms->find(std::string(platform));
    if (entry == platforms->end()) {
        return failure("no entry for platform " + std::string(platform));
    }
    if (!entry->is_object()) {
        return failure("platform " + std::string(platform) + " is not an object");
    }
    const auto url = entry->find("url");
    if (url == entry->end() || !url->is_string()) {
        return failure("platform " + std::string(platform) + ": \"url\" missing");
    }
    if (auto refused = checkInstallerUrl(url->get<std::string>(), endpoint)) {
        return failure("platform " + std::string(platform) + ": \"url\" refused: " + *refused);
    }
    const auto signature = entry->find("signature");
    if (signature == entry->end() || !signature->is_string() ||
        signature->get<std::string>().empty()) {
        return failure("platform " + std::string(platform) + ": \"signature\" missing");
    }

    const auto current = parseSemVer(currentVersion);
    if (!current) {
        return {std::nullopt, "running version is not a semantic version"};
    }
    // An equal or older version gives neither offer nor error. Offered 1.2.0 against running
    // 1.10.0 ends here, since minor 2 is below 10.
    if (compareSemVer(*offered, *current) <= 0) {
        return {};
    }

    // The version text is kept as written, including a leading "v" that parseSemVer skips;
    // namesRelease later compares this exact text.
    offer.version = version->get<std::string>();
    offer.currentVersion = std::string(currentVersion);
    offer.url = url->get<std::string>();
    offer.signature = signature->get<std::string>();
    offer.manifest = manifest;
    return {std::move(offer), std::nullopt};
}

// Absent date and notes become null rather than missing keys, and the notes go out as "body". The
// address and signature have no key of their own here but remain inside rawJson.
nlohmann::json offerToJson(const UpdateOffer& offer) {
    return {
        {"version", offer.version},
        {"currentVersion", offer.currentVersion},
        {"date", offer.date ? nlohmann::json(*offer.date) : nlohmann::json(nullptr)},
        {"body", offer.notes ? nlohmann::json(*offer.notes) : nlohmann::json(nullptr)},
        {"rawJson", offer.manifest},
    };
}

}  // namespace velkor
