#pragma once

#include <string>
#include <string_view>

namespace velkor::admissions {

// Every value placed in a server-made HTML document goes through this: the document is written
// into a window by the client, so a patient's name must never become markup there.
std::string escape_html(std::string_view text);

// A complete printable page: title and body are markup built from escaped values.
std::string html_page(std::string_view title_text, const std::string& body_markup);

}  // namespace velkor::admissions
