#pragma once

#include <vector>

#include "app/app_context.hpp"
#include "shared/auth_user.hpp"
#include "staff/staff_repository.hpp"

namespace velkor::staff {

// Staff lists for pickers (doctors of a department, ...): the user's own facility only.
class StaffService final {
  public:
    explicit StaffService(AppContext& app) : m_app(app) {}

    std::vector<StaffUser> list(const AuthUser& user, const StaffFilter& filter);

  private:
    AppContext& m_app;
};

}  // namespace velkor::staff
