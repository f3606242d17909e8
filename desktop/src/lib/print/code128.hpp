#pragma once

#include <string_view>
#include <vector>

namespace velkor {

// Code 128 (code set B: printable ASCII) of `text`: the widths, in modules, of alternating bars
// and spaces from the start character through the check character to the stop pattern, the
// first entry a bar. Empty when `text` is empty or holds a character set B cannot encode.
std::vector<int> code128Widths(std::string_view text);

}  // namespace velkor
