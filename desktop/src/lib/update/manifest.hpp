#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace velkor {

// A newer version offered by the release manifest for this build's platform.
struct UpdateOffer final {
    std::string version;
    std::string currentVersion;
    std::optional<std::string> date;  // pub_date
    std::optional<std::string> notes;
    std::string url;          // installer download address
    std::string signature;    // base64 of the installer's .minisig text
    nlohmann::json manifest;  // the whole manifest as received
};

// Either an error (the check failed), or an offer, or neither (no newer version).
struct ManifestCheck final {
    std::optional<UpdateOffer> offer;
    std::optional<std::string> error;
};

// Validates the manifest text fetched from `endpoint` and picks the entry of `platform`; an offer
// only when its version is greater than `currentVersion`.
ManifestCheck evaluateManifest(std::string_view text, std::string_view platform,
                               std::string_view currentVersion, std::string_view endpoint);

// The answer of the update_check operation: {version, currentVersion, date, body, rawJson}.
nlohmann::json offerToJson(const UpdateOffer& offer);

// Whether the text is an RFC 3339 date-time (e.g. 2026-03-01T09:30:00Z, 2026-03-01T15:00:00+05:30).
bool isRfc3339DateTime(std::string_view s);

}  // namespace velkor
