/*
 * Decides whether downloaded installer bytes may be used for a given offer. The signature is
 * verified first, and only then is its comment compared with the offered version and platform,
 * because the comment means nothing until its own signature holds.
 */
#include "package_check.hpp"

#include <vector>

#include "../crypto_util.hpp"
#include "minisign.hpp"

namespace velkor {
namespace {

// Only spaces separate words, and runs of them count as one. The views point into text.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const auto start = text.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            break;
        }
        text.remove_prefix(start);
        const auto end = text.find(' ');
        out.push_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end);
    }
    return out;
}

}  // namespace

bool namesRelease(std::string_view trustedComment, std::string_view version,
                  std::string_view platform) {
    const auto w = words(trustedComment);
    // The comparison is on text, not on version order, so "v1.2.0" does not match "1.2.0". Words
    // after the third are ignored.
    return w.size() >= 3 && w[0] == "velkor-one" && w[1] == version && w[2] == platform;
}

std::optional<std::string> checkPackage(std::span<const unsigned char> data,
                                        const UpdateOffer& offer, std::string_view platform,
                                        std::string_view publicKeyBase64) {
    const auto key = parseConfiguredKey(publicKeyBase64);
    if (!key) {
        return "this build has no valid update signing key";
    }
    // Decoded here instead of through verifyMinisignBase64 because the same text is needed again
    // for its comment.
    const auto signature = base64Decode(offer.signature);
    if (!signature) {
        return "update refused: " + std::string(describe(SignatureStatus::Malformed));
    }
    const std::string text(signature->begin(), signature->end());
    const SignatureStatus status = verifyMinisign(data, text, *key);
    if (status != SignatureStatus::Valid) {
        return "update refused: " + std::string(describe(status));
    }
    // A Valid status implies that the comment line exists, so the fallback is not expected to be
    // used.
    const std::string comment = trustedComment(text).value_or("");
    if (!namesRelease(comment, offer.version, platform)) {
        return "update refused: the package is signed as \"" + comment + "\", not as velkor-one " +
               offer.version + " " + std::string(platform);
    }
    return std::nullopt;
}

}  // namespace velkor
