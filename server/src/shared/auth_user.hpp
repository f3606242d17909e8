#pragma once

#include <cstdint>
#include <string>

#include "shared/role.hpp"

namespace velkor {

// The signed-in user of a request: the session named by the verified access token, with the
// user, role and facility read from the database for this request.
struct AuthUser {
    std::string id;
    Role role = Role::Nurse;
    std::string facility_id;
    std::string session_id;
    std::int64_t expires_at = 0;  // the access token's expiry, seconds since the epoch
};

}  // namespace velkor
