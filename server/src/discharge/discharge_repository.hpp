#pragma once

#include <optional>
#include <string>

#include "db/database.hpp"
#include "discharge/discharge_records.hpp"

namespace velkor::discharge {

class DischargeRepository final {
  public:
    explicit DischargeRepository(db::Connection& connection) : m_db(connection) {}

    std::optional<Stay> stay(const std::string& facility_id, const std::string& admission_id);
    std::optional<Summary> summary(const std::string& admission_id);
    // Inserts the admission's summary or replaces its text; the caller checked it is a draft.
    void save(const std::string& facility_id, const Summary& summary, const std::string& user_id,
              const std::string& now);
    void finalize(const std::string& admission_id, const std::string& user_id,
                  const std::string& now);
    // ACTIVE -> DISCHARGED; false when the stay was no longer active.
    bool discharge(const std::string& admission_id, const std::string& type,
                   const std::string& user_id, const std::string& now);
    std::optional<db::Json> facility(const std::string& facility_id);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::discharge
