/*
 * Keeps one long GET open on a background thread and gathers its status and text for the test
 * thread to inspect. The two threads share the text and status under one mutex, while the stop and
 * end flags are atomic. Construction starts the request at once, tests poll with the wait methods,
 * and closing or destroying the reader ends the request and joins the thread.
 */
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace velkor::testing {

// Reads an event stream on a thread of its own and keeps what arrived.
class StreamReader final {
  public:
    StreamReader(int port, const std::string& path) : m_client("127.0.0.1", port) {
        // Ten seconds of silence end the request, so a quiet stream needs heartbeats to outlast
        // that.
        m_client.set_read_timeout(10, 0);
        // Started in the constructor's body because the mutex, text and flags are declared after
        // the thread and must exist before it runs.
        m_thread = std::thread([this, path] {
            auto res = m_client.Get(
                path,
                [this](const httplib::Response& r) {
                    // Records the status as soon as the headers arrive, so a test can see it while
                    // the stream is still open.
                    std::lock_guard lock(m_mutex);
                    m_status = r.status;
                    return true;
                },
                [this](const char* data, std::size_t size) {
                    std::lock_guard lock(m_mutex);
                    m_text.append(data, size);
                    // Returning false makes the client abandon the transfer.
                    return !m_stop;
                });
            std::lock_guard lock(m_mutex);
            if (res && m_status == 0) {
                m_status = res->status;
            }
            if (res) {
                m_text += res->body;
            }
            // Set under the lock after the last text and status are stored, so whoever sees the
            // end also sees everything that arrived. A failed request gets here too, with status 0
            // if no headers came.
            m_ended = true;
        });
    }
    ~StreamReader() { close(); }

    // The flag goes up first, then the socket is shut to wake a blocked read, and the join comes
    // last; joining first could wait for a stream that does not end. A second call finds nothing
    // to join.
    void close() {
        m_stop = true;
        m_client.stop();
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    // Waits (up to 10 s) until the predicate holds on what arrived.
    bool wait_for(const std::function<bool(const std::string&, int)>& done) {
        // The predicate runs with the mutex held, so it must use its arguments and not call text()
        // or status(), which would lock the same mutex again. 1000 rounds of 10 ms make up the
        // limit.
        for (int i = 0; i < 1000; ++i) {
            {
                std::lock_guard lock(m_mutex);
                if (done(m_text, m_status)) {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    std::string text() {
        std::lock_guard lock(m_mutex);
        return m_text;
    }
    // Waits (up to 10 s) until the server ends the stream.
    bool wait_for_end() {
        return wait_for([this](const std::string&, int) { return m_ended.load(); });
    }
    int status() {
        std::lock_guard lock(m_mutex);
        return m_status;
    }

  private:
    httplib::Client m_client;
    std::thread m_thread;
    std::mutex m_mutex;
    std::string m_text;
    int m_status = 0;
    std::atomic<bool> m_stop = false;
    std::atomic<bool> m_ended = false;
};

}  // namespace velkor::testing
