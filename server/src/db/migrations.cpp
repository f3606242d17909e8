#include "db/migrations.hpp"

#include <algorithm>
#include <set>

#include "shared/clock.hpp"

namespace velkor::db {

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
        if (applied.count(migration.version) != 0) {
            continue;
        }
        Transaction tx(connection);
        connection.exec(migration.sql);
        connection.run("INSERT INTO schema_migrations (version, name, applied_at) VALUES (?, ?, ?)",
                       {static_cast<std::int64_t>(migration.version), std::string(migration.name),
                        clock::now_iso()});
        tx.commit();
        current = std::max(current, migration.version);
    }
    return current;
}

}  // namespace velkor::db
