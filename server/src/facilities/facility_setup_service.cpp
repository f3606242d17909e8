/*
 * Lists, creates and changes facilities. A write reads the body into a profile, then stores the
 * row and its audit entry in one transaction on the same connection, and reads the row back for
 * the answer. The commit comes last, so an exception in any of these steps leaves it unreached.
 */
#include "facilities/facility_setup_service.hpp"

#include "audit/audit_log.hpp"
#include "facilities/facility_repository.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::facilities {

namespace {

// Used by create and update alike, so a PATCH replaces the three fields together: a body with only
// `name` sets the type to HOSPITAL and empties the address.
FacilityProfile read_facility(const db::Json& body, std::string id) {
    return FacilityProfile{.id = std::move(id),
                           .name = text_field(body, "name", 150),
                           .type = optional_field(body, "type", 40).value_or("HOSPITAL"),
                           .address = optional_field(body, "address", 500)};
}

void record(db::Connection& connection, const AuthUser& user, const char* action,
            const FacilityProfile& facility) {
    audit::record(connection, user,
                  {.action = action,
                   .entity_type = "facility",
                   .entity_id = facility.id,
                   .details = {{"name", facility.name}, {"type", facility.type}},
                   .subject = audit::item(facility.name)});
}

}  // namespace

std::vector<FacilityProfile> FacilitySetupService::list() {
    return FacilityRepository(m_database.connection()).profiles();
}

FacilityProfile FacilitySetupService::create(const AuthUser& user, const db::Json& body) {
    // The body is read before the transaction opens, so an invalid one is refused without touching
    // the database.
    const FacilityProfile facility = read_facility(body, ids::new_id());
    auto& connection = m_database.connection();
    db::Transaction tx(connection);
    FacilityRepository facilities(connection);
    facilities.insert(facility, clock::now_iso());
    record(connection, user, "facility.create", facility);
    // Answered as stored, with the offset the table gave it.
    FacilityProfile stored = facilities.find_profile(facility.id).value();
    tx.commit();
    return stored;
}

FacilityProfile FacilitySetupService::update(const AuthUser& user, const std::string& id,
                                             const db::Json& body) {
    // An administrator looks after the facility of their token only: another branch is changed
    // by its own administrators, and recorded in its own audit log.
    if (id != user.facility_id) {
        throw Forbidden("You can change only your own facility");
    }
    const FacilityProfile facility = read_facility(body, id);
    auto& connection = m_database.connection();
    db::Transaction tx(connection);
    FacilityRepository facilities(connection);
    // The UPDATE itself would match no row for an unknown id without complaint, so existence is
    // checked first, inside the transaction, before anything is audited.
    if (!facilities.find_profile(id)) throw NotFound("Facility not found");
    facilities.update(facility);
    record(connection, user, "facility.update", facility);
    // Read again because `facility` was built from the body and carries only the struct's default
    // offset of 330, not the stored one.
    FacilityProfile stored = facilities.find_profile(id).value();
    tx.commit();
    return stored;
}

}  // namespace velkor::facilities
