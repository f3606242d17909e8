#pragma once

#include <string>
#include <vector>

#include "db/database.hpp"

namespace velkor::db {

struct Migration {
    int version;
    const char* name;
    const char* sql;
};

// The migrations compiled from server/migrations, in version order.
const std::vector<Migration>& builtin_migrations();

// Applies every migration newer than the database's version, each in its own transaction.
// Returns the resulting schema version.
int migrate(Connection& connection,
            const std::vector<Migration>& migrations = builtin_migrations());

}  // namespace velkor::db
