#pragma once

#include <vector>

#include "daycare/daycare_records.hpp"
#include "db/database.hpp"
#include "shared/auth_user.hpp"

namespace velkor::daycare {

// Daycare admissions and the vitals taken during the stay. Discharge is the visit's completion
// (PATCH /opd/visits/{id}/status), which takes the visit off the list.
class DaycareService final {
  public:
    explicit DaycareService(db::Database& database) : m_database(database) {}

    std::vector<DaycareRow> current(const AuthUser& user);
    // 400 for an unknown visit, 409 when it is finished or already in daycare.
    DaycareRow admit(const AuthUser& user, const Admission& admission);
    // 400 for an unknown visit, 409 when it is not held in daycare now.
    void record_observation(const AuthUser& user, const std::string& visit_id,
                            const Observation& observation);

  private:
    db::Database& m_database;
};

}  // namespace velkor::daycare
