#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace velkor {

// Handlers throw these; the route table turns them into a status and a JSON `error` body
// (plus `details` when given).
class HttpError : public std::runtime_error {
  public:
    HttpError(int status, const std::string& message, nlohmann::json details = nullptr)
        : std::runtime_error(message), m_status(status), m_details(std::move(details)) {}
    [[nodiscard]] int status() const { return m_status; }
    [[nodiscard]] const nlohmann::json& details() const { return m_details; }

  private:
    int m_status;
    nlohmann::json m_details;
};

struct BadRequest final : HttpError {
    explicit BadRequest(const std::string& message, nlohmann::json details = nullptr)
        : HttpError(400, message, std::move(details)) {}
};
struct Unauthorized final : HttpError {
    explicit Unauthorized(const std::string& message = "Authentication required")
        : HttpError(401, message) {}
};
struct Forbidden final : HttpError {
    explicit Forbidden(const std::string& message = "You do not have access to this resource")
        : HttpError(403, message) {}
};
struct NotFound final : HttpError {
    explicit NotFound(const std::string& message = "Not found") : HttpError(404, message) {}
};
struct Conflict final : HttpError {
    explicit Conflict(const std::string& message) : HttpError(409, message) {}
};

}  // namespace velkor
