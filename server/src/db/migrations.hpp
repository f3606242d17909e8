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

// Applies every migration the database has not had yet, each in its own transaction. Returns
// the highest applied version.
int migrate(Connection& connection,
            const std::vector<Migration>& migrations = builtin_migrations());

}  // namespace velkor::db
