#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "shared/auth_user.hpp"

namespace velkor::wards {

struct WardFilter {
    std::optional<bool> is_active;
    std::optional<std::string> ward_type;
};

struct BedFilter {
    std::optional<std::string> ward_id;
    std::optional<std::string> status;
    std::optional<bool> is_active;
};

// Wards and beds of a facility. Occupancy is the admission's business: a bed's OCCUPIED status
// is never set, cleared or deactivated from here, so an edit of a bed's rent cannot free it.
class WardService final {
  public:
    explicit WardService(db::Connection& connection) : m_db(connection) {}

    std::vector<db::Json> ward_types();
    std::vector<db::Json> bed_types();
    std::vector<db::Json> wards(const std::string& facility_id, const WardFilter& filter);
    std::vector<db::Json> beds(const std::string& facility_id, const BedFilter& filter);
    db::Json save_ward(const AuthUser& user, const std::optional<std::string>& id,
                       const db::Json& body);
    db::Json save_bed(const AuthUser& user, const std::optional<std::string>& id,
                      const db::Json& body);

  private:
    db::Json ward(const std::string& facility_id, const std::string& id);
    db::Json bed(const std::string& facility_id, const std::string& id);
    db::Connection& m_db;
};

}  // namespace velkor::wards
