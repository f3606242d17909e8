#include "db/migrations.hpp"

#include <algorithm>
#include <set>
#include <string_view>

namespace velkor::db {

namespace {
constexpr std::string_view kRebuildsTables = "-- migration: rebuilds tables";

void apply(Connection& connection, const Migration& migration, bool rebuilds) {
    Transaction tx(connection);
    connection.exec(migration.sql);
    if (rebuilds && !connection.query("PRAGMA foreign_key_check").empty()) {
        throw DbError(std::string("migration ") + migration.name + " broke a foreign key");
    }
    // applied_at in the form of every instant: UTC, milliseconds and a Z.
    connection.run(
        "INSERT INTO schema_migrations (version, name, applied_at)"
        " VALUES (?, ?, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'))",
        {static_cast<std::int64_t>(migration.version), std::string(migration.name)});
    tx.commit();
}

}  // namespace

int migrate(Connection& connection, const std::vector<Migration>& migrations) {
    connection.exec(
        "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, name TEXT NOT "
        "NULL,"
        " applied_at TEXT NOT NULL)");
    // Every version not applied yet runs, not only those above the highest applied: branches
    // that each add a migration may land in any order on a database that is kept.
    std::set<int> applied;
    for (const auto& row : connection.query("SELECT version FROM schema_migrations")) {
        applied.insert(row.at("version").get<int>());
    }
    int current = applied.empty() ? 0 : *applied.rbegin();
    for (const auto& migration : migrations) {
        if (applied.contains(migration.version)) {
            continue;
        }
        // A migration that rebuilds a table (SQLite cannot change a column's constraints in place)
        // runs with foreign keys off, as SQLite's own procedure asks, and is checked before it
        // commits. The pragma has no effect inside a transaction, hence outside.
        const bool rebuilds = std::string_view(migration.sql).starts_with(kRebuildsTables);
        if (rebuilds) connection.exec("PRAGMA foreign_keys = OFF");
        try {
            apply(connection, migration, rebuilds);
        } catch (...) {
            if (rebuilds) connection.exec("PRAGMA foreign_keys = ON");
            throw;
        }
        if (rebuilds) connection.exec("PRAGMA foreign_keys = ON");
        current = std::max(current, migration.version);
    }
    return current;
}

}  // namespace velkor::db
