/*
 * Wraps libsodium's base64, SHA-256 and random functions in standard containers. Each public
 * function calls ensureSodium before touching the library, so callers need no set-up step, but any
 * of them can throw if initialisation fails.
 */
#include "crypto_util.hpp"

#include <sodium.h>

#include <array>
#include <stdexcept>

namespace velkor {
namespace {

void ensureSodium() {
    // The static is initialised once, even with concurrent callers, and a failure is remembered:
    // later calls throw too.
    static const bool ready = sodium_init() >= 0;
    if (!ready) {
        throw std::runtime_error("libsodium could not be initialised");
    }
}

}  // namespace

std::string base64Encode(std::span<const unsigned char> bytes) {
    ensureSodium();
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1);  // drop the terminating NUL
    return out;
}

std::optional<std::vector<unsigned char>> base64Decode(std::string_view text) {
    ensureSodium();
    // Four characters carry three bytes; the extra 3 covers an incomplete last group.
    std::vector<unsigned char> out(text.size() / 4 * 3 + 3);
    std::size_t len = 0;
    const char* end = nullptr;
    // Given an end pointer, the decoder stops at a foreign character without failing, so the end
    // must be compared to reject trailing text.
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &len, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    out.resize(len);
    return out;
}

std::string sha256Base64(std::string_view bytes) {
    ensureSodium();
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size());
    return base64Encode(digest);
}

std::vector<unsigned char> randomBytes(std::size_t count) {
    ensureSodium();
    std::vector<unsigned char> out(count);
    randombytes_buf(out.data(), out.size());
    return out;
}

}  // namespace velkor
