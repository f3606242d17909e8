#pragma once

#include <httplib.h>

namespace velkor {

struct Page {
    int limit;
    int offset;
};

// Reads `limit` and `offset`; a missing limit takes `default_limit`, larger ones are capped at
// `max_limit`; values that are not whole numbers answer 400.
Page parse_page(const httplib::Request& req, int default_limit, int max_limit);

}  // namespace velkor
