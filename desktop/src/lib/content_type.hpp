#pragma once

#include <string>
#include <string_view>

namespace velkor {

// MIME type of an asset, from its file name and, when the name says nothing, its first bytes.
std::string contentTypeFor(std::string_view path, std::string_view content);

}  // namespace velkor
