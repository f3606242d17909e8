#pragma once

#include <cstdint>
#include <string>

#include "shared/json_io.hpp"

namespace velkor::pharmacy {

// Body readers shared by the pharmacy's records. Each throws BadRequest naming the field.

// A rupee amount sent as a number or a decimal text ("12.50"), as whole paise; at most two
// decimals, above 0, and no more than ten crore rupees.
std::int64_t price_paise(const Json& body, const std::string& key);
// A whole number between `min` and `max`; 2.5, "3" and true are refused.
std::int64_t whole_number(const Json& body, const std::string& key, std::int64_t min,
                          std::int64_t max);
// A required text, trimmed, at most `max_chars` characters (UTF-8 counted as characters).
std::string bounded_text(const Json& body, const std::string& key, std::size_t max_chars);
// An optional text, trimmed; empty when absent; at most `max_chars` characters.
std::string optional_bounded_text(const Json& body, const std::string& key, std::size_t max_chars);
// An id member (letters, digits, '-' or '_').
std::string id_field(const Json& body, const std::string& key);
// A list member with at least one and at most `max` entries, each an object.
const Json& object_list(const Json& body, const std::string& key, std::size_t max);

bool is_scheduled(const std::string& schedule_class);

}  // namespace velkor::pharmacy
