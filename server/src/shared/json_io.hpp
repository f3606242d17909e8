#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace velkor {

using Json = nlohmann::json;

void send_json(httplib::Response& res, int status, const Json& body);
// The usual success answer: the result wrapped in `data`.
void send_data(httplib::Response& res, const Json& data, int status = 200);
// The same answer for a result already written as JSON text (rows streamed into it).
void send_data_text(httplib::Response& res, std::string_view data, int status = 200);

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

}  // namespace velkor
