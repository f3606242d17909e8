#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velkor {

// Compiled in from build settings (VELKOR_UPDATE_ENDPOINT, VELKOR_UPDATE_PUBKEY); each
// executable links exactly one definition of updaterConfig().
struct UpdaterConfig final {
    std::string_view endpoint;        // address of latest.json
    std::string_view publicKey;       // base64 of the two-line minisign public key text
    std::uint64_t maxInstallerBytes;  // larger downloads are refused
};
const UpdaterConfig& updaterConfig();

// The key of this build in the manifest's `platforms` object, e.g. "linux-x86_64".
std::string_view platformKey();

// An error text when the address may not be fetched: only https://, or http:// to a loopback
// host (for tests).
std::optional<std::string> checkEndpoint(std::string_view url);

// An error text when the manifest's installer address may not be downloaded: https://, or
// http:// to a loopback host only when the manifest itself came from one (test releases).
std::optional<std::string> checkInstallerUrl(std::string_view url, std::string_view endpoint);

}  // namespace velkor
