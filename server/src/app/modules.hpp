#pragma once

#include <memory>
#include <vector>

#include "app/app_context.hpp"
#include "shared/route_table.hpp"

namespace velkor {

namespace auth {
class AuthService;
}

// Every module of the server. A new module adds its routes file and one line here.
std::vector<Module> build_modules(AppContext& app, const std::shared_ptr<auth::AuthService>& auth);

}  // namespace velkor
