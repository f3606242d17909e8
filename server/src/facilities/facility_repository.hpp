#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "facilities/facility.hpp"

namespace velkor::facilities {

// SQL of facilities.
class FacilityRepository final {
  public:
    explicit FacilityRepository(db::Connection& connection) : m_db(connection) {}

    std::optional<Facility> find(const std::string& id);
    // The facility that /health names: the demo facility when present, else the first one.
    std::optional<Facility> default_facility();

    // Every facility by name, as the administration area lists them.
    std::vector<FacilityProfile> profiles();
    std::optional<FacilityProfile> find_profile(const std::string& id);
    void insert(const FacilityProfile& facility, const std::string& created_at);
    void update(const FacilityProfile& facility);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::facilities
