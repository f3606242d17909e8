#pragma once

#include <string>
#include <string_view>

namespace velkor {

// One line of the request log: method, path and status. The query is left out (an event
// stream's token travels there); control characters and backslashes are written as \xNN so that
// a decoded path cannot start a line of its own.
std::string request_log_line(std::string_view method, std::string_view path, int status);

}  // namespace velkor
