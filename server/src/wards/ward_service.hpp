#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "shared/auth_user.hpp"
#include "wards/ward_repository.hpp"

namespace velkor::wards {

// Wards and beds of a facility. Occupancy is the admission's business: a bed's OCCUPIED status
// is never set, cleared or deactivated from here, so an edit of a bed's rent cannot free it.
class WardService final {
  public:
    explicit WardService(db::Connection& connection) : m_db(connection), m_repository(connection) {}

    std::vector<db::Json> ward_types();
    std::vector<db::Json> bed_types();
    std::vector<Ward> wards(const std::string& facility_id, const WardFilter& filter);
    std::vector<Bed> beds(const std::string& facility_id, const BedFilter& filter);
    Ward save_ward(const AuthUser& user, const std::optional<std::string>& id,
                   const db::Json& body);
    Bed save_bed(const AuthUser& user, const std::optional<std::string>& id, const db::Json& body);

  private:
    Ward ward(const std::string& facility_id, const std::string& id);
    Bed bed(const std::string& facility_id, const std::string& id);
    db::Connection& m_db;
    WardRepository m_repository;
};

}  // namespace velkor::wards
