/*
 * Applies the rules for saving wards and beds and passes plain reads to WardRepository. A save
 * checks the body, then opens a transaction in which it compares with the stored rows, writes the
 * row and its audit entry, and commits; afterwards it reads the row back for the answer. The rules
 * are all tested before the first write. One method serves both creation and update: an id given
 * means update.
 */
#include "wards/ward_service.hpp"

#include <set>

#include "audit/audit_log.hpp"
#include "db/money.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::wards {

namespace {

const std::set<std::string> kBedStatuses{"AVAILABLE", "OCCUPIED", "CLEANING", "MAINTENANCE",
                                         "RESERVED"};

void check_status(const std::string& status) {
    if (!kBedStatuses.contains(status)) throw BadRequest("Unknown bed status '" + status + "'");
}

}  // namespace

std::vector<db::Json> WardService::ward_types() { return m_repository.ward_types(); }

std::vector<db::Json> WardService::bed_types() { return m_repository.bed_types(); }

std::vector<Ward> WardService::wards(const std::string& facility_id, const WardFilter& filter) {
    return m_repository.wards(facility_id, filter);
}

std::vector<Bed> WardService::beds(const std::string& facility_id, const BedFilter& filter) {
    // Without this check a misspelt status would look like a facility that has no such beds.
    if (filter.status) check_status(*filter.status);
    return m_repository.beds(facility_id, filter);
}

// Turns a missing ward into NotFound. A ward of another facility gives the same answer, so the
// caller can't tell the two apart.
Ward WardService::ward(const std::string& facility_id, const std::string& id) {
    auto found = m_repository.find_ward(facility_id, id);
    if (!found) throw NotFound("Ward not found");
    return std::move(*found);
}

Bed WardService::bed(const std::string& facility_id, const std::string& id) {
    auto found = m_repository.find_bed(facility_id, id);
    if (!found) throw NotFound("Bed not found");
    return std::move(*found);
}

Ward WardService::save_ward(const AuthUser& user, const std::optional<std::string>& id,
                            const db::Json& body) {
    check_own_facility(body, user, "Wards");
    // The body is read as the whole ward, also on an update; nothing is filled in from the stored
    // row. The facility comes from the user.
    Ward changed{.id = id.value_or(ids::new_id()),
                 .facility_id = user.facility_id,
                 .name = text_field(body, "name", 100),
                 .ward_type = text_field(body, "ward_type", 40),
                 .floor = optional_field(body, "floor", 50),
                 .building = optional_field(body, "building", 100),
                 .is_active = bool_field(body, "is_active", true)};
    if (!m_repository.ward_type_exists(changed.ward_type)) {
        throw BadRequest("Field 'ward_type' must be a code of the type master");
    }

    // The clash and occupancy checks share this transaction with the write that relies on them.
    db::Transaction tx(m_db);
    const std::string now = clock::now_iso();
    // Admission, the bed map and the census tell wards apart by name.
    if (m_repository.ward_name_taken(user.facility_id, changed.name, id)) {
        throw Conflict("A ward named " + changed.name + " already exists");
    }
    if (id) {
        const Ward before = ward(user.facility_id, *id);
        // Only the step from active to inactive is guarded; renaming a ward with occupied beds, or
        // saving one that is already inactive, passes.
        if (before.is_active && !changed.is_active && m_repository.occupied_beds(*id) > 0) {
            throw Conflict("A ward with occupied beds cannot be deactivated");
        }
        m_repository.update_ward(changed, now);
    } else {
        m_repository.insert_ward(changed, now);
    }
    // Recorded before the commit, so the change and its audit entry are stored together or not at
    // all.
    audit::record(m_db, user,
                  {.action = id ? "ward.update" : "ward.create",
                   .entity_type = "ward",
                   .entity_id = changed.id,
                   .details = {{"name", changed.name},
                               {"ward_type", changed.ward_type},
                               {"is_active", changed.is_active}},
                   .subject = audit::item(changed.name)});
    tx.commit();
    // Read again because changed has no bed count: total_beds comes from the query.
    return ward(user.facility_id, changed.id);
}

Bed WardService::save_bed(const AuthUser& user, const std::optional<std::string>& id,
                          const db::Json& body) {
    check_own_facility(body, user, "Beds");
    Bed changed{.id = id.value_or(ids::new_id()),
                .facility_id = user.facility_id,
                .ward_id = text_field(body, "ward_id", 64),
                .bed_number = text_field(body, "bed_number", 30),
                .bed_type = text_field(body, "bed_type", 40),
                .daily_rent_paise = paise_field(body, "daily_rent", 0, 1000000, 0),
                .status = optional_text(body, "status").value_or("AVAILABLE"),
                .is_active = bool_field(body, "is_active", true)};
    check_status(changed.status);
    if (!m_repository.bed_type_exists(changed.bed_type)) {
        throw BadRequest("Field 'bed_type' must be a code of the type master");
    }

    db::Transaction tx(m_db);
    // The ward must be one of the user's facility; ids of other facilities read as unknown.
    const auto in_ward = m_repository.find_ward(user.facility_id, changed.ward_id);
    if (!in_ward) {
        throw BadRequest("Field 'ward_id' must be a ward of your facility");
    }
    const std::string now = clock::now_iso();
    db::Json details = {{"bed_number", changed.bed_number}, {"ward_id", changed.ward_id}};
    if (id) {
        const Bed before = bed(user.facility_id, *id);
        // Taken from the stored row, not from the body, as the rules below protect the bed as it
        // stands now.
        const bool occupied = before.status == "OCCUPIED";
        // OCCUPIED to AVAILABLE stops at the first throw and CLEANING to OCCUPIED at the second;
        // CLEANING to AVAILABLE passes and goes into the audit details. OCCUPIED to OCCUPIED skips
        // the block, so the rent of an occupied bed can be edited.
        if (changed.status != before.status) {
            if (occupied) throw Conflict("An occupied bed is freed only by discharge or transfer");
            if (changed.status == "OCCUPIED") throw Conflict("Only an admission can occupy a bed");
            details["status"] = {{"from", before.status}, {"to", changed.status}};
        }
        // An occupied bed that gets here has kept its status. Its number, type and rent may still
        // change, but it must stay active and in its ward.
        if (occupied && (!changed.is_active || changed.ward_id != before.ward_id)) {
            throw Conflict("An occupied bed cannot be deactivated or moved to another ward");
        }
    } else if (changed.status != "AVAILABLE") {
        // check_status lets CLEANING or RESERVED through as known words; a new bed is still
        // refused with them.
        throw BadRequest("A new bed starts AVAILABLE");
    }
    // Looks in the ward named by the body, so a bed moved to a ward that already has its number is
    // refused too.
    if (m_repository.bed_number_taken(changed.ward_id, changed.bed_number, id)) {
        throw Conflict("Bed number " + changed.bed_number + " already exists in this ward");
    }
    if (id) {
        m_repository.update_bed(changed, now);
    } else {
        m_repository.insert_bed(changed, now);
    }
    // The row stores paise, the audit entry shows rupees: 150000 paise is 1500 rupees.
    details["daily_rent"] = db::rupees(changed.daily_rent_paise);
    details["is_active"] = changed.is_active;
    audit::record(m_db, user,
                  {.action = id ? "bed.update" : "bed.create",
                   .entity_type = "bed",
                   .entity_id = changed.id,
                   .details = details,
                   .subject = audit::item("Bed " + changed.bed_number + ", " + in_ward->name)});
    tx.commit();
    return bed(user.facility_id, changed.id);
}

}  // namespace velkor::wards
