#include "wards/ward_repository.hpp"

#include "db/row.hpp"

namespace velkor::wards {

namespace {

constexpr const char* kWardColumns =
    "SELECT w.id, w.facility_id, w.name, w.ward_type, w.floor, w.building, w.is_active,"
    " (SELECT COUNT(*) FROM beds b WHERE b.ward_id = w.id) AS total_beds FROM wards w";
constexpr const char* kBedColumns =
    "SELECT id, facility_id, ward_id, bed_number, bed_type, daily_rent_paise, status, is_active"
    " FROM beds";

Ward ward_from_row(const db::Json& row) {
    return Ward{.id = row.at("id"),
                .facility_id = row.at("facility_id"),
                .name = row.at("name"),
                .ward_type = row.at("ward_type"),
                .floor = db::text_column(row, "floor"),
                .building = db::text_column(row, "building"),
                .is_active = db::int_column(row, "is_active") == 1,
                .total_beds = db::int_column(row, "total_beds")};
}

Bed bed_from_row(const db::Json& row) {
    return Bed{.id = row.at("id"),
               .facility_id = row.at("facility_id"),
               .ward_id = row.at("ward_id"),
               .bed_number = row.at("bed_number"),
               .bed_type = row.at("bed_type"),
               .daily_rent_paise = db::int_column(row, "daily_rent_paise"),
               .status = row.at("status"),
               .is_active = db::int_column(row, "is_active") == 1};
}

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
    std::string sql = std::string(kWardColumns) + " WHERE w.facility_id = ?";
    db::Params params{facility_id};
    if (filter.is_active) {
        sql += " AND w.is_active = ?";
        params.emplace_back(static_cast<std::int64_t>(*filter.is_active));
    }
    if (filter.ward_type) {
        sql += " AND w.ward_type = ?";
        params.emplace_back(*filter.ward_type);
    }
    std::vector<Ward> out;
    for (const auto& row : m_db.query(sql + " ORDER BY w.name, w.id", params)) {
        out.push_back(ward_from_row(row));
    }
    return out;
}

std::optional<Ward> WardRepository::find_ward(const std::string& facility_id,
                                              const std::string& id) {
    const auto row = m_db.query_one(
        std::string(kWardColumns) + " WHERE w.facility_id = ? AND w.id = ?", {facility_id, id});
    if (!row) return std::nullopt;
    return ward_from_row(*row);
}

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

void WardRepository::update_ward(const Ward& ward, const std::string& now) {
    m_db.run(
        "UPDATE wards SET name = ?, ward_type = ?, floor = ?, building = ?, is_active = ?,"
        " updated_at = ? WHERE id = ? AND facility_id = ?",
        {ward.name, ward.ward_type, db::text_or_null(ward.floor), db::text_or_null(ward.building),
         static_cast<std::int64_t>(ward.is_active), now, ward.id, ward.facility_id});
}

std::vector<Bed> WardRepository::beds(const std::string& facility_id, const BedFilter& filter) {
    std::string sql = std::string(kBedColumns) + " WHERE facility_id = ?";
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
    std::vector<Bed> out;
    for (const auto& row :
         m_db.query(sql + " ORDER BY length(bed_number), bed_number, id", params)) {
        out.push_back(bed_from_row(row));
    }
    return out;
}

std::optional<Bed> WardRepository::find_bed(const std::string& facility_id, const std::string& id) {
    const auto row = m_db.query_one(std::string(kBedColumns) + " WHERE facility_id = ? AND id = ?",
                                    {facility_id, id});
    if (!row) return std::nullopt;
    return bed_from_row(*row);
}

bool WardRepository::ward_name_taken(const std::string& facility_id, const std::string& name,
                                     const std::optional<std::string>& except_id) {
    return m_db
        .query_one(
            "SELECT 1 AS found FROM wards WHERE facility_id = ? AND name = ? COLLATE NOCASE"
            " AND id <> ?",
            {facility_id, name, except_id.value_or("")})
        .has_value();
}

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

void WardRepository::update_bed(const Bed& bed, const std::string& now) {
    m_db.run(
        "UPDATE beds SET ward_id = ?, bed_number = ?, bed_type = ?, daily_rent_paise = ?,"
        " status = ?, is_active = ?, updated_at = ? WHERE id = ? AND facility_id = ?",
        {bed.ward_id, bed.bed_number, bed.bed_type, bed.daily_rent_paise, bed.status,
         static_cast<std::int64_t>(bed.is_active), now, bed.id, bed.facility_id});
}

}  // namespace velkor::wards
