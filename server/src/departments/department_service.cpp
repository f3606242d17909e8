#include "departments/department_service.hpp"

#include "departments/department_repository.hpp"

namespace velkor::departments {

std::vector<Department> DepartmentService::list(const AuthUser& user,
                                                const std::optional<bool>& is_active) {
    return DepartmentRepository(m_app.db.connection()).list(user.facility_id, is_active);
}

}  // namespace velkor::departments
