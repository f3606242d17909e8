/*
 * Turns a staff account into its JSON answer, with null for optional fields that are not set.
 */
#include "staff/staff_user.hpp"

namespace velkor::staff {

namespace {

template <typename T>
nlohmann::json or_null(const std::optional<T>& value) {
    // Both branches are built as json because a conditional expression needs one common type.
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

}  // namespace

void to_json(nlohmann::json& out, const StaffUser& user) {
    // The fee is divided by 100.0, not 100, to keep the paise: 12550 gives 125.5.
    out = {{"id", user.id},
           {"facility_id", user.facility_id},
           {"username", user.username},
           {"email", or_null(user.email)},
           {"name", user.name},
           {"role", role_name(user.role)},
           {"is_active", user.is_active},
           {"department_id", or_null(user.department_id)},
           {"department_name", or_null(user.department_name)},
           {"opd_fee", user.opd_fee_paise ? nlohmann::json(*user.opd_fee_paise / 100.0)
                                          : nlohmann::json(nullptr)}};
}

}  // namespace velkor::staff
