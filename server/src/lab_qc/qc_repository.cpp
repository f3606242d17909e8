/*
 * Reads and appends a facility's quality-control runs; nothing here updates or deletes a row.
 */
#include "lab_qc/qc_repository.hpp"

namespace velkor::lab {

std::vector<QcRun> QcRepository::newest(const std::string& facility_id, int limit) {
    // The inner joins leave out a run whose test or staff row is gone. Runs with an equal
    // created_at are ordered by rowid, so the list order is stable.
    return db::select<QcRun>(
        m_db,
        "SELECT " + db::columns<QcRun>() +
            " FROM lab_qc_runs q JOIN lab_tests t ON t.id = q.test_id"
            " JOIN staff_users u ON u.id = q.run_by"
            " WHERE q.facility_id = ? ORDER BY q.created_at DESC, q.rowid DESC LIMIT ?",
        {facility_id, static_cast<std::int64_t>(limit)});
}

void QcRepository::insert(const std::string& facility_id, const QcRun& run,
                          const std::string& user_id, const std::string& now) {
    // run_by and created_at come from the arguments; the run's own created_at, test_name and
    // run_by_name are ignored.
    m_db.run(
        "INSERT INTO lab_qc_runs (id, facility_id, test_id, control_level, expected_value,"
        " actual_value, status, notes, run_by, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {run.id, facility_id, run.test_id, run.control_level, run.expected_value, run.actual_value,
         run.status, run.notes, user_id, now});
}

}  // namespace velkor::lab
