#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "shared/auth_user.hpp"

namespace httplib {
struct Response;
}

namespace velkor {

// Live updates as domains see them: messages published to a facility's topic ("beds",
// "opd.queue.<department>", ...) and event streams of a topic answered to a signed-in user. The
// composition root hands each domain the server's hub (events/sse_hub.hpp) through this.
class EventBus {
  public:
    virtual ~EventBus() = default;

    virtual void publish(const std::string& facility_id, const std::string& topic,
                         const nlohmann::json& message) = 0;
    // Answers the request with an event stream on the user's facility's `topic` (429 beyond the
    // streams a session or user may hold).
    virtual void stream(httplib::Response& res, const AuthUser& user, const std::string& topic) = 0;
    // Ends the streams of a session that ended.
    virtual void end_session(const std::string& session_id) = 0;

  protected:
    EventBus() = default;
    EventBus(const EventBus&) = default;
    EventBus& operator=(const EventBus&) = default;
};

}  // namespace velkor
