#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

namespace velkor::events {

// Server-sent events by topic ("opd.queue.<department>", "beds", ...). Handlers publish JSON
// messages; each subscriber receives them in publication order as `data:` lines (no event
// name, so a browser's `onmessage` sees them), plus a `: ping` comment when idle.
class SseHub final {
  public:
    explicit SseHub(std::chrono::milliseconds heartbeat);
    ~SseHub();
    SseHub(const SseHub&) = delete;
    SseHub& operator=(const SseHub&) = delete;

    void publish(const std::string& topic, const nlohmann::json& message);
    // Answers the request with an event stream on `topic` until the client goes or the hub
    // shuts down.
    void stream(httplib::Response& res, const std::string& topic);
    std::size_t subscriber_count(const std::string& topic) const;
    // Ends every open stream; later streams end at once.
    void shutdown();

  private:
    struct Subscriber {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<std::string> frames;
        bool closed = false;
    };
    using SubscriberPtr = std::shared_ptr<Subscriber>;

    SubscriberPtr subscribe(const std::string& topic);
    void unsubscribe(const std::string& topic, const SubscriberPtr& subscriber);

    std::chrono::milliseconds m_heartbeat;
    mutable std::mutex m_mutex;
    bool m_shut_down = false;
    std::map<std::string, std::set<SubscriberPtr>> m_topics;
    std::map<std::string, std::uint64_t> m_sequence;
};

}  // namespace velkor::events
