#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "quality/nabh_indicators.hpp"

namespace velkor::quality {

// SQL of the quality indicators: the facts they are computed from, read only.
class QualityRepository final {
  public:
    explicit QualityRepository(db::Connection& connection) : m_db(connection) {}

    // Today's active beds outside OT and DAYCARE wards.
    std::int64_t in_patient_beds(const std::string& facility_id);
    // In-patient stays (outside OT and DAYCARE wards) admitted by `today` that were still in on
    // `since` or later, with their first round note. `offset` is the facility's SQLite date
    // modifier ("+330 minutes").
    std::vector<StayFacts> stays(const std::string& facility_id, const std::string& offset,
                                 const std::string& since, const std::string& today);
    // COMPLETED theatre cases completed from `since` to `today`.
    std::vector<TheatreFacts> theatre_cases(const std::string& facility_id,
                                            const std::string& offset, const std::string& since,
                                            const std::string& today);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::quality
