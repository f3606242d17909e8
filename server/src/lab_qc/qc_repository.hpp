#pragma once

#include <string>
#include <tuple>
#include <vector>

#include "db/database.hpp"
#include "db/record.hpp"

namespace velkor::lab {

// A QC run of the log: what was sent (test, level L1-L3, values, PASS or FAIL, notes), and as
// listed, when and by whom with the test's name.
struct QcRun {
    std::string id;
    std::string created_at;
    std::string test_id;
    std::string test_name;
    std::string control_level;
    std::string expected_value;
    std::string actual_value;
    std::string status;
    std::string notes;
    std::string run_by_name;

    static constexpr auto fields() {
        return std::tuple{db::field("q.id", "id", &QcRun::id),
                          db::field("q.created_at", "created_at", &QcRun::created_at),
                          db::field("q.test_id", "test_id", &QcRun::test_id),
                          db::field("t.test_name", "test_name", &QcRun::test_name),
                          db::field("q.control_level", "control_level", &QcRun::control_level),
                          db::field("q.expected_value", "expected_value", &QcRun::expected_value),
                          db::field("q.actual_value", "actual_value", &QcRun::actual_value),
                          db::field("q.status", "status", &QcRun::status),
                          db::field("q.notes", "notes", &QcRun::notes),
                          db::field("u.name", "run_by_name", &QcRun::run_by_name)};
    }
};

// SQL of the QC log.
class QcRepository final {
  public:
    explicit QcRepository(db::Connection& connection) : m_db(connection) {}

    // Newest first, with the test's name and the name of who ran it.
    std::vector<QcRun> newest(const std::string& facility_id, int limit);
    void insert(const std::string& facility_id, const QcRun& run, const std::string& user_id,
                const std::string& now);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::lab
