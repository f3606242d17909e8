#pragma once

#include <string>

#include "db/database.hpp"
#include "shared/auth_user.hpp"

namespace velkor::ward_rounds {

// The printable diagnostic summary of a stay: the admission, its latest vitals, the patient's
// lab investigations and the round notes. Unknown or another facility's admission: NotFound.
std::string diagnostic_summary_html(db::Connection& connection, const AuthUser& user,
                                    const std::string& admission_id);

}  // namespace velkor::ward_rounds
