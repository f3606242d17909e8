#include "shared/idempotency.hpp"

#include <sodium.h>

#include <algorithm>
#include <array>

#include "shared/clock.hpp"
#include "shared/http_error.hpp"

namespace velkor {

namespace {

constexpr std::int64_t kKeptSeconds = std::int64_t{24} * 60 * 60;
constexpr std::size_t kMaxKeyChars = 100;

bool is_key_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == ':';
}

std::string request_hash(const httplib::Request& req) {
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    const std::string head = req.method + ' ' + req.path + '\n';
    crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(head.data()),
                              head.size());
    crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(req.body.data()),
                              req.body.size());
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256_final(&state, digest.data());
    std::array<char, crypto_hash_sha256_BYTES * 2 + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    return hex.data();
}

}  // namespace

std::shared_ptr<IdempotentCreates::Slot> IdempotentCreates::enter(const std::string& name) {
    std::lock_guard lock(m_mutex);
    auto& slot = m_slots[name];
    if (!slot) {
        slot = std::make_shared<Slot>();
    }
    ++slot->users;
    return slot;
}

void IdempotentCreates::leave(const std::string& name) {
    std::lock_guard lock(m_mutex);
    const auto it = m_slots.find(name);
    if (it != m_slots.end() && --it->second->users == 0) {
        m_slots.erase(it);
    }
}

void IdempotentCreates::run(const httplib::Request& req, httplib::Response& res,
                            const AuthUser& user, const std::function<void()>& handler) {
    if (!req.has_header("Idempotency-Key")) {
        handler();
        return;
    }
    const std::string key = req.get_header_value("Idempotency-Key");
    if (key.empty() || key.size() > kMaxKeyChars ||
        !std::all_of(key.begin(), key.end(), is_key_char)) {
        throw BadRequest("Header 'Idempotency-Key' must be 1 to 100 letters, digits or - _ . :");
    }
    const std::string hash = request_hash(req);
    const std::string name = user.id + '\n' + key;
    const auto slot = enter(name);
    struct Leave {
        IdempotentCreates& self;
        const std::string& name;
        ~Leave() { self.leave(name); }
    } leave_slot{*this, name};
    std::lock_guard running(slot->mutex);

    auto& connection = m_db.connection();
    const std::int64_t now = clock::now_seconds();
    const auto kept = connection.query_one(
        "SELECT request_hash, status, content_type, body FROM idempotency_keys"
        " WHERE user_id = ? AND idempotency_key = ? AND created_at > ?",
        {user.id, key, now - kKeptSeconds});
    if (kept) {
        if (kept->at("request_hash").get<std::string>() != hash) {
            throw HttpError(422, "This Idempotency-Key was already used for another request");
        }
        res.status = kept->at("status").get<int>();
        res.set_header("Idempotent-Replayed", "true");
        res.set_content(kept->at("body").get<std::string>(),
                        kept->at("content_type").get<std::string>());
        return;
    }
    handler();
    if (res.status < 200 || res.status >= 300) {
        return;
    }
    db::Transaction tx(connection);
    connection.run("DELETE FROM idempotency_keys WHERE created_at <= ?", {now - kKeptSeconds});
    connection.run(
        "INSERT OR REPLACE INTO idempotency_keys (user_id, idempotency_key, request_hash, status,"
        " content_type, body, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {user.id, key, hash, static_cast<std::int64_t>(res.status),
         res.get_header_value("Content-Type"), res.body, now});
    tx.commit();
}

}  // namespace velkor
