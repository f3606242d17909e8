/*
 * Decides whether a browser origin may call the API, by exact comparison except for the port of
 * loopback origins.
 */
#include "app/cors.hpp"

#include <algorithm>

namespace velkor {

namespace {

bool is_loopback_origin(const std::string& origin) {
    for (const std::string base : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
        if (origin == base) {
            return true;
        }
        if (origin.size() > base.size() + 1 && origin.starts_with(base) &&
            origin[base.size()] == ':' &&
            std::all_of(origin.begin() + static_cast<long>(base.size()) + 1, origin.end(),
                        [](char c) { return c >= '0' && c <= '9'; }) &&
            origin.size() - base.size() - 1 <= 5) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool CorsPolicy::allows(const std::string& origin) const {
    if (origin.empty()) {
        return false;
    }
    return origin == "velkor://app" || is_loopback_origin(origin) ||
           std::find(m_extra.begin(), m_extra.end(), origin) != m_extra.end();
}

}  // namespace velkor
