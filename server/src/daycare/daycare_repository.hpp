/*
 * Declares the database access for daycare stays: looking up a visit, finding its admission,
 * listing the stays held now, and inserting admissions and observations. DaycareService builds a
 * short-lived repository for each call, on the calling thread's connection, and opens the
 * transaction itself. Its writes are preceded by find_visit, whose VisitState is handed on to the
 * inserts.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "daycare/daycare_records.hpp"
#include "db/database.hpp"

namespace velkor::daycare {

struct VisitState {
    std::string id;
    std::string patient_id;
    std::string visit_status;
};

class DaycareRepository final {
  public:
    explicit DaycareRepository(db::Connection& db) : m_db(db) {}

    std::optional<VisitState> find_visit(const std::string& facility_id,
                                         const std::string& visit_id);
    // The admission of a visit, whatever the visit's state.
    std::optional<std::string> admission_of(const std::string& visit_id);
    // Visits held now: admitted and neither completed nor cancelled, oldest first.
    std::vector<DaycareRow> current(const std::string& facility_id);

    // Checks and insert belong in one transaction of the caller, since admission_of tells nothing
    // about later writers once that ends.
    void insert_admission(const std::string& id, const std::string& facility_id,
                          const VisitState& visit, const Admission& admission,
                          const std::string& user_id, const std::string& now);
    void insert_observation(const std::string& id, const std::string& facility_id,
                            const std::string& admission_id, const VisitState& visit,
                            const Observation& observation, const std::string& user_id,
                            const std::string& now);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::daycare
