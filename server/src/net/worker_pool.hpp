#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velkor::net {

// Light jobs (quick answers: health, single records, short lists) go ahead of heavy ones.
enum class Lane { Light, Heavy };

// A fixed set of threads running posted jobs in order, light jobs first; `light_only` of the
// threads take light jobs only, so a flood of heavy jobs never leaves a quick answer waiting
// for a thread.
class WorkerPool final {
  public:
    explicit WorkerPool(std::size_t threads, std::size_t light_only = 0);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void post(std::function<void()> job, Lane lane = Lane::Light);
    // Takes the job only when a thread is free for it now; false when every thread is taken.
    bool try_post(std::function<void()> job);
    // True while a job posted in `lane` waits for a thread.
    bool has_waiting(Lane lane);
    // Runs what was posted, then joins the threads.
    void shutdown();

  private:
    void run(bool light_only);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_light;
    std::deque<std::function<void()>> m_heavy;
    std::size_t m_taken = 0;  // jobs queued or running
    std::size_t m_size;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}  // namespace velkor::net
