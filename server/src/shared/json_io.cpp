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

namespace {

// True for text holding a character no field stores: NUL and the other C0 controls except tab,
// line feed and carriage return, DEL, and the C1 controls (U+0080 to U+009F, UTF-8 C2 80..9F).
bool has_control_character(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
            return true;
        }
        if (c == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                return true;
            }
        }
    }
    return false;
}

// Refuses the first text (member names included) holding a control character, naming where.
void refuse_control_characters(const Json& value, const std::string& where) {
    if (value.is_string()) {
        if (has_control_character(value.get_ref<const std::string&>())) {
            throw BadRequest("Field '" + where + "' must not contain control characters",
                             Json{{"field", where}});
        }
    } else if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            if (has_control_character(key)) {
                throw BadRequest("A field name must not contain control characters");
            }
            refuse_control_characters(member, where.empty() ? key : where + "." + key);
        }
    } else if (value.is_array()) {
        std::size_t index = 0;
        for (const auto& member : value) {
            refuse_control_characters(member, where + "[" + std::to_string(index++) + "]");
        }
    }
}

}  // namespace

Json parse_body(const httplib::Request& req) {
    Json body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded()) {
        throw BadRequest("Request body is not valid JSON");
    }
    refuse_control_characters(body, "");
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
