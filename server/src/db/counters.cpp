/*
 * Upserts a counter row and reads it back on the same connection: an unknown name starts at 1, a
 * row at 7 gives 8.
 */
#include "db/counters.hpp"

namespace velkor::db {

std::int64_t next_counter(Connection& connection, const std::string& name) {
    connection.run(
        "INSERT INTO counters (name, value) VALUES (?, 1)"
        " ON CONFLICT (name) DO UPDATE SET value = value + 1",
        {name});
    return connection.query_one("SELECT value FROM counters WHERE name = ?", {name})
        ->at("value")
        .get<std::int64_t>();
}

}  // namespace velkor::db
