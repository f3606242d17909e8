#include "wards/ward_service.hpp"

#include <set>

#include "admin/admin_input.hpp"
#include "audit/audit_log.hpp"
#include "shared/clock.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::wards {

namespace {

const std::set<std::string> kBedStatuses{"AVAILABLE", "OCCUPIED", "CLEANING", "MAINTENANCE",
                                         "RESERVED"};

constexpr const char* kWardColumns =
    "SELECT w.id, w.facility_id, w.name, w.ward_type, w.floor, w.building, w.is_active,"
    " (SELECT COUNT(*) FROM beds b WHERE b.ward_id = w.id) AS total_beds FROM wards w";
constexpr const char* kBedColumns =
    "SELECT id, facility_id, ward_id, bed_number, bed_type, daily_rent_paise, status, is_active"
    " FROM beds";

db::Json ward_record(db::Json row) {
    row["is_active"] = row["is_active"].get<int>() == 1;
    return row;
}

db::Json bed_record(db::Json row) {
    row["is_active"] = row["is_active"].get<int>() == 1;
    row["daily_rent"] = admin::rupees(row["daily_rent_paise"].get<std::int64_t>());
    row.erase("daily_rent_paise");
    return row;
}

void check_code(db::Connection& db, const char* table, const std::string& code,
                const std::string& field) {
    if (!db.query_one(std::string("SELECT 1 AS found FROM ") + table + " WHERE code = ?", {code})) {
        throw BadRequest("Field '" + field + "' must be a code of the type master");
    }
}

}  // namespace

std::vector<db::Json> WardService::ward_types() {
    return m_db.query("SELECT code, name FROM ward_types ORDER BY name");
}

std::vector<db::Json> WardService::bed_types() {
    return m_db.query("SELECT code, name FROM bed_types ORDER BY name");
}

std::vector<db::Json> WardService::wards(const std::string& facility_id, const WardFilter& filter) {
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
    std::vector<db::Json> out;
    for (auto& row : m_db.query(sql + " ORDER BY w.name, w.id", params)) {
        out.push_back(ward_record(std::move(row)));
    }
    return out;
}

std::vector<db::Json> WardService::beds(const std::string& facility_id, const BedFilter& filter) {
    std::string sql = std::string(kBedColumns) + " WHERE facility_id = ?";
    db::Params params{facility_id};
    if (filter.ward_id) {
        sql += " AND ward_id = ?";
        params.emplace_back(*filter.ward_id);
    }
    if (filter.status) {
        if (!kBedStatuses.contains(*filter.status)) {
            throw BadRequest("Unknown bed status '" + *filter.status + "'");
        }
        sql += " AND status = ?";
        params.emplace_back(*filter.status);
    }
    if (filter.is_active) {
        sql += " AND is_active = ?";
        params.emplace_back(static_cast<std::int64_t>(*filter.is_active));
    }
    std::vector<db::Json> out;
    // Natural order: ICU-2 before ICU-10.
    for (auto& row : m_db.query(sql + " ORDER BY length(bed_number), bed_number, id", params)) {
        out.push_back(bed_record(std::move(row)));
    }
    return out;
}

db::Json WardService::ward(const std::string& facility_id, const std::string& id) {
    auto row = m_db.query_one(std::string(kWardColumns) + " WHERE w.facility_id = ? AND w.id = ?",
                              {facility_id, id});
    if (!row) throw NotFound("Ward not found");
    return ward_record(std::move(*row));
}

db::Json WardService::bed(const std::string& facility_id, const std::string& id) {
    auto row = m_db.query_one(std::string(kBedColumns) + " WHERE facility_id = ? AND id = ?",
                              {facility_id, id});
    if (!row) throw NotFound("Bed not found");
    return bed_record(std::move(*row));
}

db::Json WardService::save_ward(const AuthUser& user, const std::optional<std::string>& id,
                                const db::Json& body) {
    const std::string name = admin::text_field(body, "name", 100);
    const std::string ward_type = admin::text_field(body, "ward_type", 40);
    const auto floor = admin::optional_field(body, "floor", 50);
    const auto building = admin::optional_field(body, "building", 100);
    const bool is_active = admin::bool_field(body, "is_active", true);
    check_code(m_db, "ward_types", ward_type, "ward_type");

    db::Transaction tx(m_db);
    const std::string now = clock::now_iso();
    std::string ward_id;
    if (id) {
        const db::Json before = ward(user.facility_id, *id);
        if (before["is_active"] == true && !is_active) {
            const auto occupied = m_db.query_one(
                "SELECT COUNT(*) AS n FROM beds WHERE ward_id = ? AND status = 'OCCUPIED'", {*id});
            if (occupied->at("n").get<std::int64_t>() > 0) {
                throw Conflict("A ward with occupied beds cannot be deactivated");
            }
        }
        ward_id = *id;
        m_db.run(
            "UPDATE wards SET name = ?, ward_type = ?, floor = ?, building = ?, is_active = ?,"
            " updated_at = ? WHERE id = ?",
            {name, ward_type, db::text_or_null(floor), db::text_or_null(building),
             static_cast<std::int64_t>(is_active), now, ward_id});
    } else {
        ward_id = ids::new_id();
        m_db.run(
            "INSERT INTO wards (id, facility_id, name, ward_type, floor, building, is_active,"
            " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {ward_id, user.facility_id, name, ward_type, db::text_or_null(floor),
             db::text_or_null(building), static_cast<std::int64_t>(is_active), now, now});
    }
    audit::record(
        m_db, user,
        {.action = id ? "ward.update" : "ward.create",
         .entity_type = "ward",
         .entity_id = ward_id,
         .details = {{"name", name}, {"ward_type", ward_type}, {"is_active", is_active}}});
    tx.commit();
    return ward(user.facility_id, ward_id);
}

db::Json WardService::save_bed(const AuthUser& user, const std::optional<std::string>& id,
                               const db::Json& body) {
    const std::string bed_number = admin::text_field(body, "bed_number", 30);
    const std::string bed_type = admin::text_field(body, "bed_type", 40);
    const std::string ward_id = admin::text_field(body, "ward_id", 64);
    const std::int64_t rent = admin::paise_field(body, "daily_rent", 0, 1000000, 0);
    const bool is_active = admin::bool_field(body, "is_active", true);
    const std::string status = optional_text(body, "status").value_or("AVAILABLE");
    if (!kBedStatuses.contains(status)) throw BadRequest("Unknown bed status '" + status + "'");
    check_code(m_db, "bed_types", bed_type, "bed_type");

    db::Transaction tx(m_db);
    // The ward must be one of the user's facility; ids of other facilities read as unknown.
    if (!m_db.query_one("SELECT 1 AS found FROM wards WHERE id = ? AND facility_id = ?",
                        {ward_id, user.facility_id})) {
        throw BadRequest("Field 'ward_id' must be a ward of your facility");
    }
    const std::string now = clock::now_iso();
    std::string bed_id;
    db::Json details = {{"bed_number", bed_number}, {"ward_id", ward_id}};
    if (id) {
        const db::Json before = bed(user.facility_id, *id);
        const bool occupied = before["status"] == "OCCUPIED";
        if (status != before["status"]) {
            if (occupied) throw Conflict("An occupied bed is freed only by discharge or transfer");
            if (status == "OCCUPIED") throw Conflict("Only an admission can occupy a bed");
            details["status"] = {{"from", before["status"]}, {"to", status}};
        }
        if (occupied && (!is_active || ward_id != before["ward_id"])) {
            throw Conflict("An occupied bed cannot be deactivated or moved to another ward");
        }
        bed_id = *id;
        const auto taken = m_db.query_one(
            "SELECT 1 AS found FROM beds WHERE ward_id = ? AND bed_number = ? COLLATE NOCASE"
            " AND id <> ?",
            {ward_id, bed_number, bed_id});
        if (taken) throw Conflict("Bed number " + bed_number + " already exists in this ward");
        m_db.run(
            "UPDATE beds SET ward_id = ?, bed_number = ?, bed_type = ?, daily_rent_paise = ?,"
            " status = ?, is_active = ?, updated_at = ? WHERE id = ?",
            {ward_id, bed_number, bed_type, rent, status, static_cast<std::int64_t>(is_active), now,
             bed_id});
    } else {
        if (status != "AVAILABLE") throw BadRequest("A new bed starts AVAILABLE");
        const auto taken = m_db.query_one(
            "SELECT 1 AS found FROM beds WHERE ward_id = ? AND bed_number = ? COLLATE NOCASE",
            {ward_id, bed_number});
        if (taken) throw Conflict("Bed number " + bed_number + " already exists in this ward");
        bed_id = ids::new_id();
        m_db.run(
            "INSERT INTO beds (id, facility_id, ward_id, bed_number, bed_type, daily_rent_paise,"
            " status, is_active, created_at, updated_at)"
            " VALUES (?, ?, ?, ?, ?, ?, 'AVAILABLE', ?, ?, ?)",
            {bed_id, user.facility_id, ward_id, bed_number, bed_type, rent,
             static_cast<std::int64_t>(is_active), now, now});
    }
    details["daily_rent"] = admin::rupees(rent);
    details["is_active"] = is_active;
    audit::record(m_db, user,
                  {.action = id ? "bed.update" : "bed.create",
                   .entity_type = "bed",
                   .entity_id = bed_id,
                   .details = details});
    tx.commit();
    return bed(user.facility_id, bed_id);
}

}  // namespace velkor::wards
