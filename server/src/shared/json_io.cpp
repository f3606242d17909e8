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

}  // namespace velkor
