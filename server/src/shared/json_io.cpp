#include "shared/json_io.hpp"

#include "shared/http_error.hpp"

namespace velkor {

void send_json(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump(-1, ' ', false, Json::error_handler_t::replace), "application/json");
}

void send_data(httplib::Response& res, const Json& data, int status) {
    send_json(res, status, Json{{"data", data}});
}

void send_data_text(httplib::Response& res, std::string_view data, int status) {
    std::string body;
    body.reserve(data.size() + 10);
    body.append("{\"data\":").append(data).push_back('}');
    res.status = status;
    res.set_content(body, "application/json");
}

Json parse_body(const httplib::Request& req) {
    Json body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded()) {
        throw BadRequest("Request body is not valid JSON");
    }
    return body;
}

Json parse_object_body(const httplib::Request& req) {
    Json body = parse_body(req);
    if (!body.is_object()) {
        throw BadRequest("Request body must be a JSON object");
    }
    return body;
}

std::optional<std::string> optional_text(const Json& body, const std::string& key) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_string()) {
        throw BadRequest("Field '" + key + "' must be text");
    }
    return it->get<std::string>();
}

std::string required_text(const Json& body, const std::string& key) {
    auto value = optional_text(body, key);
    if (!value || value->find_first_not_of(" \t\r\n") == std::string::npos) {
        throw BadRequest("Field '" + key + "' is required");
    }
    return *value;
}

std::optional<std::string> query_param(const httplib::Request& req, const std::string& name) {
    // Read from the raw target: query values are form-encoded, so '+' is a space, which the
    // library's own parameter map keeps as '+'.
    const auto mark = req.target.find('?');
    if (mark == std::string::npos) {
        return std::nullopt;
    }
    std::size_t start = mark + 1;
    while (start <= req.target.size()) {
        auto end = req.target.find('&', start);
        if (end == std::string::npos) {
            end = req.target.size();
        }
        const std::string pair = req.target.substr(start, end - start);
        const auto equals = pair.find('=');
        if (httplib::detail::decode_url(pair.substr(0, equals), true) == name) {
            return equals == std::string::npos
                       ? std::string()
                       : httplib::detail::decode_url(pair.substr(equals + 1), true);
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<bool> query_flag(const httplib::Request& req, const std::string& name) {
    const auto text = query_param(req, name);
    if (!text) {
        return std::nullopt;
    }
    if (*text == "true" || *text == "false") {
        return *text == "true";
    }
    throw BadRequest("Query parameter '" + name + "' must be true or false");
}

}  // namespace velkor
