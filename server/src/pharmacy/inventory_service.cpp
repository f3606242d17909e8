/*
 * Manages a facility's drug catalogue and stock for the signed-in user: editing drugs, listing and
 * adding batches, and raising stock alerts. Request bodies are checked field by field into plain
 * records, which DrugRepository then stores. Each write puts its lookups, the change and the audit
 * entry in one transaction, and reads the stored record back after the commit. Dates are judged
 * against the facility's own current day.
 */
#include "pharmacy/inventory_service.hpp"

#include "audit/audit_log.hpp"
#include "pharmacy/drug_repository.hpp"
#include "pharmacy/pharmacy_input.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/facility_day.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::pharmacy {

namespace {

constexpr std::int64_t kMaxBatchQuantity = 1'000'000;
// Must not fall below the 30 days used in `alerts`: the 30-day count is taken from the list this
// window yields.
constexpr int kAlertWindowDays = 90;

// The match is exact, so "h1" is refused. The error text in `drug_fields` repeats this list and
// must change with it.
bool valid_schedule(const std::string& value) {
    return value == "OTC" || value == "H" || value == "H1" || value == "X" || value == "GENERAL";
}

// Fields of a new drug, or of an edit over `current` (members left out keep their value).
DrugFields drug_fields(const Json& body, const DrugFields& current, bool creating) {
    DrugFields fields = current;
    // For a new drug the name is read even when absent, so that `bounded_text` gets to judge it
    // instead of an empty name slipping through.
    if (creating || body.contains("name")) {
        fields.name = bounded_text(body, "name", 200);
    }
    // A null is not skipped here as it is for the schedule and the active flag; it goes to the
    // reader like any other value.
    if (body.contains("generic_name")) {
        fields.generic_name = optional_bounded_text(body, "generic_name", 200);
    }
    // A null schedule counts as left out: an edit keeps the current one and a new drug keeps the
    // default.
    if (body.contains("schedule") && !body["schedule"].is_null()) {
        fields.schedule = required_text(body, "schedule");
        if (!valid_schedule(fields.schedule)) {
            throw BadRequest("Field 'schedule' must be one of OTC, H, H1, X, GENERAL");
        }
    }
    if (body.contains("is_active") && !body["is_active"].is_null()) {
        if (!body["is_active"].is_boolean()) {
            throw BadRequest("Field 'is_active' must be true or false");
        }
        fields.is_active = body["is_active"].get<bool>();
    }
    return fields;
}

}  // namespace

std::string checked_batch_number(const Json& body, const std::string& key) {
    return bounded_text(body, key, 50);
}

std::string checked_expiry(const Json& body, const std::string& key, const std::string& today) {
    const std::string expiry = required_text(body, key);
    // This check must come before the comparison below, which is made on text. Text order equals
    // date order only when both dates have the fixed YYYY-MM-DD form.
    if (!clock::is_valid_date(expiry)) {
        throw BadRequest("Field '" + key + "' must be a date written YYYY-MM-DD");
    }
    // Stock that has expired, or expires today, cannot be sold: it is not booked in either.
    if (expiry <= today) {
        throw BadRequest("The expiry date must be after today");
    }
    return expiry;
}

// Throws Conflict when the drug already has this batch number. Call it in the transaction that
// inserts the batch, so that the check and the insert belong together.
void check_new_batch_number(db::Connection& connection, const std::string& facility_id,
                            const std::string& drug_id, const std::string& drug_name,
                            const std::string& batch_number) {
    const auto booked =
        DrugRepository(connection).find_batch_by_number(facility_id, drug_id, batch_number);
    if (booked) {
        // The message shows the number as it was stored: entering "ab1" for a booked "AB1" reports
        // "AB1", along with the expiry and stock that help to recognise it.
        throw Conflict("Batch " + booked->batch_number + " of " + drug_name +
                       " is already booked (expiry " + booked->expiry_date + ", " +
                       std::to_string(booked->quantity_in_stock) + " in stock)");
    }
}

std::vector<DrugMatch> InventoryService::catalogue(const AuthUser& user, const std::string& text,
                                                   std::optional<bool> active, int limit) {
    auto& connection = m_database.connection();
    return DrugRepository(connection)
        .catalogue(user.facility_id, text, active, facility_today(connection, user.facility_id),
                   limit);
}

DrugMatch InventoryService::create_drug(const AuthUser& user, const Json& body) {
    // A new drug starts with no generic name, schedule H1 and active; the body can override each
    // of these. Only the name has no usable default.
    const DrugFields fields = drug_fields(body, DrugFields{"", "", "H1", true}, true);
    auto& connection = m_database.connection();
    DrugRepository drugs(connection);
    const std::string id = ids::new_id();
    db::Transaction tx(connection);
    drugs.insert(id, user.facility_id, fields, clock::now_iso());
    audit::record(connection, user,
                  {.action = "drug.create",
                   .entity_type = "drug",
                   .entity_id = id,
                   .details = {{"name", fields.name}, {"schedule", fields.schedule}},
                   .subject = audit::item(fields.name)});
    tx.commit();
    return *drugs.find(user.facility_id, id);
}

DrugMatch InventoryService::update_drug(const AuthUser& user, const std::string& id,
                                        const Json& body) {
    auto& connection = m_database.connection();
    DrugRepository drugs(connection);
    db::Transaction tx(connection);
    // A malformed id skips the query and ends as not found. The drug is read inside the
    // transaction because the members left out of the body are filled from it and written back.
    const auto current = ids::is_valid_id(id) ? drugs.find(user.facility_id, id) : std::nullopt;
    if (!current) {
        throw NotFound("Drug not found");
    }
    const DrugFields fields = drug_fields(
        body,
        DrugFields{current->name, current->generic_name, current->schedule, current->is_active},
        false);
    // The result needs no check, since the row was found in this same transaction.
    drugs.update(user.facility_id, id, fields);
    audit::record(connection, user,
                  {.action = "drug.update",
                   .entity_type = "drug",
                   .entity_id = id,
                   .details = {{"name", fields.name},
                               {"schedule", fields.schedule},
                               {"is_active", fields.is_active}},
                   .subject = audit::item(fields.name)});
    tx.commit();
    return *drugs.find(user.facility_id, id);
}

// Builds the answer as text by hand around the array from `write_inventory`; with no batches it
// reads {"data":[],"facility_today":"..."}.
std::string InventoryService::inventory_json(const AuthUser& user,
                                             const std::optional<Page>& page) {
    auto& connection = m_database.connection();
    std::string out = "{\"data\":";
    // Reserves about the size of an earlier answer to avoid repeated growth. The value is only a
    // hint, so relaxed ordering is enough: a stale one, or one from another facility, costs memory
    // or some regrowth but never changes the text.
    out.reserve(s_inventory_size.load(std::memory_order_relaxed));
    DrugRepository(connection).write_inventory(out, user.facility_id, page);
    out += R"(,"facility_today":")";
    // The day is inserted without escaping, which works because a date holds only digits and
    // hyphens.
    out += facility_today(connection, user.facility_id);
    out += "\"}";
    // Leaves an eighth of room for growth: an answer of 80,000 bytes stores 90,000.
    s_inventory_size.store(out.size() + out.size() / 8, std::memory_order_relaxed);
    return out;
}

StockBatch InventoryService::add_stock(const AuthUser& user, const Json& body) {
    auto& connection = m_database.connection();
    const std::string today = facility_today(connection, user.facility_id);
    NewBatch batch;
    batch.drug_catalog_id = id_field(body, "drugCatalogId");
    batch.batch_number = checked_batch_number(body, "batchNumber");
    batch.expiry_date = checked_expiry(body, "expiryDate", today);
    // Zero is refused, so a batch cannot be booked in empty.
    batch.quantity = whole_number(body, "quantity", 1, kMaxBatchQuantity);
    batch.unit_price_paise = price_paise(body, "unitPrice");
    // Manually added stock always watches for 10 units, whatever the request says.
    batch.reorder_level = 10;
    const std::string bin = optional_bounded_text(body, "locationBin", 50);
    // An empty bin stays unset and is stored as NULL, not as an empty string.
    if (!bin.empty()) {
        batch.location_bin = bin;
    }
    DrugRepository drugs(connection);
    const std::string id = ids::new_id();
    db::Transaction tx(connection);
    // The lookup is limited to the user's facility, so stock cannot be attached to another
    // facility's drug. The id comes from the body, so a miss is a bad request here, not the
    // NotFound of `update_drug`. An inactive drug is accepted.
    const auto drug = drugs.find(user.facility_id, batch.drug_catalog_id);
    if (!drug) {
        throw BadRequest("Drug not found in the catalogue");
    }
    // Uses the id and name of the drug just found, so it has to follow that lookup and come before
    // the insert.
    check_new_batch_number(connection, user.facility_id, drug->id, drug->name, batch.batch_number);
    drugs.insert_batch(id, user.facility_id, batch, clock::now_iso());
    audit::record(connection, user,
                  {.action = "stock.add",
                   .entity_type = "stock_batch",
                   .entity_id = id,
                   .details = {{"drug", drug->name},
                               {"batch_number", batch.batch_number},
                               {"quantity", batch.quantity}},
                   .subject = audit::item(drug->name, batch.batch_number)});
    tx.commit();
    return *drugs.find_batch(user.facility_id, id);
}

StockAlerts InventoryService::alerts(const AuthUser& user) {
    auto& connection = m_database.connection();
    const std::string today = facility_today(connection, user.facility_id);
    DrugRepository drugs(connection);
    StockAlerts alerts;
    // This list reaches to day 90 inclusive and also holds batches that have already expired.
    alerts.expiring = drugs.expiring(user.facility_id, clock::add_days(today, kAlertWindowDays));
    alerts.low_stock = drugs.low_stock(user.facility_id, today);
    const std::string within_30 = clock::add_days(today, 30);
    for (const auto& batch : alerts.expiring) {
        // Expired batches, and those expiring today, are in the list but not in this count. A
        // batch expiring in 1 or 30 days is counted, one in 31 days is not.
        if (batch.expiry_date > today && batch.expiry_date <= within_30) {
            ++alerts.expiring_within_30_days;
        }
    }
    // Counts drugs, while the two lists above hold batches, so the figures cannot be added up.
    alerts.out_of_stock_drugs = drugs.out_of_stock_drugs(user.facility_id, today);
    return alerts;
}

}  // namespace velkor::pharmacy
