#pragma once

#include <cstdint>
#include <string>

#include "db/database.hpp"

namespace velkor::db {

// Advances the named counter and returns its new value (1 the first time). Call it inside the
// transaction of the record that takes the number, so a rolled-back record gives its number back
// and two writers never get the same one.
std::int64_t next_counter(Connection& connection, const std::string& name);

}  // namespace velkor::db
