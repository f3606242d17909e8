/*
 * Decides whether a buffer already holds a whole HTTP request, and where that request ends.
 * frame_request keeps nothing between calls, so it parses the buffer from its first byte each
 * time. It finds the header block, takes the method, target and the few headers that matter, and
 * then measures the body by chunk scan or by Content-Length. The method and target stay filled in
 * when a later step fails, so a refusal can still use what was read before it.
 */
#include "net/request_framing.hpp"

#include <cctype>
#include <charconv>
#include <optional>

namespace velkor::net {

namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    // tolower is undefined for negative values, so bytes above 127 go through unsigned char first.
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Lines are cut at '\n' alone, so a '\r' left at the back is dropped here along with the blanks.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// The end of the header block (after its empty line), or none while it is incomplete.
std::optional<std::size_t> header_end(std::string_view buffer) {
    for (std::size_t at = buffer.find('\n'); at != std::string_view::npos;
         at = buffer.find('\n', at + 1)) {
        // Lines may end in "\n" or "\r\n". For "A: b\r\n\r\n" the first '\n' is at 5, the second
        // form below matches, and the result is 8, the size of the whole block.
        if (at + 1 < buffer.size() && buffer[at + 1] == '\n') {
            return at + 2;
        }
        if (at + 2 < buffer.size() && buffer[at + 1] == '\r' && buffer[at + 2] == '\n') {
            return at + 3;
        }
    }
    return std::nullopt;
}

// `end` has a meaning only with Complete; the other returns leave it 0.
struct ChunkScan {
    Framing state;
    std::size_t end = 0;
};

// Walks chunk headers and data from `at`; the chunk data itself is never copied.
ChunkScan scan_chunks(std::string_view buffer, std::size_t at, std::size_t max_body) {
    constexpr std::size_t kMaxChunkLine = 1024;
    std::size_t total = 0;
    for (;;) {
        const auto line_end = buffer.find("\r\n", at);
        if (line_end == std::string_view::npos) {
            // Without this cap, a sender that never ends its chunk line would be answered NeedMore
            // for ever.
            return {buffer.size() - at > kMaxChunkLine ? Framing::Malformed : Framing::NeedMore};
        }
        std::string_view line = buffer.substr(at, line_end - at);
        if (line.size() > kMaxChunkLine) {
            return {Framing::Malformed};
        }
        // Drops a chunk extension: "1a;x=1" becomes "1a", which is 26 bytes. Without a ';' the
        // whole line is kept.
        line = trim(line.substr(0, line.find(';')));
        std::size_t size = 0;
        // The number must fill the whole line, so "1g" is malformed although from_chars reads the
        // 1.
        const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), size, 16);
        if (line.empty() || ec != std::errc{} || end != line.data() + line.size()) {
            // Also refuses sizes too large for a number: they are over the limit anyway.
            return {ec == std::errc::result_out_of_range ? Framing::BodyTooLarge
                                                         : Framing::Malformed};
        }
        // Testing `size` alone first keeps the sum from wrapping around, since `total` is never
        // above max_body. With a limit of 1048576 and 1048000 bytes already counted, a chunk of
        // 1000 is refused.
        if (size > max_body || total + size > max_body) {
            return {Framing::BodyTooLarge};
        }
        total += size;
        at = line_end + 2;
        if (size == 0) {
            // No trailers: the last chunk is followed by the empty line alone.
            if (buffer.size() < at + 2) {
                return {Framing::NeedMore};
            }
            // For a bare "0\r\n\r\n" `at` is 3 here and the end is 5.
            return buffer.substr(at, 2) == "\r\n" ? ChunkScan{Framing::Complete, at + 2}
                                                  : ChunkScan{Framing::Malformed};
        }
        // The data and its closing "\r\n" must both be there before they are looked at, because
        // substr throws when it starts past the end. "5\r\nhello\r\n" has `at` = 3 and needs 3 + 5
        // + 2 = 10 bytes.
        if (buffer.size() < at + size + 2) {
            return {Framing::NeedMore};
        }
        if (buffer.substr(at + size, 2) != "\r\n") {
            return {Framing::Malformed};
        }
        at += size + 2;
    }
}

}  // namespace

FrameResult frame_request(std::string_view buffer, const FramingLimits& limits) {
    FrameResult result;
    // The search stops just past the limit, so repeated calls on a growing buffer don't scan the
    // body for an empty line.
    const auto headers_done = header_end(buffer.substr(0, limits.max_header_bytes + 3));
    if (!headers_done) {
        result.state =
            buffer.size() > limits.max_header_bytes ? Framing::HeadersTooLarge : Framing::NeedMore;
        return result;
    }
    // The three extra bytes of the window can let a block slightly over the limit be found; it is
    // refused here.
    if (*headers_done > limits.max_header_bytes) {
        result.state = Framing::HeadersTooLarge;
        return result;
    }

    const std::string_view head = buffer.substr(0, *headers_done);
    const auto first_line_end = head.find('\n');
    const std::string_view request_line = trim(head.substr(0, first_line_end));
    const auto first_space = request_line.find(' ');
    // If there is no first space, npos + 1 wraps to 0 and this search is still valid; the test
    // below then refuses the line. "GET /a?b=1 HTTP/1.1" gives the method "GET" and the target
    // "/a?b=1".
    const auto second_space = request_line.find(' ', first_space + 1);
    if (first_space == std::string_view::npos || second_space == std::string_view::npos) {
        result.state = Framing::Malformed;
        return result;
    }
    result.method = std::string(request_line.substr(0, first_space));
    result.target =
        std::string(request_line.substr(first_space + 1, second_space - first_space - 1));

    std::optional<std::size_t> content_length;
    bool chunked = false;
    std::size_t at = first_line_end + 1;
    while (at < head.size()) {
        // `head` ends with '\n', so a line end is found on each pass.
        const auto line_end = head.find('\n', at);
        const std::string_view line = trim(head.substr(at, line_end - at));
        at = line_end + 1;
        if (line.empty()) {
            break;
        }
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) {
            result.state = Framing::Malformed;
            return result;
        }
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = trim(line.substr(colon + 1));
        if (equals_ignoring_case(name, "Content-Length")) {
            std::size_t length = 0;
            const auto [end, ec] =
                std::from_chars(value.data(), value.data() + value.size(), length);
            if (ec == std::errc::result_out_of_range) {
                result.state = Framing::BodyTooLarge;
                return result;
            }
            // Two different lengths would let two readers see two different requests.
            if (value.empty() || ec != std::errc{} || end != value.data() + value.size() ||
                (content_length && *content_length != length)) {
                result.state = Framing::Malformed;
                return result;
            }
            content_length = length;
        } else if (equals_ignoring_case(name, "Origin")) {
            result.origin = std::string(value);
        } else if (equals_ignoring_case(name, "Transfer-Encoding")) {
            // Other codings, "gzip, chunked" among them, are refused: scan_chunks handles plain
            // chunks only.
            if (!equals_ignoring_case(value, "chunked")) {
                result.state = Framing::Malformed;
                return result;
            }
            chunked = true;
        }
    }
    // Each header would put the end of the body somewhere else, so having both is refused instead
    // of choosing one.
    if (chunked && content_length) {
        result.state = Framing::Malformed;
        return result;
    }
    if (chunked) {
        // The scan starts after the headers but counts from the start of the buffer, so its end is
        // already the size of the whole request.
        const auto scan = scan_chunks(buffer, *headers_done, limits.max_body_bytes);
        result.state = scan.state;
        result.end = scan.end;
        return result;
    }
    const std::size_t length = content_length.value_or(0);
    // Must come before the addition below, which a huge Content-Length could otherwise wrap
    // around.
    if (length > limits.max_body_bytes) {
        result.state = Framing::BodyTooLarge;
        return result;
    }
    // The state is still NeedMore from its default. With 120 bytes of headers and a length of 50,
    // this waits for 170 bytes; anything after them is left to the next request.
    if (buffer.size() < *headers_done + length) {
        return result;
    }
    result.state = Framing::Complete;
    result.end = *headers_done + length;
    return result;
}

}  // namespace velkor::net
