#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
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

class RowView;

// SQLite's `synchronous` setting in WAL mode. Full keeps every acknowledged commit through a
// power cut; Normal may lose the last ones and is kept only to measure what Full costs.
enum class Durability { Full, Normal };

// One SQLite connection. Connections are never shared between threads: Database hands
// each thread its own. Connections of one Database share its writer lock, so that their write
// transactions queue in the process instead of racing for SQLite's lock.
class Connection final {
  public:
    explicit Connection(const std::filesystem::path& file, Durability durability = Durability::Full,
                        std::timed_mutex* writer = nullptr);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void exec(const std::string& sql);
    // Runs a statement and returns its rows as JSON objects keyed by column name.
    std::vector<Json> query(const std::string& sql, const Params& params = {});
    std::optional<Json> query_one(const std::string& sql, const Params& params = {});
    // Runs a statement and hands each row to `visit` while it is stepped, until `visit` answers
    // false: for answers written straight from the rows, without a JSON object per row.
    void each_row(const std::string& sql, const Params& params,
                  const std::function<bool(const RowView&)>& visit);
    // Runs a statement that returns no rows; gives the number of changed rows.
    int run(const std::string& sql, const Params& params = {});

    sqlite3* handle() { return m_db; }
    // The lock that write transactions of this database take in turn (none for a connection
    // opened alone).
    std::timed_mutex* writer() { return m_writer; }
    [[nodiscard]] std::size_t cached_statements() const { return m_statements.size(); }

  private:
    sqlite3_stmt* prepare(const std::string& sql, bool& cached);

    sqlite3* m_db = nullptr;
    std::timed_mutex* m_writer = nullptr;
    // Prepared statements by SQL text, most recently used first; the least recently used go
    // beyond kMaxStatements, so texts built from input cannot grow the cache without bound.
    static constexpr std::size_t kMaxStatements = 64;
    std::list<std::pair<std::string, sqlite3_stmt*>> m_statements;
    std::unordered_map<std::string_view, decltype(m_statements)::iterator> m_statement_index;
};

// Begins a transaction that rolls back unless committed. Writers take the database's writer
// lock in turn (a wait far above any real one) and begin IMMEDIATE, so that two writers never
// deadlock on a lock upgrade and none fails because another desk is writing; the long busy
// timeout covers writers outside the process.
class Transaction final {
  public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

  private:
    std::unique_lock<std::timed_mutex> m_turn;
    Connection& m_connection;
    bool m_done = false;
};

// Reads in one snapshot: a deferred transaction, ended when the reader goes. Inside a transaction
// already open on the connection, the reads simply join it.
class ReadTransaction final {
  public:
    explicit ReadTransaction(Connection& connection);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

  private:
    Connection& m_connection;
    bool m_began = false;
};

class Database final {
  public:
    explicit Database(std::filesystem::path file, Durability durability = Durability::Full);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The calling thread's connection, opened on first use.
    Connection& connection();
    [[nodiscard]] const std::filesystem::path& file() const { return m_file; }

  private:
    std::filesystem::path m_file;
    Durability m_durability;
    std::mutex m_mutex;
    std::timed_mutex m_writer;
    std::map<std::thread::id, std::unique_ptr<Connection>> m_connections;
};

}  // namespace velkor::db
