#pragma once

#include <httplib.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "shared/auth_user.hpp"

namespace velkor {

using Json = nlohmann::json;

// The one set of readers of what a request carries: its JSON body, members of it, path ids and
// query parameters. Every reader throws BadRequest (NotFound for a path id) naming the field, so
// a screen can show what to correct. Text holding a control character is refused as the body is
// parsed, wherever it sits.

// The request body as JSON; unreadable JSON answers 400 (parsing never throws).
Json parse_body(const httplib::Request& req);
// The request body as a JSON object; anything else answers 400.
Json parse_object_body(const httplib::Request& req);

// A text member: none when absent or null; 400 when present with another type.
std::optional<std::string> optional_text(const Json& body, const std::string& key);
// A text member that must be present and not blank.
std::string required_text(const Json& body, const std::string& key);

// A query parameter, none when absent.
std::optional<std::string> query_param(const httplib::Request& req, const std::string& name);
// A `true`/`false` query parameter, none when absent; any other value answers 400.
std::optional<bool> query_flag(const httplib::Request& req, const std::string& name);

// Trimmed text of at most `max_chars` characters; required text must not be blank.
std::string text_field(const Json& body, const std::string& key, std::size_t max_chars);
// Trimmed optional text: none when absent, null or blank.
std::optional<std::string> optional_field(const Json& body, const std::string& key,
                                          std::size_t max_chars);
// A boolean member; `fallback` when absent.
bool bool_field(const Json& body, const std::string& key, bool fallback);
// An amount in rupees (a number or a decimal string, at most two decimals) as integer paise,
// within [min_rupees, max_rupees]; `fallback` when absent or null.
std::int64_t paise_field(const Json& body, const std::string& key, std::int64_t min_rupees,
                         std::int64_t max_rupees, std::optional<std::int64_t> fallback);
// Refuses (403) a body whose `facility_id` names a facility other than the administrator's own:
// administrative writes always go to the facility of the token, never across facilities.
void check_own_facility(const Json& body, const AuthUser& user, const std::string& what);
// An id captured from the path (`req.matches[index]`), checked.
std::string path_id(const httplib::Request& req, std::size_t index = 1);
// The number of characters (not bytes) of UTF-8 text: the length limits of every field count
// characters, so a Devanagari name counts as it reads.
std::size_t utf8_length(std::string_view text);
// Text without the spaces, tabs and line breaks around it.
std::string trimmed(std::string_view text);

}  // namespace velkor
