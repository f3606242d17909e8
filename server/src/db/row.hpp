#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "db/database.hpp"

namespace velkor::db {

// Reading a column of a row that `Connection::query` returned: a text that may be NULL, and an
// integer (sum, count, paise) that NULL or a missing column reads as 0.
inline std::optional<std::string> text_column(const Json& row, const char* key) {
    const auto it = row.find(key);
    if (it == row.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

inline std::int64_t int_column(const Json& row, const char* key) {
    const auto it = row.find(key);
    return it != row.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

}  // namespace velkor::db
