#pragma once

#include <string>

#include "db/database.hpp"
#include "shared/auth_user.hpp"

namespace velkor::staff {

// Administrators' changes to staff accounts. Every change is checked and audited inside one
// transaction; the facility always comes from the acting user.
class StaffAccounts final {
  public:
    explicit StaffAccounts(db::Database& database) : m_database(database) {}

    // name, email, role, is_active. The last active administrator of a facility can be neither
    // deactivated nor given another role. A user deactivated or given another role loses their
    // sessions, so the next request reads the account afresh.
    db::Json update(const AuthUser& admin, const std::string& id, const db::Json& body);
    // name, email, role and an optional `password` (12 characters or more); without one a
    // password is generated and returned once as `generated_password`.
    db::Json create(const AuthUser& admin, const db::Json& body);
    // A new password (given or generated, as for create); ends the user's sessions.
    db::Json reset_password(const AuthUser& admin, const std::string& id, const db::Json& body);
    // PATCH /opd/doctors/{id}/fee: a doctor of the admin's facility, 0 to 99999 rupees.
    db::Json set_opd_fee(const AuthUser& admin, const std::string& id, const db::Json& body);

  private:
    db::Database& m_database;
};

// A random password of 16 characters from an alphabet without look-alike characters.
std::string generate_password();

}  // namespace velkor::staff
