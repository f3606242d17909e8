#pragma once

#include <string>
#include <string_view>

namespace httplib {
struct Response;
}

namespace velkor {

// Printable documents the server writes (admission slips, registers, summaries).

// Every value placed in a server-made HTML document goes through this: the document is written
// into a window by the client, so a patient's name must never become markup there.
std::string escape_html(std::string_view text);

// A complete printable page: title and body are markup built from escaped values.
std::string html_page(std::string_view title_text, const std::string& body_markup);

// The heading of a document: the facility's name and what the document is.
std::string html_heading(std::string_view facility_name, std::string_view title);
// One labelled value of a definition list (`<dl>`).
std::string html_field(std::string_view label, std::string_view value);

// Answers a document: 200, never cached (it holds a patient's data).
void send_html(httplib::Response& res, const std::string& html);

}  // namespace velkor
