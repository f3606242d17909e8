#pragma once

#include <string_view>

namespace velkor {

// Writes `text` and a line feed to the file descriptor in one piece: concurrent callers never
// interleave within a line. Answers false (and drops the line) when the descriptor is not
// usable, for example a windowed program started without standard output.
bool writeLine(int fd, std::string_view text);

}  // namespace velkor
