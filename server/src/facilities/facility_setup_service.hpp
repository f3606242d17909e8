#pragma once

#include <string>
#include <vector>

#include "db/database.hpp"
#include "facilities/facility.hpp"
#include "shared/auth_user.hpp"

namespace velkor::facilities {

// Facilities as the administration area keeps them: listed to every signed-in user, added and
// renamed by administrators, each write audited.
class FacilitySetupService final {
  public:
    explicit FacilitySetupService(db::Database& database) : m_database(database) {}

    std::vector<FacilityProfile> list();
    // `name` (required), `type` (HOSPITAL when absent), `address`.
    FacilityProfile create(const AuthUser& user, const db::Json& body);
    FacilityProfile update(const AuthUser& user, const std::string& id, const db::Json& body);

  private:
    db::Database& m_database;
};

}  // namespace velkor::facilities
