#pragma once

#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace velkor {

using Json = nlohmann::json;

// Answers. What a request carries is read by shared/body_readers.hpp.

void send_json(httplib::Response& res, int status, const Json& body);
// The usual success answer: the result wrapped in `data`.
void send_data(httplib::Response& res, const Json& data, int status = 200);
// The same answer for a result already written as JSON text (rows streamed into it).
void send_data_text(httplib::Response& res, std::string_view data, int status = 200);

}  // namespace velkor
