#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velkor::net {

// A fixed set of threads running posted jobs in order.
class WorkerPool final {
  public:
    explicit WorkerPool(std::size_t threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void post(std::function<void()> job);
    // Takes the job only when a thread is free for it now; false when every thread is taken.
    bool try_post(std::function<void()> job);
    // Runs what was posted, then joins the threads.
    void shutdown();

  private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    std::size_t m_taken = 0;  // jobs queued or running
    std::size_t m_size;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}  // namespace velkor::net
