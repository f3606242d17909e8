#include "db/migrations.hpp"

#include "shared/clock.hpp"

namespace velkor::db {

int migrate(Connection& connection, const std::vector<Migration>& migrations) {
    connection.exec(
        "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, name TEXT NOT "
        "NULL,"
        " applied_at TEXT NOT NULL)");
    auto row =
        connection.query_one("SELECT COALESCE(MAX(version), 0) AS version FROM schema_migrations");
    int current = row ? row->at("version").get<int>() : 0;
    for (const auto& migration : migrations) {
        if (migration.version <= current) {
            continue;
        }
        Transaction tx(connection);
        connection.exec(migration.sql);
        connection.run("INSERT INTO schema_migrations (version, name, applied_at) VALUES (?, ?, ?)",
                       {static_cast<std::int64_t>(migration.version), std::string(migration.name),
                        clock::now_iso()});
        tx.commit();
        current = migration.version;
    }
    return current;
}

}  // namespace velkor::db
