#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velkor {

// An Ed25519 public key in the minisign format.
struct MinisignKey final {
    std::array<unsigned char, 8> keyId{};
    std::array<unsigned char, 32> key{};
};

// Parses the text of a minisign public key file (an untrusted-comment line, then the key line).
std::optional<MinisignKey> parseMinisignKey(std::string_view keyFileText);
// Parses the configured form: the base64 encoding of that two-line text.
std::optional<MinisignKey> parseConfiguredKey(std::string_view base64Text);

enum class SignatureStatus {
    Valid,
    Malformed,              // not a minisign signature text
    UnknownKey,             // signed by another key (key id differs)
    Invalid,                // the file does not match the signature
    TrustedCommentInvalid,  // the file matches but the trusted comment was altered
};

// Verifies `data` against the text of a .minisig file; supports prehashed (BLAKE2b-512) and
// legacy signatures and checks the trusted-comment signature as well.
SignatureStatus verifyMinisign(std::span<const unsigned char> data, std::string_view signatureText,
                               const MinisignKey& key);
// The same with the signature given as the base64 encoding of the .minisig text (the form the
// release manifest carries).
SignatureStatus verifyMinisignBase64(std::span<const unsigned char> data,
                                     std::string_view signatureBase64, const MinisignKey& key);

std::string_view describe(SignatureStatus status);

// The trusted comment of a .minisig text (meaningful once the signature verifies).
std::optional<std::string> trustedComment(std::string_view signatureText);

}  // namespace velkor
