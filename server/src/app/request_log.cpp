/*
 * Builds a request's log line, escaping method and path so that the only raw newline is the one at
 * the end.
 */
#include "app/request_log.hpp"

#include <cstdio>

namespace velkor {

namespace {

void append_escaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes would be negative and pass for control characters
        // without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '\\') {
            // Four characters and the closing zero: a newline becomes \x0a.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out += escaped;
        } else {
            out.push_back(c);
        }
    }
}

}  // namespace

std::string request_log_line(std::string_view method, std::string_view path, int status) {
    std::string line;
    append_escaped(line, method);
    line.push_back(' ');
    append_escaped(line, path);
    line += ' ' + std::to_string(status) + '\n';
    return line;
}

}  // namespace velkor
