/*
 * Runs jobs on a fixed set of threads from two queues, taking light jobs before heavy ones. One
 * mutex guards the queues, the stop flag and m_taken, which counts waiting and running jobs
 * together.
 */
#include "net/worker_pool.hpp"

namespace velkor::net {

WorkerPool::WorkerPool(std::size_t threads, std::size_t light_only) : m_size(threads) {
    m_threads.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) {
        // If light_only is not below the thread count no thread is reserved, as heavy jobs would
        // otherwise never run.
        m_threads.emplace_back(
            [this, light = i < light_only && light_only < threads] { run(light); });
    }
}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::post(std::function<void()> job, Lane lane) {
    {
        std::lock_guard lock(m_mutex);
        (lane == Lane::Light ? m_light : m_heavy).push_back(std::move(job));
        ++m_taken;
    }
    // Every thread may be one that takes light jobs only: wake them all for a heavy one.
    if (lane == Lane::Light) {
        m_wake.notify_one();
    } else {
        m_wake.notify_all();
    }
}

bool WorkerPool::try_post(std::function<void()> job) {
    {
        std::lock_guard lock(m_mutex);
        // With 64 threads the 65th unfinished job is refused, so an accepted one never waits
        // behind a full pool.
        if (m_stopping || m_taken >= m_size) {
            return false;
        }
        m_light.push_back(std::move(job));
        ++m_taken;
    }
    m_wake.notify_all();
    return true;
}

bool WorkerPool::has_waiting(Lane lane) {
    std::lock_guard lock(m_mutex);
    return !(lane == Lane::Light ? m_light : m_heavy).empty();
}

void WorkerPool::shutdown() {
    {
        std::lock_guard lock(m_mutex);
        // Jobs already queued still run before the threads end.
        m_stopping = true;
    }
    m_wake.notify_all();
    for (auto& thread : m_threads) {
        if (thread.joinable()) {
            thread.join();
        }
    }
}

void WorkerPool::run(bool light_only) {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] {
                return m_stopping || !m_light.empty() || (!light_only && !m_heavy.empty());
            });
            auto& jobs = !m_light.empty() ? m_light : m_heavy;
            // When stopping, a light-only thread leaves the remaining heavy jobs to the others.
            if (jobs.empty() || (light_only && &jobs == &m_heavy)) {
                return;  // stopping, and nothing left that this thread takes
            }
            job = std::move(jobs.front());
            jobs.pop_front();
        }
        // Runs without the lock, so other threads can post and take jobs meanwhile.
        job();
        std::lock_guard lock(m_mutex);
        --m_taken;
    }
}

}  // namespace velkor::net
