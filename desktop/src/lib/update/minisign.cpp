/*
 * Parses minisign public keys and checks signatures with libsodium. Texts are split into lines,
 * the base64 lines are decoded to fixed-size records, and the record's two-letter algorithm mark
 * and key id are compared before any cryptography runs. A valid result needs two Ed25519 checks to
 * pass, one over the file (or its hash) and one over the trusted comment. The base64 variants
 * unwrap one more layer and then use the same path.
 */
#include "minisign.hpp"

#include <sodium.h>

#include <vector>

#include "../crypto_util.hpp"

namespace velkor {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment:";
// The trailing space is part of the prefix, so the signed comment begins right after it.
constexpr std::string_view kTrusted = "trusted comment: ";

// The results are views into `text`, which must stay alive while they are used. Both line endings
// are accepted and a final newline adds no empty line: "a\r\nb\n" gives "a" and "b".
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        out.push_back(line);
        if (nl == std::string_view::npos) {
            break;
        }
        text.remove_prefix(nl + 1);
    }
    return out;
}

std::string textOf(const std::vector<unsigned char>& bytes) { return {bytes.begin(), bytes.end()}; }

}  // namespace

std::optional<MinisignKey> parseMinisignKey(std::string_view keyFileText) {
    const auto ls = lines(keyFileText);
    if (ls.size() < 2 || !ls[0].starts_with(kUntrusted)) {
        return std::nullopt;
    }
    const auto raw = base64Decode(ls[1]);
    // 42 bytes are the 2-byte mark `Ed`, 8 bytes of key id and 32 bytes of key; the copies below
    // rely on this size.
    if (!raw || raw->size() != 42 || (*raw)[0] != 'E' || (*raw)[1] != 'd') {
        return std::nullopt;
    }
    MinisignKey key;
    std::copy(raw->begin() + 2, raw->begin() + 10, key.keyId.begin());
    std::copy(raw->begin() + 10, raw->end(), key.key.begin());
    return key;
}

std::optional<MinisignKey> parseConfiguredKey(std::string_view base64Text) {
    const auto text = base64Decode(base64Text);
    if (!text) {
        return std::nullopt;
    }
    return parseMinisignKey(textOf(*text));
}

SignatureStatus verifyMinisign(std::span<const unsigned char> data, std::string_view signatureText,
                               const MinisignKey& key) {
    const auto ls = lines(signatureText);
    if (ls.size() < 4 || !ls[0].starts_with(kUntrusted) || !ls[2].starts_with(kTrusted)) {
        return SignatureStatus::Malformed;
    }
    const auto sig = base64Decode(ls[1]);
    const auto global = base64Decode(ls[3]);
    // The signature record is 2 + 8 + 64 = 74 bytes: mark, key id, Ed25519 signature. The global
    // signature is a bare 64 bytes with no header.
    if (!sig || sig->size() != 74 || !global || global->size() != crypto_sign_BYTES) {
        return SignatureStatus::Malformed;
    }
    // The case of the second letter tells the formats apart: `ED` signs the BLAKE2b-512 hash of
    // the file, `Ed` the file itself.
    const bool prehashed = (*sig)[0] == 'E' && (*sig)[1] == 'D';
    const bool legacy = (*sig)[0] == 'E' && (*sig)[1] == 'd';
    if (!prehashed && !legacy) {
        return SignatureStatus::Malformed;
    }
    // Compared first so that a signature from another key is reported as such and not as a damaged
    // file.
    if (!std::equal(key.keyId.begin(), key.keyId.end(), sig->begin() + 2)) {
        return SignatureStatus::UnknownKey;
    }
    const unsigned char* signature = sig->data() + 10;

    // Declared outside the branch because `message` may point into it until the verification
    // below.
    std::array<unsigned char, crypto_generichash_BYTES_MAX> digest{};
    std::span<const unsigned char> message = data;
    if (prehashed) {
        crypto_generichash(digest.data(), digest.size(), data.data(), data.size(), nullptr, 0);
        message = digest;
    }
    if (crypto_sign_verify_detached(signature, message.data(), message.size(), key.key.data()) !=
        0) {
        return SignatureStatus::Invalid;
    }
    // The global signature covers the file signature followed by the trusted comment.
    const std::string_view comment = ls[2].substr(kTrusted.size());
    // Starts with the 64 signature bytes after the 10-byte header. Signing them together with the
    // comment ties the comment to this one file signature, so it cannot be moved to another.
    std::vector<unsigned char> signed_(signature, signature + crypto_sign_BYTES);
    signed_.insert(signed_.end(), comment.begin(), comment.end());
    if (crypto_sign_verify_detached(global->data(), signed_.data(), signed_.size(),
                                    key.key.data()) != 0) {
        return SignatureStatus::TrustedCommentInvalid;
    }
    return SignatureStatus::Valid;
}

SignatureStatus verifyMinisignBase64(std::span<const unsigned char> data,
                                     std::string_view signatureBase64, const MinisignKey& key) {
    const auto text = base64Decode(signatureBase64);
    if (!text) {
        return SignatureStatus::Malformed;
    }
    // The decoded text is a temporary that lives until the call returns, which is enough because
    // the result holds no views into it.
    return verifyMinisign(data, textOf(*text), key);
}

// Extracts the text without checking any signature, so call verifyMinisign first if the comment is
// to be relied on.
std::optional<std::string> trustedComment(std::string_view signatureText) {
    const auto ls = lines(signatureText);
    if (ls.size() < 3 || !ls[2].starts_with(kTrusted)) {
        return std::nullopt;
    }
    return std::string(ls[2].substr(kTrusted.size()));
}

std::string_view describe(SignatureStatus status) {
    switch (status) {
        case SignatureStatus::Valid:
            return "signature valid";
        case SignatureStatus::Malformed:
            return "signature text is malformed";
        case SignatureStatus::UnknownKey:
            return "signature was made with another key";
        case SignatureStatus::Invalid:
            return "signature does not match the file";
        case SignatureStatus::TrustedCommentInvalid:
            return "trusted comment signature is invalid";
    }
    // Reached for a value outside the enumerators, since the switch has no default.
    return "signature invalid";
}

}  // namespace velkor
