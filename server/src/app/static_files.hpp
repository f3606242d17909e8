#pragma once

#include <httplib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shared/route_table.hpp"

namespace velkor {

// Serves a built client: existing files as they are, every other page path as index.html so
// that the client's router takes it. Paths of the API never come here.
class StaticFiles final {
  public:
    explicit StaticFiles(std::filesystem::path root);
    // Answers GET of `path`; false when the path is not the client's.
    bool serve(const std::string& path, httplib::Response& res) const;

  private:
    std::filesystem::path m_root;
};

// True when a path belongs to the API (a module prefix), so it must never fall back to the client.
bool is_api_path(const std::string& path, const std::vector<ApiPrefix>& prefixes);

}  // namespace velkor
