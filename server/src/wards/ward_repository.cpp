/*
 * Runs the SQL behind wards and beds on the connection it was given, without opening a transaction
 * of its own. Lists and lookups start from select_wards or select_beds and add conditions, with
 * the values bound as parameters. The checks on names, numbers and occupancy only report what they
 * find; WardService turns that into a refusal. A caller that checks and then writes must hold one
 * transaction around both.
 */
#include "wards/ward_repository.hpp"

#include "db/row.hpp"

namespace velkor::wards {

namespace {

std::string select_wards() { return "SELECT " + db::columns<Ward>() + " FROM wards w"; }

std::string select_beds() { return "SELECT " + db::columns<Bed>() + " FROM beds"; }

}  // namespace

std::vector<db::Json> WardRepository::ward_types() {
    return m_db.query("SELECT code, name FROM ward_types ORDER BY name");
}

std::vector<db::Json> WardRepository::bed_types() {
    return m_db.query("SELECT code, name FROM bed_types ORDER BY name");
}

bool WardRepository::ward_type_exists(const std::string& code) {
    return m_db.query_one("SELECT 1 AS found FROM ward_types WHERE code = ?", {code}).has_value();
}

bool WardRepository::bed_type_exists(const std::string& code) {
    return m_db.query_one("SELECT 1 AS found FROM bed_types WHERE code = ?", {code}).has_value();
}

std::vector<Ward> WardRepository::wards(const std::string& facility_id, const WardFilter& filter) {
    std::string sql = select_wards() + " WHERE w.facility_id = ?";
    db::Params params{facility_id};
    // Tests whether the filter is present, not its value: is_active = false still adds the
    // condition and lists the inactive wards, while an unset filter lists both.
    if (filter.is_active) {
        sql += " AND w.is_active = ?";
        // Values are matched to the ? marks by position, so each is appended together with its
        // condition.
        params.emplace_back(static_cast<std::int64_t>(*filter.is_active));
    }
    if (filter.ward_type) {
        sql += " AND w.ward_type = ?";
        params.emplace_back(*filter.ward_type);
    }
    return db::select<Ward>(m_db, sql + " ORDER BY w.name, w.id", params);
}

// Gives nothing for a ward of another facility, the same as for an unknown id.
std::optional<Ward> WardRepository::find_ward(const std::string& facility_id,
                                              const std::string& id) {
    return db::select_one<Ward>(m_db, select_wards() + " WHERE w.facility_id = ? AND w.id = ?",
                                {facility_id, id});
}

// Takes no facility, so the caller must already have found the ward in its own. Inactive beds
// count too if their status is OCCUPIED.
std::int64_t WardRepository::occupied_beds(const std::string& ward_id) {
    const auto row = m_db.query_one(
        "SELECT COUNT(*) AS n FROM beds WHERE ward_id = ? AND status = 'OCCUPIED'", {ward_id});
    return row ? db::int_column(*row, "n") : 0;
}

void WardRepository::insert_ward(const Ward& ward, const std::string& now) {
    m_db.run(
        "INSERT INTO wards (id, facility_id, name, ward_type, floor, building, is_active,"
        " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {ward.id, ward.facility_id, ward.name, ward.ward_type, db::text_or_null(ward.floor),
         db::text_or_null(ward.building), static_cast<std::int64_t>(ward.is_active), now, now});
}

// facility_id only limits the match and isn't changed, nor is created_at. If no row matches,
// nothing is changed and the caller isn't told, so it has to look the ward up first.
void WardRepository::update_ward(const Ward& ward, const std::string& now) {
    m_db.run(
        "UPDATE wards SET name = ?, ward_type = ?, floor = ?, building = ?, is_active = ?,"
        " updated_at = ? WHERE id = ? AND facility_id = ?",
        {ward.name, ward.ward_type, db::text_or_null(ward.floor), db::text_or_null(ward.building),
         static_cast<std::int64_t>(ward.is_active), now, ward.id, ward.facility_id});
}

std::vector<Bed> WardRepository::beds(const std::string& facility_id, const BedFilter& filter) {
    std::string sql = select_beds() + " WHERE facility_id = ?";
    db::Params params{facility_id};
    if (filter.ward_id) {
        sql += " AND ward_id = ?";
        params.emplace_back(*filter.ward_id);
    }
    if (filter.status) {
        sql += " AND status = ?";
        params.emplace_back(*filter.status);
    }
    if (filter.is_active) {
        sql += " AND is_active = ?";
        params.emplace_back(static_cast<std::int64_t>(*filter.is_active));
    }
    // Shorter numbers come first, then text order: "B-9" has 3 characters and precedes "B-10" with
    // 4, which plain text order would reverse.
    return db::select<Bed>(m_db, sql + " ORDER BY length(bed_number), bed_number, id", params);
}

std::optional<Bed> WardRepository::find_bed(const std::string& facility_id, const std::string& id) {
    return db::select_one<Bed>(m_db, select_beds() + " WHERE facility_id = ? AND id = ?",
                               {facility_id, id});
}

// except_id is the ward being edited, so that saving it under its present name isn't a clash with
// itself. NOCASE folds ASCII letters only: "icu" equals "ICU", but "é" and "É" differ.
bool WardRepository::ward_name_taken(const std::string& facility_id, const std::string& name,
                                     const std::optional<std::string>& except_id) {
    return m_db
        .query_one(
            "SELECT 1 AS found FROM wards WHERE facility_id = ? AND name = ? COLLATE NOCASE"
            " AND id <> ?",
            {facility_id, name, except_id.value_or("")})
        .has_value();
}

// Looks within one ward, so two wards may each have a bed 1. An inactive bed still holds its
// number.
bool WardRepository::bed_number_taken(const std::string& ward_id, const std::string& bed_number,
                                      const std::optional<std::string>& except_id) {
    return m_db
        .query_one(
            "SELECT 1 AS found FROM beds WHERE ward_id = ? AND bed_number = ? COLLATE NOCASE"
            " AND id <> ?",
            {ward_id, bed_number, except_id.value_or("")})
        .has_value();
}

void WardRepository::insert_bed(const Bed& bed, const std::string& now) {
    m_db.run(
        "INSERT INTO beds (id, facility_id, ward_id, bed_number, bed_type, daily_rent_paise,"
        " status, is_active, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {bed.id, bed.facility_id, bed.ward_id, bed.bed_number, bed.bed_type, bed.daily_rent_paise,
         bed.status, static_cast<std::int64_t>(bed.is_active), now, now});
}

// ward_id is among the changed columns, so this is also what moves a bed to another ward. No rule
// on status or occupancy is checked here; WardService::save_bed does so before the call.
void WardRepository::update_bed(const Bed& bed, const std::string& now) {
    m_db.run(
        "UPDATE beds SET ward_id = ?, bed_number = ?, bed_type = ?, daily_rent_paise = ?,"
        " status = ?, is_active = ?, updated_at = ? WHERE id = ? AND facility_id = ?",
        {bed.ward_id, bed.bed_number, bed.bed_type, bed.daily_rent_paise, bed.status,
         static_cast<std::int64_t>(bed.is_active), now, bed.id, bed.facility_id});
}

}  // namespace velkor::wards
