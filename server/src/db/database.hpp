#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace velkor::db {

using Json = nlohmann::json;
using Value = std::variant<std::nullptr_t, std::int64_t, double, std::string>;
using Params = std::vector<Value>;

class DbError final : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Converts a JSON scalar to an SQL value (booleans become 0/1; objects and arrays are refused).
Value to_value(const Json& json);
// An optional text as an SQL value (none becomes NULL).
Value text_or_null(const std::optional<std::string>& text);

// One SQLite connection. Connections are never shared between threads: Database hands
// each thread its own.
class Connection final {
  public:
    explicit Connection(const std::filesystem::path& file);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void exec(const std::string& sql);
    // Runs a statement and returns its rows as JSON objects keyed by column name.
    std::vector<Json> query(const std::string& sql, const Params& params = {});
    std::optional<Json> query_one(const std::string& sql, const Params& params = {});
    // Runs a statement that returns no rows; gives the number of changed rows.
    int run(const std::string& sql, const Params& params = {});

    sqlite3* handle() { return m_db; }

  private:
    sqlite3_stmt* prepare(const std::string& sql, bool& cached);

    sqlite3* m_db = nullptr;
    std::map<std::string, sqlite3_stmt*> m_statements;
};

// Begins a transaction that rolls back unless committed. Writers begin IMMEDIATE so that two
// writers never deadlock on a lock upgrade; the busy timeout queues them.
class Transaction final {
  public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

  private:
    Connection& m_connection;
    bool m_done = false;
};

class Database final {
  public:
    explicit Database(std::filesystem::path file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The calling thread's connection, opened on first use.
    Connection& connection();
    [[nodiscard]] const std::filesystem::path& file() const { return m_file; }

  private:
    std::filesystem::path m_file;
    std::mutex m_mutex;
    std::map<std::thread::id, std::unique_ptr<Connection>> m_connections;
};

}  // namespace velkor::db
