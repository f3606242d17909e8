#pragma once

#include <httplib.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "db/database.hpp"
#include "shared/auth_user.hpp"

namespace velkor {

// Creates made with an `Idempotency-Key` header: the key, the user, a hash of the request
// (method, path and body) and the answer are kept for a day. A repeat answers the first answer
// and runs nothing; the same key with another request is refused (422). Repeats that arrive
// while the first is still running wait for its answer. Only successful answers are kept, so a
// refused create may be corrected and sent again with its key.
class IdempotentCreates final {
  public:
    explicit IdempotentCreates(db::Database& db) : m_db(db) {}

    // Runs `handler` for the request unless the request repeats one already answered.
    void run(const httplib::Request& req, httplib::Response& res, const AuthUser& user,
             const std::function<void()>& handler);

  private:
    struct Slot {
        std::mutex mutex;
        std::size_t users = 0;
    };
    std::shared_ptr<Slot> enter(const std::string& name);
    void leave(const std::string& name);

    db::Database& m_db;
    std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<Slot>> m_slots;  // requests running, by user and key
};

}  // namespace velkor
