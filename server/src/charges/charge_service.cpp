/*
 * Checks and stores items of the charge catalogue. Creating and updating both run through save,
 * which reads the body first and then looks up, writes and audits within one transaction. A
 * refusal is thrown as an HTTP error before the commit, so a refused request stores nothing.
 */
#include "charges/charge_service.hpp"

#include <set>

#include "audit/audit_log.hpp"
#include "charges/charge_repository.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::charges {

namespace {

// The message thrown in save repeats these names, so change both together.
const std::set<std::string> kChargeTypes{"PROCEDURE", "CONSULTATION", "NURSING", "MISC"};

}  // namespace

std::vector<ChargeItem> ChargeService::list(const std::string& facility_id,
                                            std::optional<bool> is_active) {
    return ChargeRepository(m_database.connection()).list(facility_id, is_active);
}

ChargeItem ChargeService::create(const AuthUser& user, const Json& body) {
    return save(user, std::nullopt, body);
}

ChargeItem ChargeService::update(const AuthUser& user, const std::string& id, const Json& body) {
    return save(user, id, body);
}

// Having an id is what makes this an update; without one a new id is made and the item is
// inserted. The facility comes from the user, never from the body.
ChargeItem ChargeService::save(const AuthUser& user, const std::optional<std::string>& id,
                               const Json& body) {
    ChargeItem item{
        .id = id.value_or(ids::new_id()),
        .facility_id = user.facility_id,
        .item_code = text_field(body, "item_code", 30),
        .item_name = text_field(body, "item_name", 150),
        .charge_type = optional_text(body, "charge_type").value_or("CONSULTATION"),
    };
    // Runs after the default is filled in, so a body without charge_type passes as CONSULTATION.
    if (!kChargeTypes.contains(item.charge_type)) {
        throw BadRequest("Field 'charge_type' must be PROCEDURE, CONSULTATION, NURSING or MISC");
    }
    item.default_price_paise = paise_field(body, "default_price", 0, 10000000, 0);
    item.is_active = bool_field(body, "is_active", true);

    auto& connection = m_database.connection();
    ChargeRepository items(connection);
    // Opened before the lookups so that the existence check, the code check and the write belong
    // to one transaction.
    db::Transaction tx(connection);
    if (id && !items.find(user.facility_id, *id)) throw NotFound("Charge item not found");
    if (items.code_taken(user.facility_id, item.item_code, id.value_or(""))) {
        throw Conflict("Charge code " + item.item_code + " is already in use");
    }
    const std::string now = clock::now_iso();
    if (id) {
        items.update(item, now);
    } else {
        items.insert(item, now);
    }
    // Recorded on the same connection before the commit, so the audit entry belongs to the same
    // transaction as the change.
    audit::record(connection, user,
                  {.action = id ? "charge_item.update" : "charge_item.create",
                   .entity_type = "charge_item",
                   .entity_id = item.id,
                   .details = {{"item_code", item.item_code},
                               {"default_price", db::rupees(item.default_price_paise)},
                               {"is_active", item.is_active}},
                   .subject = audit::item(item.item_name, item.item_code)});
    tx.commit();
    // Read back so that the answer is the row as stored. The dereference relies on the row having
    // just been written under this facility and id.
    return *items.find(user.facility_id, item.id);
}

}  // namespace velkor::charges
