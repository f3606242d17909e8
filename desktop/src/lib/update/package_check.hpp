#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "manifest.hpp"

namespace velkor {

// Whether a signed trusted comment names this release: "velkor-one <version> <platform> …", as
// scripts/release.sh writes it.
bool namesRelease(std::string_view trustedComment, std::string_view version,
                  std::string_view platform);

// Why a downloaded installer must not run, or nothing when it may: the build must carry a valid
// key, the signature must verify with it, and its trusted comment must name the offered version
// and this platform (so an older signed package served under a newer version is refused).
std::optional<std::string> checkPackage(std::span<const unsigned char> data,
                                        const UpdateOffer& offer, std::string_view platform,
                                        std::string_view publicKeyBase64);

}  // namespace velkor
