/*
 * Answers page requests from an asset table. The raw path is normalised to a key, a few spellings
 * of that key are tried through the prefetch and then the table, and `/index.html` is the last
 * resort. HTML answers pass through the security policy, which may rewrite the body and supplies
 * the policy text; other files are returned as read.
 */
#include "request_resolver.hpp"

#include "content_type.hpp"

namespace velkor {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::optional<std::string> percentDecode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must lie inside the text: `%41` gives 4 * 16 + 1 = 65, 'A', while a cut-off
        // `%4` rejects the whole path.
        const int hi = i + 1 < s.size() ? hexValue(s[i + 1]) : -1;
        const int lo = i + 2 < s.size() ? hexValue(s[i + 2]) : -1;
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

}  // namespace

// The length limit applies to the still encoded path, and the slash is trimmed before decoding, so
// a trailing `%2F` survives as '/'. For example `/patients/?tab=1` becomes `/patients`, and `/`
// becomes empty and so `/index.html`.
std::optional<std::string> requestKey(std::string_view rawPath) {
    std::string_view path = rawPath.substr(0, rawPath.find_first_of("?#"));
    if (path.size() > kMaxRequestPath) {
        return std::nullopt;
    }
    if (!path.empty() && path.back() == '/') {
        path.remove_suffix(1);
    }
    auto decoded = percentDecode(path);
    if (!decoded) {
        return std::nullopt;
    }
    if (decoded->empty()) {
        return std::string("/index.html");
    }
    if (decoded->front() != '/') {
        decoded->insert(0, 1, '/');
    }
    return decoded;
}

RequestResolver::RequestResolver(const AssetTable& table, const SecurityPolicy& policy,
                                 PolicyDelivery delivery, Logger log, AssetPrefetch* prefetch)
    : m_table(table),
      m_policy(policy),
      m_delivery(delivery),
      m_log(std::move(log)),
      m_prefetch(prefetch) {}

std::optional<std::string> RequestResolver::read(const std::string& key) const {
    if (m_prefetch) {
        if (auto body = m_prefetch->take(key)) {
            return body;
        }
    }
    return m_table.read(key);
}

AssetResponse RequestResolver::resolve(std::string_view rawPath) const {
    AssetResponse response;
    std::optional<std::string> body;
    if (const auto key = requestKey(rawPath)) {
        // The exact name wins, so for `/patients` the order is `/patients`, `/patients.html`,
        // `/patients/index.html`.
        for (const std::string& candidate : {*key, *key + ".html", *key + "/index.html"}) {
            body = read(candidate);
            if (body) {
                response.key = candidate;
                break;
            }
        }
    }
    if (!body) {
        // Also reached when requestKey rejected the path. An unknown path therefore still counts
        // as found while the index page exists.
        body = read("/index.html");
        if (body) response.key = "/index.html";
    }
    if (!body) {
        if (m_log) {
            m_log("asset not found: " + std::string(rawPath));
        }
        return response;
    }
    response.found = true;
    // The type follows the key that was served, not the requested path, so a fallback to the index
    // page is typed as HTML.
    response.contentType = contentTypeFor(response.key, *body);
    if (endsWith(response.key, ".html")) {
        SecuredPage page = m_policy.secure(*body, m_delivery);
        response.body = std::move(page.html);
        response.policy = std::move(page.policy);
    } else {
        response.body = std::move(*body);
    }
    return response;
}

}  // namespace velkor
