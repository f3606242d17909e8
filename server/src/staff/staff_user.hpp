/*
 * Describes one staff account once for both SQL and JSON: the repository selects the columns
 * listed in fields(), and the same entries carry the names used in answers.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "db/record.hpp"
#include "shared/role.hpp"

namespace velkor::staff {

// A staff account as other screens see it (never its password hash). The OPD fee is kept in
// paise and answered in rupees (or null).
struct StaffUser {
    std::string id;
    std::string facility_id;
    std::string username;
    std::optional<std::string> email;
    std::string name;
    Role role = Role::Nurse;
    bool is_active = true;
    std::optional<std::string> department_id;
    std::optional<std::string> department_name;
    // Empty means that no fee is set, which differs from a fee of 0.
    std::optional<std::int64_t> opd_fee_paise;

    // Each entry ties an SQL expression to an output name and a member. The prefixes u and d are
    // the aliases of the staff query's FROM clause. A new member is neither selected nor answered
    // until it is added here.
    static constexpr auto fields() {
        return std::tuple{db::field("u.id", "id", &StaffUser::id),
                          db::field("u.facility_id", "facility_id", &StaffUser::facility_id),
                          db::field("u.username", "username", &StaffUser::username),
                          db::field("u.email", "email", &StaffUser::email),
                          db::field("u.name", "name", &StaffUser::name),
                          db::field("u.role", "role", &StaffUser::role),
                          db::field("u.is_active", "is_active", &StaffUser::is_active),
                          db::field("u.department_id", "department_id", &StaffUser::department_id),
                          db::field("d.name", "department_name", &StaffUser::department_name),
                          db::money("u.opd_fee_paise", "opd_fee", &StaffUser::opd_fee_paise)};
    }
};

}  // namespace velkor::staff
