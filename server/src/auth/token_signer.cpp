/*
 * Issues and checks signed access tokens, makes opaque random tokens, and loads the key the
 * signing rests on. The key is read from the data folder, or made and saved there when it does not
 * exist yet, and a TokenSigner keeps its own copy. Signing appends an HMAC-SHA-256 to the encoded
 * header and payload; verifying recomputes it over the received text before anything is decoded.
 * Encoding and decoding must stay on the same base64 variant, and tokens signed under another key
 * fail the check.
 */
#include "auth/token_signer.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace velkor::auth {

namespace {

std::string base64url(const unsigned char* data, std::size_t size) {
    // The encoded length counts the terminating NUL that libsodium writes: 32 bytes need a buffer
    // of 44, and the resize below cuts the string to its 43 characters.
    std::string out(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_URLSAFE_NO_PADDING),
                    '\0');
    sodium_bin2base64(out.data(), out.size(), data, size, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::string base64url(const std::string& text) {
    return base64url(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::optional<std::string> from_base64url(const std::string& text) {
    // Decoded data is shorter than its text, so text.size() bytes are enough. As no end pointer is
    // passed, libsodium fails unless it can consume the whole text, so a stray character gives
    // nullopt.
    std::vector<unsigned char> out(text.size());
    std::size_t length = 0;
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length,
                          nullptr, sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(out.data()), length);
}

std::string mac(const SigningKey& key, const std::string& message) {
    unsigned char out[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256(out, reinterpret_cast<const unsigned char*>(message.data()),
                           message.size(), key.data());
    return base64url(out, sizeof out);
}

}  // namespace

namespace {

// Writes the key next to its place, flushes it to disk, then renames it into place: a crash
// leaves either no key or the whole key, never an empty file that would stop start-up.
void write_key_atomically(const std::filesystem::path& file, const SigningKey& key) {
    const auto temporary = std::filesystem::path(file).concat(".tmp");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        throw std::runtime_error("cannot create " + temporary.string());
    }
    // open applies its mode only to a file it creates, so fchmod tightens a leftover .tmp as well.
    // A short write counts as a failure, and the rename is tried only after fsync has succeeded.
    const bool written = ::fchmod(fd, 0600) == 0 &&
                         ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) &&
                         ::fsync(fd) == 0;
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        throw std::runtime_error("cannot write " + file.string());
    }
    // Syncing the folder makes the rename itself durable. This is best effort: a failure here is
    // not reported.
    const int folder = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

}  // namespace

SigningKey load_or_create_signing_key(const std::filesystem::path& data_dir) {
    const auto file = data_dir / "signing.key";
    SigningKey key{};
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) {
        // Only a missing file leads to a new key. After another error the old key may still exist,
        // and replacing it would invalidate the tokens signed with it.
        if (errno != ENOENT) {
            throw std::runtime_error("cannot read " + file.string() + ": " + std::strerror(errno));
        }
        randombytes_buf(key.data(), key.size());
        write_key_atomically(file, key);
        return key;
    }
    // Any group or other permission bit is refused: 0640 & 077 leaves 040, while 0600 leaves 0.
    if ((info.st_mode & 077) != 0) {
        throw std::runtime_error(file.string() +
                                 " can be read by other users; make it private with `chmod 600 " +
                                 file.string() + "` and start again");
    }
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(key.data()), key.size());
    // Exactly 32 bytes pass: with 31 gcount falls short, with 33 peek still finds a byte.
    if (in.gcount() != static_cast<std::streamsize>(key.size()) || in.peek() != EOF) {
        throw std::runtime_error(file.string() + " is not a signing key");
    }
    return key;
}

std::string TokenSigner::sign(const AccessClaims& claims, std::int64_t issued_at) const {
    const nlohmann::json header{{"alg", "HS256"}, {"typ", "JWT"}};
    const nlohmann::json payload{
        {"sub", claims.user_id},    {"role", claims.role}, {"facilityId", claims.facility_id},
        {"sid", claims.session_id}, {"iat", issued_at},    {"exp", claims.expires_at}};
    const std::string signing_input = base64url(header.dump()) + "." + base64url(payload.dump());
    return signing_input + "." + mac(m_key, signing_input);
}

std::optional<AccessClaims> TokenSigner::verify(const std::string& token, std::int64_t now) const {
    // In "a.b.c" first is 1 and last is 3, so the signed text is "a.b", the signature "c" and the
    // payload "b". A token with fewer than two dots is refused.
    const auto first = token.find('.');
    const auto last = token.rfind('.');
    if (first == std::string::npos || first == last) {
        return std::nullopt;
    }
    const std::string signing_input = token.substr(0, last);
    const std::string signature = token.substr(last + 1);
    const std::string expected = mac(m_key, signing_input);
    // sodium_memcmp takes constant time but reads the same length from both buffers, so the sizes
    // are compared first.
    if (signature.size() != expected.size() ||
        sodium_memcmp(signature.data(), expected.data(), expected.size()) != 0) {
        return std::nullopt;
    }
    const auto header_text = from_base64url(token.substr(0, first));
    const auto payload_text = from_base64url(token.substr(first + 1, last - first - 1));
    if (!header_text || !payload_text) {
        return std::nullopt;
    }
    // With exceptions switched off, malformed JSON gives a discarded value, which fails the
    // is_object checks below.
    const auto header = nlohmann::json::parse(*header_text, nullptr, false);
    const auto payload = nlohmann::json::parse(*payload_text, nullptr, false);
    if (!header.is_object() || header.value("alg", "") != "HS256" || !payload.is_object()) {
        return std::nullopt;
    }
    try {
        AccessClaims claims{
            payload.at("sub").get<std::string>(), payload.at("role").get<std::string>(),
            payload.at("facilityId").get<std::string>(), payload.at("sid").get<std::string>(),
            payload.at("exp").get<std::int64_t>()};
        // A token whose exp equals now has already expired.
        if (claims.expires_at <= now) {
            return std::nullopt;
        }
        return claims;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

std::string random_token() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return base64url(bytes, sizeof bytes);
}

std::string token_hash(const std::string& token) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    // The digest covers the token's text, not the bytes it encodes. It has no salt, so the same
    // token gives the same 64 hex digits each time and can be looked up by them.
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(token.data()), token.size());
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

}  // namespace velkor::auth
