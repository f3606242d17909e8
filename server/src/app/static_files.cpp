/*
 * Maps request paths onto files below a root folder and answers index.html where no file matches.
 * A path is first reduced to a relative one, then looked up, read whole into memory and sent with
 * a type chosen by its extension. A separate check tells API paths from page paths by their first
 * segment.
 */
#include "app/static_files.hpp"

#include <fstream>
#include <map>
#include <sstream>

namespace velkor {

namespace {

std::string content_type(const std::filesystem::path& file) {
    static const std::map<std::string, std::string> kTypes{
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".map", "application/json"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".ico", "image/x-icon"},
        {".webp", "image/webp"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
        {".ttf", "font/ttf"},
        {".txt", "text/plain; charset=utf-8"},
        {".wasm", "application/wasm"}};
    // Only the last extension counts, so "app.min.js" is found as ".js". The match is
    // case-sensitive, and an unlisted extension is sent as plain bytes.
    const auto it = kTypes.find(file.extension().string());
    return it == kTypes.end() ? "application/octet-stream" : it->second;
}

bool read_file(const std::filesystem::path& file, std::string& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return true;
}

// A request path as a path inside the root, or empty when it could leave the root.
std::filesystem::path inside(const std::string& request_path) {
    std::filesystem::path relative;
    std::istringstream segments(request_path);
    for (std::string segment; std::getline(segments, segment, '/');) {
        if (segment.empty() || segment == ".") {
            continue;
        }
        // One such segment rejects the whole path instead of being resolved, so "a/../b" gives an
        // empty result too.
        if (segment == ".." || segment.find('\\') != std::string::npos ||
            segment.find('\0') != std::string::npos) {
            return {};
        }
        relative /= segment;
    }
    return relative;
}

}  // namespace

StaticFiles::StaticFiles(std::filesystem::path root) : m_root(std::move(root)) {}

bool StaticFiles::serve(const std::string& path, httplib::Response& res) const {
    const auto relative = inside(path);
    std::error_code ec;
    std::filesystem::path file = m_root / relative;
    // The overload with ec reports a failed lookup as false instead of throwing. "/" has no
    // segments, so it arrives here empty.
    if (relative.empty() || !std::filesystem::is_regular_file(file, ec)) {
        file = m_root / "index.html";
    }
    std::string body;
    // Fails when the chosen file cannot be opened, for example in a root without index.html; res
    // is still untouched then.
    if (!read_file(file, body)) {
        return false;
    }
    res.status = 200;
    res.set_header("Cache-Control", "no-cache");
    res.set_content(body, content_type(file));
    return true;
}

bool is_api_path(const std::string& path, const std::vector<ApiPrefix>& prefixes) {
    for (const auto& prefix : prefixes) {
        // With the segment "patients", "/patients/12" is the API's and "/patientsx" does not
        // match, because the slash is part of the comparison. The bare "/patients" is the API's
        // unless page_route is set.
        const std::string base = "/" + prefix.segment;
        if (path == base) {
            return !prefix.page_route;
        }
        if (path.compare(0, base.size() + 1, base + "/") == 0) {
            return true;
        }
    }
    return false;
}

}  // namespace velkor
