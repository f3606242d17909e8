#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace velkor {

// A plain file name from the name a page suggested: no folders, no control characters, no
// leading dots; `fallback` when nothing is left.
std::string safeFileName(std::string_view suggested, std::string_view fallback = "download");

// `folder/name`, or the first free `folder/stem (n).ext` when that exists: a download never
// replaces a file that is already there. Empty when no such name is free.
std::filesystem::path freePath(const std::filesystem::path& folder, const std::string& name);

}  // namespace velkor
