#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "shared/auth_user.hpp"
#include "shared/event_bus.hpp"

namespace velkor::events {

struct StreamLimits {
    std::size_t per_session = 4;
    std::size_t per_user = 8;
};

// Server-sent events by facility and topic ("opd.queue.<department>", "beds", ...). Handlers
// publish JSON messages; each subscriber of the same facility receives them in publication order
// as `data:` lines (no event name, so a browser's `onmessage` sees them), plus a `: ping` comment
// when idle. A stream lasts only as long as the session that opened it: it ends at sign-out, when
// the access token expires (the client reconnects with its renewed token), and when the session
// check run at each heartbeat fails (account deactivated). A subscriber whose unsent messages
// pass a bound in bytes is dropped (its client reconnects and reloads) and the memory is given
// back; a stream whose client went away stops counting against the caps at once.
class SseHub final : public EventBus {
  public:
    using SessionCheck = std::function<bool(const std::string& session_id)>;

    SseHub(std::chrono::milliseconds heartbeat, StreamLimits limits);
    ~SseHub() override;
    SseHub(const SseHub&) = delete;
    SseHub& operator=(const SseHub&) = delete;

    void set_session_check(SessionCheck check) { m_session_check = std::move(check); }

    void publish(const std::string& facility_id, const std::string& topic,
                 const nlohmann::json& message) override;
    // Answers the request with an event stream on the user's facility's `topic`. Beyond the
    // streams a session or a user may hold it answers 429.
    void stream(httplib::Response& res, const AuthUser& user, const std::string& topic) override;
    std::size_t subscriber_count(const std::string& facility_id, const std::string& topic) const;
    // Ends the streams of a session that ended.
    void end_session(const std::string& session_id) override;
    // Ends every open stream; later streams end at once.
    void shutdown();

  private:
    struct Subscriber {
        AuthUser owner;
        std::string key;  // facility and topic
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::shared_ptr<const std::string>> frames;  // shared by every subscriber
        std::size_t pending_bytes = 0;
        bool closed = false;
    };
    using SubscriberPtr = std::shared_ptr<Subscriber>;

    SubscriberPtr subscribe(const AuthUser& user, const std::string& key);
    void unsubscribe(const SubscriberPtr& subscriber);
    // Takes the subscriber off its topic and the caps' counts (m_mutex held); false when it was
    // off already.
    bool forget(const SubscriberPtr& subscriber);
    static void close(Subscriber& subscriber);

    std::chrono::milliseconds m_heartbeat;
    StreamLimits m_limits;
    SessionCheck m_session_check;
    mutable std::mutex m_mutex;
    bool m_shut_down = false;
    std::map<std::string, std::set<SubscriberPtr>> m_topics;
    std::map<std::string, std::uint64_t> m_sequence;
    std::map<std::string, std::size_t> m_per_session;
    std::map<std::string, std::size_t> m_per_user;
};

}  // namespace velkor::events
