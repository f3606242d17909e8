#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"

namespace velkor::opd {

struct VisitFilter {
    std::optional<std::string> patient_id;
    std::optional<std::string> department_id;
    std::optional<std::string> status;
    std::optional<std::string> date;  // the facility day of the visit, YYYY-MM-DD
    int limit = 100;
    int offset = 0;
};

struct NewVisit {
    std::string id;
    std::string token_id;
    std::string facility_id;
    std::string patient_id;
    std::string department_id;
    std::optional<std::string> doctor_id;
    std::string visit_date;
    std::string status;
    std::string created_by;
    std::string created_at;
};

// SQL of OPD visits and their queue tokens.
class VisitRepository final {
  public:
    explicit VisitRepository(db::Connection& connection) : m_db(connection) {}

    // The next token number of a department on a day (call inside a transaction).
    std::int64_t next_token_number(const std::string& department_id, const std::string& date);
    void insert(const NewVisit& visit, std::int64_t token_number);
    std::optional<db::Json> find(const std::string& facility_id, const std::string& id);
    std::vector<db::Json> list(const std::string& facility_id, const VisitFilter& filter);
    std::int64_t count(const std::string& facility_id, const VisitFilter& filter);
    // The patient's visits as timeline events.
    std::vector<db::Json> timeline_events(const std::string& facility_id,
                                          const std::string& patient_id);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::opd
