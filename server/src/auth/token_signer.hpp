#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace velkor::auth {

using SigningKey = std::array<unsigned char, 32>;

// The data folder's own signing key (`signing.key`, mode 0600), created on first start; a key
// that other users can read is refused.
SigningKey load_or_create_signing_key(const std::filesystem::path& data_dir);

struct AccessClaims {
    std::string user_id;
    std::string role;
    std::string facility_id;
    std::string session_id;
    std::int64_t expires_at = 0;
};

// HS256 JSON Web Tokens.
class TokenSigner final {
  public:
    explicit TokenSigner(const SigningKey& key) : m_key(key) {}
    [[nodiscard]] std::string sign(const AccessClaims& claims, std::int64_t issued_at) const;
    // The claims of a well-signed, unexpired token; none otherwise.
    [[nodiscard]] std::optional<AccessClaims> verify(const std::string& token,
                                                     std::int64_t now) const;

  private:
    SigningKey m_key;
};

// Random opaque tokens (refresh tokens) and the hash under which they are stored.
std::string random_token();
std::string token_hash(const std::string& token);

}  // namespace velkor::auth
