/*
 * Runs jobs on a fixed number of threads that share one queue, with the queue, the count of taken
 * jobs and the stop flag guarded by one mutex. A job counts as taken from posting until it has
 * returned.
 */
#include "net/worker_pool.hpp"

namespace velkor::net {

WorkerPool::WorkerPool(std::size_t threads) : m_size(threads) {
    m_threads.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        m_threads.emplace_back([this] { run(); });
    }
}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::post(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
        ++m_taken;
    }
    m_wake.notify_one();
}

bool WorkerPool::try_post(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        // Running jobs count too: with 16 threads and 16 jobs taken, the next is refused instead
        // of queued.
        if (m_stopping || m_taken >= m_size) {
            return false;
        }
        m_jobs.push_back(std::move(job));
        ++m_taken;
    }
    m_wake.notify_one();
    return true;
}

void WorkerPool::shutdown() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& thread : m_threads) {
        // Lets the destructor call shutdown again after an explicit call.
        if (thread.joinable()) {
            thread.join();
        }
    }
}

void WorkerPool::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // An empty queue here means stopping, so queued jobs are run first.
            if (m_jobs.empty()) {
                return;
            }
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job();
        std::lock_guard lock(m_mutex);
        --m_taken;
    }
}

}  // namespace velkor::net
