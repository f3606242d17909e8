/*
 * Wraps SQLite: it hands each thread its own connection, caches prepared statements, runs queries
 * and transactions, and counts committed changes to watched tables. A statement goes through
 * prepare, bind_all and stepping, and StatementUse then resets it and calls settle. The update
 * hook notes written tables in a per-thread list, and settle moves their counters once no
 * transaction is open. Writers of one Database take turns on a shared mutex held by Transaction,
 * while reads do not wait for it.
 */
#include "db/database.hpp"

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <cstring>

#include "db/changes.hpp"
#include "db/row_view.hpp"

namespace velkor::db {

namespace {

// How long a writer waits for its turn before the write fails: far above any real wait (a
// write transaction takes milliseconds), so that no write fails while the server is alive.
constexpr std::chrono::milliseconds kLockWait{120'000};

// The tables whose changes are counted (see changes.hpp). Registration is rare and locked;
// the update hook reads the entries below `count` without a lock.
struct WatchedTables {
    // Each entry owns one bit of a 32-bit mask, so this cannot grow beyond 32 without a wider type
    // for the masks.
    static constexpr std::size_t kMax = 8;
    struct Entry {
        std::string table;
        std::atomic<std::uint64_t> changes{0};
    };
    std::mutex mutex;
    // A fixed array, so entries never move: changes_of hands out references into it that must stay
    // valid.
    std::array<Entry, kMax> entries;
    std::atomic<std::size_t> count{0};

    // Entry i gives bit i: the table in entry 2 yields 1 << 2 = 4, and an unwatched table yields
    // 0. The acquire load pairs with the release store in changes_of, so the name of an entry
    // below `n` is fully written before it is compared here.
    std::uint32_t bits_of(const char* table) const {
        std::uint32_t bits = 0;
        const std::size_t n = count.load(std::memory_order_acquire);
        for (std::size_t i = 0; i < n; ++i) {
            if (entries[i].table == table) {
                bits |= 1U << i;
            }
        }
        return bits;
    }
};

// Built on first use, which the language makes safe against several threads arriving at once.
WatchedTables& watched() {
    static WatchedTables tables;
    return tables;
}

// Watched tables written by each connection of this thread since its last commit. A connection
// is used by one thread only, and SQLite calls the update hook on the thread stepping the
// statement, so this needs no lock.
thread_local std::vector<std::pair<sqlite3*, std::uint32_t>> t_pending;

// SQLite calls this for a changed row while the statement is still running. It therefore records a
// bit and leaves the counters alone, as the change may yet be rolled back. Many rows of one table
// set the same bit, so a commit moves the counter by one and not by the number of rows.
void note_change(void* db, int /*operation*/, const char* /*database*/, const char* table,
                 sqlite3_int64 /*rowid*/) {
    const std::uint32_t bits = watched().bits_of(table);
    if (bits == 0) {
        return;
    }
    for (auto& [connection, pending] : t_pending) {
        if (connection == db) {
            pending |= bits;
            return;
        }
    }
    t_pending.emplace_back(static_cast<sqlite3*>(db), bits);
}

// After each statement: once no transaction is open any more, what the connection wrote is
// committed (or rolled back), and the counters of the watched tables it touched move. Moving
// them on a rollback only costs a reread.
void settle(sqlite3* db) {
    for (auto it = t_pending.begin(); it != t_pending.end(); ++it) {
        if (it->first != db) {
            continue;
        }
        // Autocommit is off between BEGIN and COMMIT or ROLLBACK. While it is off the entry stays,
        // and the settle call after the closing statement deals with it.
        if (sqlite3_get_autocommit(db) != 0) {
            auto& tables = watched();
            for (std::size_t i = 0; i < WatchedTables::kMax; ++i) {
                if ((it->second & (1U << i)) != 0) {
                    tables.entries[i].changes.fetch_add(1);
                }
            }
            // Erasing invalidates `it`, so the loop must not go on; the return below sees to that.
            t_pending.erase(it);
        }
        return;
    }
}

// Must run before another call on the same connection, since sqlite3_errmsg describes the latest
// one.
void check(sqlite3* db, int rc, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        throw DbError(std::string(what) + ": " + sqlite3_errmsg(db));
    }
}

void bind_all(sqlite3* db, sqlite3_stmt* stmt, const Params& params) {
    for (std::size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1, so params[0] fills the first question mark.
        const int index = static_cast<int>(i + 1);
        int rc = SQLITE_OK;
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::nullptr_t>) {
                    rc = sqlite3_bind_null(stmt, index);
                } else if constexpr (std::is_same_v<T, std::int64_t>) {
                    rc = sqlite3_bind_int64(stmt, index, value);
                } else if constexpr (std::is_same_v<T, double>) {
                    rc = sqlite3_bind_double(stmt, index, value);
                } else {
                    // SQLITE_TRANSIENT makes SQLite take its own copy, so the statement does not
                    // depend on how long the caller keeps the text.
                    rc = sqlite3_bind_text(stmt, index, value.data(),
                                           static_cast<int>(value.size()), SQLITE_TRANSIENT);
                }
            },
            params[i]);
        check(db, rc, "bind");
    }
}

Json column_json(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER:
            return sqlite3_column_int64(stmt, column);
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt, column);
        case SQLITE_NULL:
            return nullptr;
        default: {
            // Text and blobs both end here. The text is fetched before its length, because
            // fetching may convert the value and change the byte count. Passing the length keeps
            // zero bytes inside the value.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
            return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
        }
    }
}

// Resets a statement when the call ends, finalising it when it was not cached; then settles what
// it wrote.
struct StatementUse {
    sqlite3* db;
    sqlite3_stmt* stmt;
    bool cached;
    // Runs on exceptions too, so a failed step does not leave a cached statement busy. The reset
    // comes before settle because a statement abandoned halfway is still running until then.
    // Bindings survive a reset and are cleared separately, so old values do not linger in the
    // cache.
    ~StatementUse() {
        if (cached) {
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
        } else {
            sqlite3_finalize(stmt);
        }
        settle(db);
    }
};

}  // namespace

// Registers the table on first request and returns the same counter afterwards. Changes made
// before the registration are not counted. A ninth different table throws.
const std::atomic<std::uint64_t>& changes_of(std::string_view table) {
    auto& tables = watched();
    std::lock_guard lock(tables.mutex);
    const std::size_t count = tables.count.load();
    for (std::size_t i = 0; i < count; ++i) {
        if (tables.entries[i].table == table) {
            return tables.entries[i].changes;
        }
    }
    if (count == WatchedTables::kMax) {
        throw DbError("too many tables with counted changes");
    }
    // The name is stored before the count is raised, since the hook reads without the lock and may
    // look at the entry as soon as the count includes it.
    tables.entries[count].table = table;
    tables.count.store(count + 1, std::memory_order_release);
    return tables.entries[count].changes;
}

Value to_value(const Json& json) {
    if (json.is_null()) {
        return nullptr;
    }
    if (json.is_boolean()) {
        return static_cast<std::int64_t>(json.get<bool>() ? 1 : 0);
    }
    // Integers are tested before numbers in general: is_number is true for them as well, and 5
    // would otherwise be stored as 5.0.
    if (json.is_number_integer()) {
        return json.get<std::int64_t>();
    }
    if (json.is_number()) {
        return json.get<double>();
    }
    if (json.is_string()) {
        return json.get<std::string>();
    }
    throw DbError("cannot store a JSON object or array in a column");
}

Value text_or_null(const std::optional<std::string>& text) {
    if (!text) {
        return nullptr;
    }
    return *text;
}

Connection::Connection(const std::filesystem::path& file, Durability durability,
                       std::timed_mutex* writer)
    : m_writer(writer) {
    const int rc =
        sqlite3_open_v2(file.c_str(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually returns a handle even when opening fails. The message is copied out of it
    // before it is closed, and the close is needed because the destructor does not run when a
    // constructor throws.
    if (rc != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        throw DbError("cannot open database: " + message);
    }
    sqlite3_busy_timeout(m_db, static_cast<int>(kLockWait.count()));
    exec("PRAGMA journal_mode = WAL");
    exec(durability == Durability::Full ? "PRAGMA synchronous = FULL"
                                        : "PRAGMA synchronous = NORMAL");
    // SQLite keeps this setting per connection, so it has to be repeated for each one opened.
    exec("PRAGMA foreign_keys = ON");
    sqlite3_update_hook(m_db, note_change, m_db);
}

Connection::~Connection() {
    // The statements go first, because sqlite3_close refuses to close a connection that still has
    // some.
    for (auto& entry : m_statements) {
        sqlite3_finalize(entry.second);
    }
    // Drops this thread's entry for the handle, so that a later connection given the same address
    // does not inherit its bits.
    std::erase_if(t_pending, [this](const auto& entry) { return entry.first == m_db; });
    sqlite3_close(m_db);
}

void Connection::exec(const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        // Settles on failure too: the text may hold several statements, and the ones before the
        // failing one may have committed.
        settle(m_db);
        throw DbError(message);
    }
    settle(m_db);
}

// Keeps the most recently used statements at the front of m_statements, with m_statement_index
// leading from the SQL text to the list entry. On return `cached` says who owns the statement:
// true means the cache does and the caller just resets it, false means the caller must finalise
// it.
sqlite3_stmt* Connection::prepare(const std::string& sql, bool& cached) {
    if (const auto it = m_statement_index.find(sql); it != m_statement_index.end()) {
        sqlite3_stmt* stmt = it->second->second;
        // A busy statement belongs to a query still stepping, for example when an each_row
        // callback runs the same SQL. Sharing it would disturb the outer loop, so a second one is
        // compiled below.
        if (!sqlite3_stmt_busy(stmt)) {
            // splice relinks the entry without copying it, so the iterator held in the index stays
            // valid.
            m_statements.splice(m_statements.begin(), m_statements, it->second);
            cached = true;
            return stmt;
        }
    }
    sqlite3_stmt* stmt = nullptr;
    check(m_db,
          sqlite3_prepare_v3(m_db, sql.c_str(), static_cast<int>(sql.size()),
                             SQLITE_PREPARE_PERSISTENT, &stmt, nullptr),
          "prepare");
    cached = !m_statement_index.contains(sql);
    if (!cached) {
        return stmt;  // the cached one is in use further up the stack
    }
    m_statements.emplace_front(sql, stmt);
    m_statement_index.emplace(m_statements.front().first, m_statements.begin());
    // Searches from the least recently used end and drops one entry. The loop stops before the
    // front, so the statement just added is never the one removed. If the others are all busy, the
    // cache stays over its limit for now.
    if (m_statements.size() > kMaxStatements) {
        // A statement still running further up the stack is passed over.
        for (auto it = std::prev(m_statements.end()); it != m_statements.begin(); --it) {
            if (!sqlite3_stmt_busy(it->second)) {
                sqlite3_finalize(it->second);
                // The index entry goes before the list entry, while it->first still exists to look
                // it up by.
                m_statement_index.erase(it->first);
                m_statements.erase(it);
                break;
            }
        }
    }
    return stmt;
}

std::vector<Json> Connection::query(const std::string& sql, const Params& params) {
    bool cached = false;
    // Braces evaluate their items from left to right, so prepare has set `cached` by the time the
    // last item reads it. The destructor of `use` then resets or finalises the statement however
    // the call ends.
    StatementUse use{m_db, prepare(sql, cached), cached};
    bind_all(m_db, use.stmt, params);
    std::vector<Json> rows;
    const int columns = sqlite3_column_count(use.stmt);
    for (;;) {
        const int rc = sqlite3_step(use.stmt);
        if (rc == SQLITE_DONE) {
            break;
        }
        check(m_db, rc, "step");
        Json row = Json::object();
        for (int c = 0; c < columns; ++c) {
            // Rows are keyed by column name, so two columns of the same name would leave just the
            // later one; give them aliases in the SQL.
            row[sqlite3_column_name(use.stmt, c)] = column_json(use.stmt, c);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Reads the full result and keeps the first row, so a query that can match many rows should carry
// its own LIMIT.
std::optional<Json> Connection::query_one(const std::string& sql, const Params& params) {
    auto rows = query(sql, params);
    if (rows.empty()) {
        return std::nullopt;
    }
    return std::move(rows.front());
}

// Hands over rows one at a time without collecting them, until the result ends or `visit` returns
// false. The one RowView is built on the running statement and passed for every row, so a callback
// must copy what it wants to keep.
void Connection::each_row(const std::string& sql, const Params& params,
                          const std::function<bool(const RowView&)>& visit) {
    bool cached = false;
    StatementUse use{m_db, prepare(sql, cached), cached};
    bind_all(m_db, use.stmt, params);
    const RowView row(use.stmt);
    for (;;) {
        const int rc = sqlite3_step(use.stmt);
        if (rc == SQLITE_DONE) {
            break;
        }
        check(m_db, rc, "step");
        if (!visit(row)) {
            break;
        }
    }
}

int Connection::run(const std::string& sql, const Params& params) {
    bool cached = false;
    StatementUse use{m_db, prepare(sql, cached), cached};
    bind_all(m_db, use.stmt, params);
    int rc;
    while ((rc = sqlite3_step(use.stmt)) == SQLITE_ROW) {
    }
    check(m_db, rc, "step");
    // This is the count of the latest INSERT, UPDATE or DELETE. Other statements leave it
    // unchanged, so the result means nothing after a BEGIN or a CREATE TABLE.
    return sqlite3_changes(m_db);
}

// The mutex is taken before BEGIN, so that writers of this process queue there instead of polling
// SQLite's lock. It is skipped when a transaction is already open on this connection, since this
// thread may hold it already; the BEGIN then throws, as SQLite does not nest transactions.
Transaction::Transaction(Connection& connection) : m_connection(connection) {
    if (std::timed_mutex* writer = connection.writer();
        writer != nullptr && sqlite3_get_autocommit(connection.handle()) != 0) {
        m_turn = std::unique_lock(*writer, std::defer_lock);
        if (!m_turn.try_lock_for(kLockWait)) {
            throw DbError("the database stayed locked by another writer");
        }
    }
    // IMMEDIATE takes the write lock at the start, so what the transaction reads cannot be changed
    // by another writer before it commits.
    m_connection.exec("BEGIN IMMEDIATE");
}

// Rolls back unless commit succeeded. The mutex is released when m_turn is destroyed, after this
// body, so the next writer starts once the rollback is over.
Transaction::~Transaction() {
    if (!m_done) {
        try {
            m_connection.exec("ROLLBACK");
        } catch (const DbError&) {
            // The transaction is gone already (SQLite rolled it back itself).
        }
    }
}

void Transaction::commit() {
    m_connection.exec("COMMIT");
    // Reached only when COMMIT did not throw. After a failed COMMIT m_done stays false and the
    // destructor rolls back. The turn is given up last, when the write is finished.
    m_done = true;
    if (m_turn.owns_lock()) {
        m_turn.unlock();
    }
}

// Gives several reads one unchanging view of the data. Inside an open transaction it starts
// nothing and leaves the ending to the outer one, which m_began records.
ReadTransaction::ReadTransaction(Connection& connection) : m_connection(connection) {
    if (sqlite3_get_autocommit(connection.handle()) != 0) {
        m_connection.run("BEGIN");
        m_began = true;
    }
}

ReadTransaction::~ReadTransaction() {
    // The second test covers a transaction that SQLite has already ended by itself, where a COMMIT
    // would fail.
    if (m_began && sqlite3_get_autocommit(m_connection.handle()) == 0) {
        try {
            m_connection.run("COMMIT");  // nothing was written: ends the read
        } catch (...) {                  // whatever COMMIT failed with: a destructor never throws
            try {
                m_connection.exec("ROLLBACK");
            } catch (const DbError&) {
                // Already ended by SQLite itself.
            }
        }
    }
}

Database::Database(std::filesystem::path file, Durability durability)
    : m_file(std::move(file)), m_durability(durability) {}

Database::~Database() = default;

// The first call on a thread opens its connection, and later calls return the same one. The lock
// protects the map; the connection itself is used without it. Each connection sits behind its own
// pointer, so the returned reference stays valid while other threads add theirs. They all receive
// the same writer mutex, which is what makes transactions on different threads take turns.
Connection& Database::connection() {
    std::lock_guard lock(m_mutex);
    auto& slot = m_connections[std::this_thread::get_id()];
    if (!slot) {
        slot = std::make_unique<Connection>(m_file, m_durability, &m_writer);
    }
    return *slot;
}

}  // namespace velkor::db
