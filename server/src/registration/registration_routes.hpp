#pragma once

#include "db/database.hpp"
#include "shared/route_table.hpp"

namespace velkor::registration {

// The registration form's field settings: GET and (administrators) PUT
// /registration/field-config.
Module make_registration_module(db::Database& database);

}  // namespace velkor::registration
