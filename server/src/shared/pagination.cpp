#include "shared/pagination.hpp"

#include <algorithm>
#include <charconv>
#include <string>

#include "shared/body_readers.hpp"
#include "shared/http_error.hpp"
#include "shared/json_io.hpp"

namespace velkor {

namespace {

int read_whole(const httplib::Request& req, const std::string& name, int fallback) {
    const auto param = query_param(req, name);
    if (!param) return fallback;
    const std::string& text = *param;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value < 0) {
        throw BadRequest("Query parameter '" + name + "' must be a whole number");
    }
    return value;
}

}  // namespace

Page parse_page(const httplib::Request& req, int default_limit, int max_limit) {
    int limit = read_whole(req, "limit", default_limit);
    if (limit == 0) limit = default_limit;
    return Page{std::min(limit, max_limit), read_whole(req, "offset", 0)};
}

std::optional<Page> requested_page(const httplib::Request& req, int max_limit) {
    if (!query_param(req, "limit") && !query_param(req, "offset")) {
        return std::nullopt;
    }
    return parse_page(req, max_limit, max_limit);
}

}  // namespace velkor
