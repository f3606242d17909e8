#pragma once

#include <string>
#include <vector>

#include "db/database.hpp"

namespace velkor::lab {

struct QcRun {
    std::string id;
    std::string test_id;
    std::string control_level;
    std::string expected_value;
    std::string actual_value;
    std::string status;
    std::string notes;
};

// SQL of the QC log.
class QcRepository final {
  public:
    explicit QcRepository(db::Connection& connection) : m_db(connection) {}

    // Newest first, with the test's name and the name of who ran it.
    std::vector<db::Json> newest(const std::string& facility_id, int limit);
    void insert(const std::string& facility_id, const QcRun& run, const std::string& user_id,
                const std::string& now);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::lab
