#pragma once

#include <httplib.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace velkor {

struct Page {
    int limit;
    int offset;
};

// Reads `limit` and `offset`; a missing limit takes `default_limit`, larger ones are capped at
// `max_limit`; values that are not whole numbers answer 400.
Page parse_page(const httplib::Request& req, int default_limit, int max_limit);

// For lists that answer everything by default: a page only when the client passes `limit` or
// `offset` (then as parse_page, `max_limit` rows at most).
std::optional<Page> requested_page(const httplib::Request& req, int max_limit);

}  // namespace velkor
