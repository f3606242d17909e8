/*
 * Picks a MIME type in two steps. The lowercased extension of the last path segment is looked up
 * in a fixed table; when there is none, or the table lacks it, the content itself decides. The
 * extension wins, so a PNG stored as a.txt is text/plain.
 */
#include "content_type.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace velkor {
namespace {

// Extensions are lowercase and keep their dot, because they are compared whole with a suffix in
// that form.
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kByExtension{{
    {".html", "text/html"},
    {".htm", "text/html"},
    {".js", "text/javascript"},
    {".mjs", "text/javascript"},
    {".css", "text/css"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},
    {".webp", "image/webp"},
    {".ico", "image/x-icon"},
    {".woff", "font/woff"},
    {".woff2", "font/woff2"},
    {".ttf", "font/ttf"},
    {".otf", "font/otf"},
    {".json", "application/json"},
    {".map", "application/json"},
    {".webmanifest", "application/manifest+json"},
    {".txt", "text/plain"},
    {".wasm", "application/wasm"},
    {".pdf", "application/pdf"},
}};

bool startsWith(std::string_view s, std::string_view prefix) { return s.starts_with(prefix); }

std::string lower(std::string_view s) {
    std::string out(s);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes above 127 have where char is signed.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string sniff(std::string_view content) {
    const auto trimmedAt = content.find_first_not_of(" \t\r\n");
    const std::string head = lower(
        trimmedAt == std::string_view::npos ? std::string_view{} : content.substr(trimmedAt, 64));
    // Binary signatures must match at byte 0 of the raw content; the text tests below use the
    // trimmed, lowercased head.
    if (startsWith(content, "\x89PNG\r\n\x1a\n")) {
        return "image/png";
    }
    if (startsWith(content, "\xff\xd8\xff")) {
        return "image/jpeg";
    }
    if (startsWith(content, "GIF8")) {
        return "image/gif";
    }
    if (startsWith(content, "wOF2")) {
        return "font/woff2";
    }
    if (startsWith(content, "wOFF")) {
        return "font/woff";
    }
    if (startsWith(head, "<!doctype html") || startsWith(head, "<html")) {
        return "text/html";
    }
    // An XML declaration counts as SVG only when an svg tag occurs somewhere in the content.
    if (startsWith(head, "<svg") ||
        (startsWith(head, "<?xml") && content.find("<svg") != std::string_view::npos)) {
        return "image/svg+xml";
    }
    if (startsWith(head, "{") || startsWith(head, "[")) {
        return "application/json";
    }
    return "application/octet-stream";
}

}  // namespace

std::string contentTypeFor(std::string_view path, std::string_view content) {
    const auto slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Searching the name alone keeps folder dots out: /v1.2/logo has no extension and is sniffed.
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        const std::string ext = lower(name.substr(dot));
        for (const auto& [known, type] : kByExtension) {
            if (ext == known) {
                return std::string(type);
            }
        }
    }
    return sniff(content);
}

}  // namespace velkor
