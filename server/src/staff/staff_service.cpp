/*
 * Runs the staff list query with the facility of the signed-in user.
 */
#include "staff/staff_service.hpp"

namespace velkor::staff {

std::vector<StaffUser> StaffService::list(const AuthUser& user, const StaffFilter& filter) {
    return StaffRepository(m_database.connection()).list(user.facility_id, filter);
}

}  // namespace velkor::staff
