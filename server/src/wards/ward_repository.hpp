#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "wards/ward.hpp"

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

// SQL of wards, beds and their type masters. Every ward and bed query is limited to one facility.
class WardRepository final {
  public:
    explicit WardRepository(db::Connection& connection) : m_db(connection) {}

    // `code`, `name` rows of ward_types or bed_types, by name.
    std::vector<db::Json> ward_types();
    std::vector<db::Json> bed_types();
    bool ward_type_exists(const std::string& code);
    bool bed_type_exists(const std::string& code);

    // By name.
    std::vector<Ward> wards(const std::string& facility_id, const WardFilter& filter);
    std::optional<Ward> find_ward(const std::string& facility_id, const std::string& id);
    std::int64_t occupied_beds(const std::string& ward_id);
    void insert_ward(const Ward& ward, const std::string& now);
    void update_ward(const Ward& ward, const std::string& now);

    // In natural order: ICU-2 before ICU-10.
    std::vector<Bed> beds(const std::string& facility_id, const BedFilter& filter);
    std::optional<Bed> find_bed(const std::string& facility_id, const std::string& id);
    // Whether another bed of the ward has this number, ignoring case.
    bool ward_name_taken(const std::string& facility_id, const std::string& name,
                         const std::optional<std::string>& except_id);
    bool bed_number_taken(const std::string& ward_id, const std::string& bed_number,
                          const std::optional<std::string>& except_id);
    void insert_bed(const Bed& bed, const std::string& now);
    void update_bed(const Bed& bed, const std::string& now);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::wards
