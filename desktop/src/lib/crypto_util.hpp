#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velkor {

// Thin wrappers over libsodium; every function initialises the library on first use.
std::string base64Encode(std::span<const unsigned char> bytes);
std::optional<std::vector<unsigned char>> base64Decode(std::string_view text);
// SHA-256 of the bytes, base64-encoded (the form a content security policy lists).
std::string sha256Base64(std::string_view bytes);
std::vector<unsigned char> randomBytes(std::size_t count);

}  // namespace velkor
