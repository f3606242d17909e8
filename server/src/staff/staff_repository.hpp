#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "staff/staff_user.hpp"

namespace velkor::staff {

struct StaffFilter {
    std::optional<Role> role;
    std::optional<bool> is_active;
};

// SQL of staff accounts as other modules read them. Every query is limited to one facility.
class StaffRepository final {
  public:
    explicit StaffRepository(db::Connection& connection) : m_db(connection) {}

    std::vector<StaffUser> list(const std::string& facility_id, const StaffFilter& filter);
    std::optional<StaffUser> find(const std::string& facility_id, const std::string& id);

    // Writes of the administration's staff screen.
    // Whether another account than `except_id` signs in with this e-mail or username.
    bool email_taken(const std::string& email, const std::string& except_id);
    // Active administrators of the facility other than `except_id`.
    std::int64_t other_active_admins(const std::string& facility_id, const std::string& except_id);
    void insert(const std::string& id, const std::string& facility_id, const std::string& email,
                const std::string& name, const std::string& role, const std::string& password_hash,
                const std::string& created_at);
    void update(const std::string& id, const std::string& name, const std::string& email,
                const std::string& role, bool is_active);
    void set_password_hash(const std::string& id, const std::string& password_hash);
    void set_opd_fee(const std::string& id, std::int64_t paise);
    // Ends every live session of the user (a role change, deactivation or password reset).
    void end_sessions(const std::string& user_id, const std::string& reason,
                      const std::string& now);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::staff
