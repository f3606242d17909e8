#include "events/sse_hub.hpp"

namespace velkor::events {

namespace {

// A subscriber that falls this far behind is dropped rather than buffering without bound.
constexpr std::size_t kMaxPendingFrames = 1000;

}  // namespace

SseHub::SseHub(std::chrono::milliseconds heartbeat) : m_heartbeat(heartbeat) {}

SseHub::~SseHub() { shutdown(); }

void SseHub::publish(const std::string& topic, const nlohmann::json& message) {
    std::lock_guard lock(m_mutex);
    const auto it = m_topics.find(topic);
    const std::uint64_t id = ++m_sequence[topic];
    if (it == m_topics.end()) {
        return;
    }
    const std::string frame = "id: " + std::to_string(id) + "\ndata: " + message.dump() + "\n\n";
    for (const auto& subscriber : it->second) {
        std::lock_guard sub_lock(subscriber->mutex);
        if (subscriber->frames.size() >= kMaxPendingFrames) {
            subscriber->closed = true;
        } else {
            subscriber->frames.push_back(frame);
        }
        subscriber->wake.notify_one();
    }
}

SseHub::SubscriberPtr SseHub::subscribe(const std::string& topic) {
    auto subscriber = std::make_shared<Subscriber>();
    std::lock_guard lock(m_mutex);
    if (m_shut_down) {
        subscriber->closed = true;
    } else {
        m_topics[topic].insert(subscriber);
    }
    return subscriber;
}

void SseHub::unsubscribe(const std::string& topic, const SubscriberPtr& subscriber) {
    std::lock_guard lock(m_mutex);
    const auto it = m_topics.find(topic);
    if (it == m_topics.end()) {
        return;
    }
    it->second.erase(subscriber);
    if (it->second.empty()) {
        m_topics.erase(it);
    }
}

std::size_t SseHub::subscriber_count(const std::string& topic) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_topics.find(topic);
    return it == m_topics.end() ? 0 : it->second.size();
}

void SseHub::shutdown() {
    std::lock_guard lock(m_mutex);
    m_shut_down = true;
    for (const auto& [topic, subscribers] : m_topics) {
        for (const auto& subscriber : subscribers) {
            std::lock_guard sub_lock(subscriber->mutex);
            subscriber->closed = true;
            subscriber->wake.notify_one();
        }
    }
}

void SseHub::stream(httplib::Response& res, const std::string& topic) {
    auto subscriber = subscribe(topic);
    res.set_header("Cache-Control", "no-cache");
    res.set_header("X-Accel-Buffering", "no");
    res.set_chunked_content_provider(
        "text/event-stream",
        [subscriber, heartbeat = m_heartbeat, started = false](std::size_t,
                                                               httplib::DataSink& sink) mutable {
            if (!started) {
                started = true;
                // Sent at once so that the client sees the stream open.
                return sink.write(": connected\n\n", 13);
            }
            std::deque<std::string> frames;
            {
                std::unique_lock lock(subscriber->mutex);
                subscriber->wake.wait_for(lock, heartbeat, [&] {
                    return subscriber->closed || !subscriber->frames.empty();
                });
                if (subscriber->closed) {
                    sink.done();
                    return true;
                }
                frames.swap(subscriber->frames);
            }
            if (frames.empty()) {
                return sink.write(": ping\n\n", 8);
            }
            for (const auto& frame : frames) {
                if (!sink.write(frame.data(), frame.size())) {
                    return false;
                }
            }
            return true;
        },
        [this, topic, subscriber](bool) { unsubscribe(topic, subscriber); });
}

}  // namespace velkor::events
