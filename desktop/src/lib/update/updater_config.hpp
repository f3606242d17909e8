#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velkor {

// Compiled in from build settings (VELKOR_UPDATE_ENDPOINT, VELKOR_UPDATE_PUBKEY); each
// executable links exactly one definition of updaterConfig().
struct UpdaterConfig final {
    std::string_view endpoint;   // address of latest.json
    std::string_view publicKey;  // base64 of the two-line minisign public key text
};
const UpdaterConfig& updaterConfig();

// The key of this build in the manifest's `platforms` object, e.g. "linux-x86_64".
std::string_view platformKey();

// An error text when the address may not be fetched: only https://, or http:// to a loopback
// host (for tests).
std::optional<std::string> checkEndpoint(std::string_view url);

// True for an absolute http:// or https:// address with a host.
bool isHttpUrl(std::string_view url);

}  // namespace velkor
