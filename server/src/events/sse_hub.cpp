/*
 * Fans published messages out to open HTTP streams. publish turns a message into one shared frame
 * and queues it on the topic's subscribers; the content provider set in stream waits on its own
 * subscriber, takes the queue and writes it to the socket. m_mutex guards the topic, sequence and
 * count maps, while a subscriber's mutex guards its queue and closed flag; where both are held,
 * m_mutex is taken first. Closing only sets the flag and wakes the stream, which then takes itself
 * off the maps.
 */
#include "events/sse_hub.hpp"

#include <malloc.h>

#include "shared/http_error.hpp"

namespace velkor::events {

namespace {

// A subscriber that falls this far behind is dropped rather than buffering without bound.
constexpr std::size_t kMaxPendingFrames = 1000;
constexpr std::size_t kMaxPendingBytes = std::size_t{4} * 1024 * 1024;
// How often a waiting stream looks whether its client is still there.
constexpr std::chrono::milliseconds kHangupCheck{100};

// The newline keeps the parts apart: facility `a` with topic `bc` and facility `ab` with topic `c`
// give different keys.
std::string topic_key(const std::string& facility_id, const std::string& topic) {
    return facility_id + '\n' + topic;
}

void count_down(std::map<std::string, std::size_t>& counts, const std::string& key) {
    const auto it = counts.find(key);
    if (it != counts.end() && --it->second == 0) {
        counts.erase(it);
    }
}

}  // namespace

SseHub::SseHub(std::chrono::milliseconds heartbeat, StreamLimits limits)
    : m_heartbeat(heartbeat), m_limits(limits) {}

SseHub::~SseHub() { shutdown(); }

void SseHub::close(Subscriber& subscriber) {
    std::lock_guard lock(subscriber.mutex);
    subscriber.closed = true;
    subscriber.wake.notify_one();
}

void SseHub::publish(const std::string& facility_id, const std::string& topic,
                     const nlohmann::json& message) {
    const std::string key = topic_key(facility_id, topic);
    std::unique_lock lock(m_mutex);
    // Numbered before looking for subscribers, so a topic's ids go on rising while nobody listens:
    // after 7, an unheard message takes 8 and the next listener starts at 9.
    const std::uint64_t id = ++m_sequence[key];
    const auto it = m_topics.find(key);
    if (it == m_topics.end()) {
        return;
    }
    // dump() escapes line breaks inside strings, so the JSON fits one `data:` line and the blank
    // line ends the event.
    const auto frame = std::make_shared<const std::string>("id: " + std::to_string(id) +
                                                           "\ndata: " + message.dump() + "\n\n");
    std::vector<SubscriberPtr> dropped;
    for (const auto& subscriber : it->second) {
        std::lock_guard sub_lock(subscriber->mutex);
        if (subscriber->closed) {
            continue;
        }
        // Tested before queueing: with 1000 frames waiting the next one drops the subscriber, and
        // so does a frame that would take the bytes past 4194304, even on an empty queue.
        if (subscriber->frames.size() >= kMaxPendingFrames ||
            subscriber->pending_bytes + frame->size() > kMaxPendingBytes) {
            subscriber->closed = true;
            // Swapping with an empty deque gives up its storage, which clear() need not do.
            std::deque<std::shared_ptr<const std::string>>().swap(subscriber->frames);
            subscriber->pending_bytes = 0;
            dropped.push_back(subscriber);
        } else {
            subscriber->frames.push_back(frame);
            subscriber->pending_bytes += frame->size();
        }
        subscriber->wake.notify_one();
    }
    // Left until after the loop because forget erases from the set being walked and may erase the
    // topic itself.
    for (const auto& subscriber : dropped) {
        forget(subscriber);
    }
    lock.unlock();
    if (!dropped.empty()) {
        // The dropped backlog was large: hand the freed pages back to the system.
        malloc_trim(0);
    }
}

SseHub::SubscriberPtr SseHub::subscribe(const AuthUser& user, const std::string& key) {
    auto subscriber = std::make_shared<Subscriber>();
    subscriber->owner = user;
    subscriber->key = key;
    std::lock_guard lock(m_mutex);
    // After shutdown the subscriber is handed back closed and unregistered; its stream greets the
    // client and ends on a later call.
    if (m_shut_down) {
        subscriber->closed = true;
        return subscriber;
    }
    // Both caps are tested before either count rises, so a refused stream takes up no place. With
    // per_session at 4, the fifth is refused.
    if (m_per_session[user.session_id] >= m_limits.per_session ||
        m_per_user[user.id] >= m_limits.per_user) {
        throw HttpError(429, "Too many open event streams for this session; close one first");
    }
    ++m_per_session[user.session_id];
    ++m_per_user[user.id];
    m_topics[key].insert(subscriber);
    return subscriber;
}

void SseHub::unsubscribe(const SubscriberPtr& subscriber) {
    std::lock_guard lock(m_mutex);
    forget(subscriber);
}

// May run more than once for one subscriber, from a drop, the provider and the release callback;
// only the call that finds it in the set lowers the counts.
bool SseHub::forget(const SubscriberPtr& subscriber) {
    const auto it = m_topics.find(subscriber->key);
    if (it == m_topics.end() || it->second.erase(subscriber) == 0) {
        return false;
    }
    if (it->second.empty()) {
        m_topics.erase(it);
    }
    count_down(m_per_session, subscriber->owner.session_id);
    count_down(m_per_user, subscriber->owner.id);
    return true;
}

std::size_t SseHub::subscriber_count(const std::string& facility_id,
                                     const std::string& topic) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_topics.find(topic_key(facility_id, topic));
    return it == m_topics.end() ? 0 : it->second.size();
}

// Closed subscribers stay in their sets until their own streams unsubscribe, so this walk changes
// no container.
void SseHub::end_session(const std::string& session_id) {
    std::lock_guard lock(m_mutex);
    for (const auto& [key, subscribers] : m_topics) {
        for (const auto& subscriber : subscribers) {
            if (subscriber->owner.session_id == session_id) {
                close(*subscriber);
            }
        }
    }
}

// Sets the flag under the lock that subscribe takes, so a new stream is either registered in time
// to be closed here or sees the flag. It does not wait for the streams to finish.
void SseHub::shutdown() {
    std::lock_guard lock(m_mutex);
    m_shut_down = true;
    for (const auto& [key, subscribers] : m_topics) {
        for (const auto& subscriber : subscribers) {
            close(*subscriber);
        }
    }
}

void SseHub::stream(httplib::Response& res, const AuthUser& user, const std::string& topic) {
    // Comes before the headers and the provider, so the 429 is thrown while no stream has been set
    // up.
    auto subscriber = subscribe(user, topic_key(user.facility_id, topic));
    const auto expires =
        std::chrono::system_clock::time_point(std::chrono::seconds(user.expires_at));
    res.set_header("Cache-Control", "no-cache");
    res.set_header("X-Accel-Buffering", "no");
    // The library calls the provider repeatedly until it returns false or calls done. It holds
    // `this`, so the hub must outlive its streams, and a copy of the session check, so a later
    // set_session_check affects only later streams.
    res.set_chunked_content_provider(
        "text/event-stream",
        [this, subscriber, expires, heartbeat = m_heartbeat, check = m_session_check,
         started = false, next_ping = std::chrono::steady_clock::time_point()](
            std::size_t, httplib::DataSink& sink) mutable {
            if (!started) {
                started = true;
                next_ping = std::chrono::steady_clock::now() + heartbeat;
                // Sent at once so that the client sees the stream open.
                return sink.write(": connected\n\n", 13);
            }
            // A client that went away is seen at the next look (the library asks whether the
            // socket is writable before each call), not at the next heartbeat.
            if (!sink.is_writable()) {
                unsubscribe(subscriber);
                return false;
            }
            std::deque<std::shared_ptr<const std::string>> frames;
            {
                std::unique_lock lock(subscriber->mutex);
                const auto until =
                    std::min(next_ping, std::chrono::steady_clock::now() + kHangupCheck);
                subscriber->wake.wait_until(
                    lock, until, [&] { return subscriber->closed || !subscriber->frames.empty(); });
                if (std::chrono::system_clock::now() >= expires) {
                    subscriber->closed = true;
                }
                if (subscriber->closed) {
                    // unsubscribe takes m_mutex, and publish takes m_mutex before this mutex, so
                    // keeping the lock here could deadlock the two. Frames still queued are not
                    // sent.
                    lock.unlock();
                    unsubscribe(subscriber);
                    sink.done();
                    return true;
                }
                // Taking the whole queue lets the writes below run without the lock, so a slow
                // socket does not hold up publish.
                frames.swap(subscriber->frames);
                subscriber->pending_bytes = 0;
            }
            if (frames.empty()) {
                if (std::chrono::steady_clock::now() < next_ping) {
                    return true;  // nothing yet: look at the client again
                }
                next_ping = std::chrono::steady_clock::now() + heartbeat;
                if (check && !check(subscriber->owner.session_id)) {
                    sink.done();
                    return true;
                }
                return sink.write(": ping\n\n", 8);
            }
            next_ping = std::chrono::steady_clock::now() + heartbeat;
            for (const auto& frame : frames) {
                if (!sink.write(frame->data(), frame->size())) {
                    unsubscribe(subscriber);
                    return false;
                }
            }
            return true;
        },
        [this, subscriber](bool) { unsubscribe(subscriber); });
}

}  // namespace velkor::events
