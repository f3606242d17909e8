#pragma once

#include <memory>

#include "shared/route_table.hpp"

namespace velkor::auth {

class AuthService;

// /auth/login, /auth/refresh, /auth/sessions, /auth/verify.
Module make_auth_module(const std::shared_ptr<AuthService>& service);

}  // namespace velkor::auth
