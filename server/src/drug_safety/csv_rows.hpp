#pragma once

#include <string>
#include <vector>

namespace velkor::drug_safety {

// The rows of CSV text (RFC 4180: fields in double quotes may hold commas, line breaks and ""
// for a quote; CRLF or LF line ends). Blank lines are skipped; an unclosed quote throws
// BadRequest naming the line.
std::vector<std::vector<std::string>> csv_rows(const std::string& text);

}  // namespace velkor::drug_safety
