#pragma once

#include <string>

namespace velkor {

// The signed-in user of a request, taken from the verified access token and its session.
struct AuthUser {
    std::string id;
    std::string role;
    std::string facility_id;
    std::string session_id;
};

}  // namespace velkor
