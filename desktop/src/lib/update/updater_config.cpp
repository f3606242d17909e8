/*
 * Decides which addresses the updater may fetch from and names the build's platform. Both address
 * checks cut the URL into a lower-case scheme and host with one small parser and let https through
 * at once. Plain http passes only for a loopback host, and for an installer only if the manifest's
 * endpoint was plain http on loopback too. Refusal is a returned text holding the address,
 * acceptance an empty optional, so callers must read a value as failure.
 */
#include "updater_config.hpp"

#include <algorithm>
#include <cctype>

namespace velkor {
namespace {

struct UrlParts final {
    std::string scheme;
    std::string host;
};

// Works on the text alone, with no name lookup or percent-decoding. The authority "LocalHost:8080"
// gives the host "localhost"; the port is dropped.
std::optional<UrlParts> splitUrl(std::string_view url) {
    const auto sep = url.find("://");
    if (sep == std::string_view::npos || sep == 0) {
        return std::nullopt;
    }
    UrlParts parts;
    parts.scheme = std::string(url.substr(0, sep));
    std::transform(parts.scheme.begin(), parts.scheme.end(), parts.scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string_view rest = url.substr(sep + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) {
        return std::nullopt;  // no user info
    }
    std::string_view host = authority;
    if (!host.empty() && host[0] == '[') {
        const auto close = host.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        // The brackets stay, because isLoopback compares with "[::1]"; cutting at the first colon,
        // as below, would break an IPv6 host apart.
        host = host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty()) {
        return std::nullopt;
    }
    parts.host = std::string(host);
    std::transform(parts.host.begin(), parts.host.end(), parts.host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return parts;
}

bool isLoopback(const std::string& host) {
    if (host == "localhost" || host == "[::1]") {
        return true;
    }
    // 127.0.0.0/8 written as a dotted quad.
    if (!host.starts_with("127.")) {
        return false;
    }
    // A letter ends the test, so a DNS name that merely begins with "127." is refused.
    int dots = 0;
    for (const char c : host) {
        if (c == '.') {
            ++dots;
        } else if (std::isdigit(static_cast<unsigned char>(c)) == 0) {
            return false;
        }
    }
    return dots == 3;
}

}  // namespace

std::string_view platformKey() {
#ifdef _WIN32
    constexpr std::string_view os = "windows";
#elif defined(__APPLE__)
    constexpr std::string_view os = "darwin";
#else
    constexpr std::string_view os = "linux";
#endif
#if defined(__x86_64__) || defined(_M_X64)
    constexpr std::string_view arch = "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
    constexpr std::string_view arch = "aarch64";
#else
    constexpr std::string_view arch = "unknown";
#endif
    // Static, so the returned view still points at live text after the call.
    static const std::string key = std::string(os) + "-" + std::string(arch);
    return key;
}

std::optional<std::string> checkEndpoint(std::string_view url) {
    const auto parts = splitUrl(url);
    if (!parts) {
        return "update endpoint is not an absolute address: " + std::string(url);
    }
    if (parts->scheme == "https") {
        return std::nullopt;
    }
    if (parts->scheme == "http" && isLoopback(parts->host)) {
        return std::nullopt;
    }
    return "update endpoint must use https (plain http only for a loopback address): " +
           std::string(url);
}

std::optional<std::string> checkInstallerUrl(std::string_view url, std::string_view endpoint) {
    const auto parts = splitUrl(url);
    if (parts && parts->scheme == "https") {
        return std::nullopt;
    }
    // The endpoint counts only here: an https manifest never opens the way to an http installer.
    const auto source = splitUrl(endpoint);
    if (parts && parts->scheme == "http" && isLoopback(parts->host) && source &&
        source->scheme == "http" && isLoopback(source->host)) {
        return std::nullopt;
    }
    return "installer address must use https: " + std::string(url);
}

}  // namespace velkor
