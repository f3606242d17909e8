// Where a request ends, and which requests are refused before their body is read.
#include "net/request_framing.hpp"

#include <gtest/gtest.h>

namespace velkor::net {
namespace {

// Feeds raw request bytes to frame_request and checks what it decides from them alone, with no
// socket involved. The first test runs a table of inputs under small limits and compares the state
// and, for a complete request, the offset just past its last byte. The second checks the method,
// target and origin picked out of the headers.
TEST(RequestFraming, FindsTheEndOrRefuses) {
    const FramingLimits limits{256, 100};
    // 36 bytes, with the blank line left off so that each case can add headers of its own. With
    // "Content-Length: 5" (19 bytes), the blank line (2) and "hello" (5), the request ends at 62.
    const std::string head = "POST /auth/login HTTP/1.1\r\nHost: x\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        Framing state;
        std::size_t end;
    };
    // Chunk sizes are hexadecimal: 40 means 64 bytes, so two such chunks announce 128, over the
    // limit of 100, and the refusal comes at the second size line before its data. The 23-digit
    // length must count as too large and not wrap round to a small number. Bytes after a complete
    // request stay outside its end, 59 in that case, for the next request.
    const Case cases[] = {
        {"no body", "GET /health HTTP/1.1\r\nHost: x\r\n\r\n", Framing::Complete, 33},
        {"headers incomplete", "GET /health HTTP/1.1\r\nHost: x\r\n", Framing::NeedMore, 0},
        {"sized body", head + "Content-Length: 5\r\n\r\nhello", Framing::Complete, 62},
        {"sized body incomplete", head + "Content-Length: 5\r\n\r\nhel", Framing::NeedMore, 0},
        {"next request is not part of this one",
         head + "Content-Length: 2\r\n\r\nhiGET / HTTP/1.1\r\n\r\n", Framing::Complete, 59},
        {"sized body over the limit, refused before it arrives",
         head + "Content-Length: 101\r\n\r\n", Framing::BodyTooLarge, 0},
        {"huge length", head + "Content-Length: 99999999999999999999999\r\n\r\n",
         Framing::BodyTooLarge, 0},
        {"chunked", head + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         Framing::Complete, 81},
        {"chunked incomplete", head + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n",
         Framing::NeedMore, 0},
        {"chunks adding up over the limit",
         head + "Transfer-Encoding: chunked\r\n\r\n40\r\n" + std::string(64, 'a') + "\r\n40\r\n",
         Framing::BodyTooLarge, 0},
        {"one chunk over the limit", head + "transfer-encoding: chunked\r\n\r\nFFFFFFFF\r\n",
         Framing::BodyTooLarge, 0},
        {"chunk size not hex", head + "Transfer-Encoding: chunked\r\n\r\nzz\r\n",
         Framing::Malformed, 0},
        {"chunk data longer than said",
         head + "Transfer-Encoding: chunked\r\n\r\n2\r\nhello\r\n0\r\n\r\n", Framing::Malformed, 0},
        {"length and chunked together",
         head + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n", Framing::Malformed, 0},
        {"two different lengths", head + "Content-Length: 3\r\nContent-Length: 4\r\n\r\n",
         Framing::Malformed, 0},
        {"headers over the limit", head + "X-Pad: " + std::string(300, 'p') + "\r\n\r\n",
         Framing::HeadersTooLarge, 0},
        {"endless header line", "GET / HTTP/1.1\r\nX: " + std::string(300, 'p'),
         Framing::HeadersTooLarge, 0},
    };
    for (const auto& c : cases) {
        const FrameResult result = frame_request(c.bytes, limits);
        EXPECT_EQ(result.state, c.state) << c.what;
        // The end is compared only for complete requests; the zeros in the other rows are
        // placeholders.
        if (c.state == Framing::Complete) {
            EXPECT_EQ(result.end, c.end) << c.what;
        }
    }
}

TEST(RequestFraming, NamesMethodTargetAndOrigin) {
    const FrameResult result =
        frame_request("GET /realtime/echo?token=t HTTP/1.1\r\nOrigin: velkor://app\r\n\r\n", {});
    EXPECT_EQ(result.method, "GET");
    // The target keeps its query string, so code that matches on the path has to cut it off first.
    EXPECT_EQ(result.target, "/realtime/echo?token=t");
    EXPECT_EQ(result.origin, "velkor://app");
}

}  // namespace
}  // namespace velkor::net
