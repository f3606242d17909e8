#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velkor::net {

struct FramingLimits {
    std::size_t max_header_bytes = 64 * 1024;
    std::size_t max_body_bytes = 1024 * 1024;
};

enum class Framing {
    NeedMore,         // the request is not complete yet
    Complete,         // `end` is the size of the whole request
    BodyTooLarge,     // 413
    HeadersTooLarge,  // 431
    Malformed,        // 400
};

struct FrameResult {
    Framing state = Framing::NeedMore;
    std::size_t end = 0;
    std::string method;
    std::string target;
    std::string origin;  // the Origin header, for refusals that browsers must be able to read
};

// Finds where the first HTTP/1.1 request in `buffer` ends: its headers, then a body framed by
// Content-Length or chunked transfer coding. Sizes are checked as soon as they are known, so a
// request over a limit is refused before its body has been read.
FrameResult frame_request(std::string_view buffer, const FramingLimits& limits);

}  // namespace velkor::net
