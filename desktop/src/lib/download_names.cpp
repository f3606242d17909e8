/*
 * Prepares the target of a download in two independent steps: a suggested name is reduced to one
 * harmless-looking path element, then a folder is probed for a path not yet taken. Neither step
 * creates a file.
 */
#include "download_names.hpp"

#include <system_error>

namespace velkor {
namespace {

constexpr std::size_t kMaxNameBytes = 200;
constexpr int kMaxSuffix = 9999;

bool isForbidden(unsigned char c) {
    return c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
           c == '"' || c == '<' || c == '>' || c == '|';
}

}  // namespace

std::string safeFileName(std::string_view suggested, std::string_view fallback) {
    // Keep the last path element only, then replace what no file system should see.
    if (const auto slash = suggested.find_last_of("/\\"); slash != std::string_view::npos) {
        suggested.remove_prefix(slash + 1);
    }
    std::string name;
    for (const char c : suggested) {
        // The cast matters: UTF-8 bytes from 0x80 up would be negative as signed char and count as
        // control characters.
        name.push_back(isForbidden(static_cast<unsigned char>(c)) ? '_' : c);
    }
    const auto first = name.find_first_not_of(". ");
    name = first == std::string::npos ? std::string() : name.substr(first);
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) {
        name.pop_back();
    }
    if (name.size() > kMaxNameBytes) {
        // Cut at a character boundary: never inside a UTF-8 sequence.
        std::size_t cut = kMaxNameBytes;
        // If a three-byte character occupies bytes 199 to 201, byte 200 is a continuation byte, so
        // the cut moves back to 199 and drops the whole character.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0U) == 0x80U) {
            --cut;
        }
        name.resize(cut);
    }
    return name.empty() ? std::string(fallback) : name;
}

std::filesystem::path freePath(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    std::filesystem::path candidate = folder / name;
    if (!std::filesystem::exists(candidate, ec)) {
        return candidate;
    }
    // Only the last extension is split off: "a.tar.gz" becomes "a.tar (1).gz".
    const std::filesystem::path plain(name);
    const std::string stem = plain.stem().string();
    const std::string ext = plain.extension().string();
    for (int n = 1; n <= kMaxSuffix; ++n) {
        candidate = folder / (stem + " (" + std::to_string(n) + ")" + ext);
        if (!std::filesystem::exists(candidate, ec)) {
            return candidate;
        }
    }
    return {};
}

}  // namespace velkor
