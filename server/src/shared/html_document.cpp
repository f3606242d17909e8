#include "shared/html_document.hpp"

#include <httplib.h>

namespace velkor {

std::string escape_html(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string html_page(std::string_view title_text, const std::string& body_markup) {
    return R"(<!doctype html><html lang="en"><head><meta charset="utf-8"><title>)" +
           escape_html(title_text) +
           "</title><style>"
           "body{font-family:'Noto Sans','Noto Sans Devanagari',Arial,sans-serif;color:#111;"
           "margin:24px;font-size:13px}h1{font-size:18px;margin:0 0 4px}"
           "h2{font-size:14px;margin:18px 0 6px;border-bottom:1px solid #999}"
           "table{border-collapse:collapse;width:100%}th,td{border:1px solid #bbb;padding:4px 6px;"
           "text-align:left;vertical-align:top;overflow-wrap:anywhere}th{background:#eee}"
           ".muted{color:#555}dl{display:grid;grid-template-columns:max-content 1fr;gap:4px 12px}"
           "dt{font-weight:600}dd{margin:0;overflow-wrap:anywhere}"
           "@media print{body{margin:8mm}}"
           "</style></head><body>" +
           body_markup + "</body></html>";
}

std::string html_heading(std::string_view facility_name, std::string_view title) {
    return "<h1>" + escape_html(facility_name) + "</h1><p class=\"muted\">" + escape_html(title) +
           "</p>";
}

std::string html_field(std::string_view label, std::string_view value) {
    return "<dt>" + escape_html(label) + "</dt><dd>" + escape_html(value) + "</dd>";
}

void send_html(httplib::Response& res, const std::string& html) {
    res.status = 200;
    res.set_header("Cache-Control", "no-store");
    res.set_content(html, "text/html; charset=utf-8");
}

}  // namespace velkor
