#pragma once

#include <httplib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shared/auth_user.hpp"
#include "shared/json_io.hpp"
#include "shared/role.hpp"

namespace velkor::admin {

// Who may change the facility's set-up.
inline const std::vector<Role> kAdminOnly{Role::Admin};

// Reading the bodies of the administration endpoints: every helper throws BadRequest naming the
// field, so a screen can show what to correct.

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
// Rupees for an answer, from integer paise.
double rupees(std::int64_t paise);
// Refuses (403) a body whose `facility_id` names a facility other than the administrator's own:
// administrative writes always go to the facility of the token, never across facilities.
void check_own_facility(const Json& body, const AuthUser& user, const std::string& what);
// An id captured from the path (`req.matches[index]`), checked.
std::string path_id(const httplib::Request& req, std::size_t index = 1);
// A query flag `true`/`false`; none when absent.
std::optional<bool> query_flag_param(const httplib::Request& req, const std::string& name);
// The number of characters (not bytes) of UTF-8 text.
std::size_t char_count(const std::string& text);

}  // namespace velkor::admin
