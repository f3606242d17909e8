/*
 * Applies the rules of ward rounds between the routes and the tables. Reads first confirm that the
 * stay belongs to the user's facility; writes also require it to be ACTIVE. A write validates the
 * body, opens a transaction, checks the stay, performs any linked work such as a charge, lab order
 * or drug check, then stores the record and an audit entry and commits last. An exception on the
 * way skips the commit. Lab orders are closed through a separate function that runs on the
 * caller's connection.
 */
#include "ward_rounds/round_service.hpp"

#include <initializer_list>
#include <regex>

#include "admissions/admission_repository.hpp"
#include "audit/audit_log.hpp"
#include "clinical/clinical_repository.hpp"
#include "drug_safety/safety_service.hpp"
#include "ipd_billing/account_ledger.hpp"
#include "lab_orders/order_service.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"
#include "ward_rounds/diagnostic_summary.hpp"
#include "ward_rounds/round_repository.hpp"
#include "ward_rounds/trend_reading.hpp"

namespace velkor::ward_rounds {

namespace {

// Upper bound for free text such as note sections and order descriptions; measurements use the
// much shorter limit below.
constexpr std::size_t kSectionChars = 5000;
constexpr std::size_t kMeasureChars = 40;

// The lookup includes the user's facility, so a stay elsewhere is answered exactly like one that
// does not exist. The repository's lists filter by admission id alone and depend on this check
// having run.
admissions::Admission require_admission(db::Connection& connection, const AuthUser& user,
                                        const std::string& admission_id) {
    auto found = admissions::AdmissionRepository(connection).find(user.facility_id, admission_id);
    if (!found) throw NotFound("Admission not found");
    return *found;
}

// Gate for everything that adds to or changes the record. Call it after opening the transaction,
// so that the status check and the write belong to the same unit of work.
admissions::Admission require_active(db::Connection& connection, const AuthUser& user,
                                     const std::string& admission_id) {
    auto admission = require_admission(connection, user, admission_id);
    if (admission.status != "ACTIVE") {
        throw Conflict("This patient has been discharged; the record is closed");
    }
    return admission;
}

// Turns an absent field into empty text, which is how the records hold optional prose.
std::string text_of(const db::Json& body, const std::string& key, std::size_t max_chars) {
    return optional_field(body, key, max_chars).value_or("");
}

// Bedside measurements arrive as typed; a number sent as a number is kept as its text.
std::string measure(const db::Json& body, const std::string& key) {
    // A JSON number such as 98.6 becomes "98.6", while the string "98.6 F" is kept as it stands
    // and a missing key gives "". The length limit applies only to the path that is not a number.
    const auto it = body.find(key);
    if (it != body.end() && it->is_number()) return it->dump();
    return text_of(body, key, kMeasureChars);
}

// A missing field takes the fallback, which must itself be in the allowed list or it is refused
// too. The comparison is exact: "evening" does not match "EVENING".
std::string one_of(const db::Json& body, const std::string& key, const std::string& fallback,
                   std::initializer_list<const char*> allowed) {
    const std::string value = optional_field(body, key, 32).value_or(fallback);
    for (const char* candidate : allowed) {
        if (value == candidate) return value;
    }
    // Built only on failure, so the message names the choices, as in "MORNING, EVENING, NIGHT".
    std::string list;
    for (const char* candidate : allowed)
        list += (list.empty() ? "" : ", ") + std::string(candidate);
    throw BadRequest("Field '" + key + "' must be one of " + list);
}

}  // namespace

// Checks that the stay exists but not that it is active, so the record can still be read after
// discharge.
std::vector<RoundNote> RoundService::notes(const AuthUser& user, const std::string& id) {
    auto& connection = m_database.connection();
    require_admission(connection, user, id);
    return RoundRepository(connection).notes(id);
}

std::vector<NurseNote> RoundService::nurse_notes(const AuthUser& user, const std::string& id) {
    auto& connection = m_database.connection();
    require_admission(connection, user, id);
    return RoundRepository(connection).nurse_notes(id);
}

std::vector<Vitals> RoundService::vitals(const AuthUser& user, const std::string& id) {
    auto& connection = m_database.connection();
    require_admission(connection, user, id);
    return RoundRepository(connection).vitals(id);
}

// Returns pending and completed orders alike; the status field tells them apart.
std::vector<BedsideOrder> RoundService::orders(const AuthUser& user, const std::string& id) {
    auto& connection = m_database.connection();
    require_admission(connection, user, id);
    return RoundRepository(connection).orders(id);
}

// Stores a doctor's note and, if it carries a fee, the matching charge. Both are written in one
// transaction, so there is no note with an unposted fee and no charge without its note.
std::string RoundService::add_note(const AuthUser& user, const std::string& admission_id,
                                   const db::Json& body) {
    // The body is read in full before the transaction begins, so invalid input is refused without
    // touching the database. The author names stay empty because the insert uses the user's id.
    RoundNote note{
        .id = ids::new_id(),
        .note_type =
            one_of(body, "note_type", "ROUND", {"ROUND", "CONSULT", "PROGRESS", "SURGICAL", "ICU"}),
        .subjective = text_of(body, "subjective", kSectionChars),
        .objective = text_of(body, "objective", kSectionChars),
        .assessment = text_of(body, "assessment", kSectionChars),
        .plan = text_of(body, "plan", kSectionChars),
        .consultant_fee_paise = paise_field(body, "consultant_fee", 0, 1'000'000, std::int64_t{0}),
        .author_first_name = {},
        .author_last_name = {},
        .created_at = clock::now_iso()};
    auto& connection = m_database.connection();
    db::Transaction tx(connection);
    const auto admission = require_active(connection, user, admission_id);
    std::optional<std::string> charge_id;
    // A fee of 0, also the default, posts nothing and leaves charge_id empty. A fee of 50000 paise
    // posts one unit at 50000, which is 500 rupees.
    if (note.consultant_fee_paise > 0) {
        // The visit's fee goes on the running account with the note; a closed account refuses.
        charge_id = ipd_billing::post_charge(
            connection, user, admission_id,
            ipd_billing::Charge{.charge_type = "CONSULTATION",
                                .description = "Consultant visit (" + note.note_type + ")",
                                .quantity = 1,
                                .unit_price_paise = note.consultant_fee_paise,
                                .source = "ROUND",
                                .item_id = std::nullopt});
    }
    // Must follow the charge, since the row keeps the charge's id.
    RoundRepository(connection).insert_note(admission_id, note, charge_id, user.id);
    audit::record(connection, user,
                  {.action = "ipd.round_note.add",
                   .entity_type = "admission",
                   .entity_id = admission_id,
                   .details = {{"note_id", note.id},
                               {"note_type", note.note_type},
                               {"consultant_fee_paise", note.consultant_fee_paise}}});
    tx.commit();
    return note.id;
}

// Follows the same order as add_note but has no linked work. A missing shift is taken as MORNING;
// it is not worked out from the time of day.
std::string RoundService::add_nurse_note(const AuthUser& user, const std::string& admission_id,
                                         const db::Json& body) {
    const NurseNote note{.id = ids::new_id(),
                         .shift = one_of(body, "shift", "MORNING", {"MORNING", "EVENING", "NIGHT"}),
                         .note = text_of(body, "note", kSectionChars),
                         .author_first_name = {},
                         .author_last_name = {},
                         .created_at = clock::now_iso()};
    auto& connection = m_database.connection();
    db::Transaction tx(connection);
    require_active(connection, user, admission_id);
    RoundRepository(connection).insert_nurse_note(admission_id, note, user.id);
    audit::record(connection, user,
                  {.action = "ipd.nurse_note.add",
                   .entity_type = "admission",
                   .entity_id = admission_id,
                   .details = {{"note_id", note.id}, {"shift", note.shift}}});
    tx.commit();
    return note.id;
}

// Keeps the measurements as text and applies no clinical range here; turning them into trend
// figures is left to record_ward_vitals.
std::string RoundService::add_vitals(const AuthUser& user, const std::string& admission_id,
                                     const db::Json& body) {
    const Vitals vitals{.id = ids::new_id(),
                        .temperature = measure(body, "temperature"),
                        .pulse = measure(body, "pulse"),
                        .spo2 = measure(body, "spo2"),
                        .systolic_bp = measure(body, "systolic_bp"),
                        .diastolic_bp = measure(body, "diastolic_bp"),
                        .respiratory_rate = measure(body, "respiratory_rate"),
                        .blood_glucose = measure(body, "blood_glucose"),
                        .gcs_score = measure(body, "gcs_score"),
                        .notes = text_of(body, "notes", kSectionChars),
                        .author_first_name = {},
                        .author_last_name = {},
                        .recorded_at = clock::now_iso()};
    auto& connection = m_database.connection();
    db::Transaction tx(connection);
    // The stay is kept, not just checked, because the trend belongs to the patient and needs
    // admission.patient_id.
    const auto admission = require_active(connection, user, admission_id);
    // The readable figures join the patient's vitals trend beside the clinic's.
    record_ward_vitals(connection, user.facility_id, admission_id, admission.patient_id, vitals,
                       user.id);
    audit::record(connection, user,
                  {.action = "ipd.vitals.add",
                   .entity_type = "admission",
                   .entity_id = admission_id,
                   .details = {{"vitals_id", vitals.id}}});
    tx.commit();
    return vitals.id;
}

// Validates the order by type, then lets LAB and MEDICATION orders do their linked work before the
// row is stored. DIET, NURSING and OTHER go straight from validation to the insert.
std::string RoundService::add_order(const AuthUser& user, const std::string& admission_id,
                                    const db::Json& body) {
    // Not const, because the steps below still settle item_id, item_name and lab_order_id.
    BedsideOrder order{
        .id = ids::new_id(),
        .order_type = one_of(body, "order_type", "MEDICATION",
                             {"MEDICATION", "DIET", "NURSING", "LAB", "OTHER"}),
        .priority = one_of(body, "priority", "ROUTINE", {"ROUTINE", "URGENT", "STAT"}),
        .item_id = optional_field(body, "item_id", 64),
        .item_name = optional_field(body, "item_name", 300),
        .description = text_of(body, "description", kSectionChars),
        .scheduled_at = optional_field(body, "scheduled_at", 40),
        .status = "PENDING",
        .lab_order_id = std::nullopt,
        .order_first = {},
        .order_last = {},
        .created_at = clock::now_iso(),
        .completed_at = std::nullopt};
    // Compiled once and matched against the whole text. "2026-03-01T03:30Z" passes, as do seconds
    // with up to three decimals; a value ending in "+05:30" is refused, because the final Z is
    // required.
    static const std::regex kInstant(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(:\d{2}(\.\d{1,3})?)?Z)");
    if (order.scheduled_at && !std::regex_match(*order.scheduled_at, kInstant)) {
        throw BadRequest(
            "Field 'scheduled_at' must be an instant in UTC such as "
            "2026-03-01T03:30:00Z");
    }
    if (order.order_type == "LAB") {
        // A lab order cannot be placed by name or description: the laboratory needs the id of a
        // test, and its form is checked before it is used.
        if (!order.item_id) throw BadRequest("Choose the lab test to order");
        if (!ids::is_valid_id(*order.item_id)) throw BadRequest("Unknown lab test");
    } else {
        // Only drugs and lab tests are referred to by id, so an id sent with a diet, nursing or
        // other order is dropped rather than stored.
        if (order.order_type != "MEDICATION") order.item_id.reset();
        // Applies to medication too: an item_id alone is not enough, so the order always has words
        // that staff can read.
        if (!order.item_name && order.description.empty()) {
            throw BadRequest("Name the item or describe the order");
        }
    }

    auto& connection = m_database.connection();
    // Covers the lab order as well as the bedside order, so neither is committed without the
    // other.
    db::Transaction tx(connection);
    const auto admission = require_active(connection, user, admission_id);
    if (order.order_type == "LAB") {
        // The laboratory works the order: it is accessioned, resulted and signed off there.
        const auto placed =
            lab::place_order(connection, user,
                             lab::OrderRequest{.patient_id = admission.patient_id,
                                               .visit_id = std::nullopt,
                                               .source = "WARD",
                                               .priority = order.priority,
                                               .diagnosis = admission.provisional_diagnosis,
                                               .clinical_notes = order.description,
                                               .test_ids = {*order.item_id}});
        // Only one test is requested, so a missing order id means that nothing was placed;
        // stopping here avoids a bedside order that no lab result could ever complete.
        if (!placed.order_id) throw Conflict("This test is already on order for the patient");
        // This link is what complete_signed_lab_orders later searches by.
        order.lab_order_id = placed.order_id;
        // The laboratory's own name replaces whatever the client sent; if none is found, the
        // client's text remains.
        if (auto name = RoundRepository(connection).lab_test_name(*order.item_id)) {
            order.item_name = std::move(name);
        }
    }
    if (order.order_type == "MEDICATION") {
        // The drug (by `item_id`, else by its exact name) is checked against the patient.
        order.item_id =
            drug_safety::ward_order_drug(connection, user, order.item_id, order.item_name);
        // The lookup above may leave no id, for example when the order is free text; the check
        // needs a drug id, so such an order is stored by its words.
        if (order.item_id) {
            // The result is not used, so a refusal can reach this method only as an exception,
            // which keeps the order from being inserted. The order's id already exists at this
            // point and ties the check to the row stored below.
            drug_safety::enforce(connection, user,
                                 {.patient_id = admission.patient_id,
                                  .drug_ids = {*order.item_id},
                                  .context = drug_safety::Context::WardOrder},
                                 drug_safety::read_override(body), "bedside_order", order.id);
        }
    }
    RoundRepository(connection).insert_order(admission_id, order, user.id);
    // lab_order_id is written as an explicit null for orders without one, so the entry has the
    // same keys for every order type.
    audit::record(connection, user,
                  {.action = "ipd.order.create",
                   .entity_type = "admission",
                   .entity_id = admission_id,
                   .details = {{"order_id", order.id},
                               {"order_type", order.order_type},
                               {"priority", order.priority},
                               {"lab_order_id", order.lab_order_id ? db::Json(*order.lab_order_id)
                                                                   : db::Json(nullptr)}}});
    tx.commit();
    return order.id;
}

// Completes an order by hand. The order is looked up within the stay first, because the update
// itself goes by order id alone.
void RoundService::complete_order(const AuthUser& user, const std::string& admission_id,
                                  const std::string& order_id) {
    auto& connection = m_database.connection();
    db::Transaction tx(connection);
    require_active(connection, user, admission_id);
    RoundRepository orders(connection);
    const auto order = orders.order(admission_id, order_id);
    if (!order) throw NotFound("Order not found");
    // Tested before the status, so a lab order gets this answer whether it is pending or done.
    if (order->order_type == "LAB") {
        throw Conflict("Lab orders are completed by the laboratory when the report is signed off");
    }
    // Relies on the update's result instead of the status read above, so a repeated request is
    // refused and adds no second audit entry.
    if (!orders.complete(order_id, user.id, clock::now_iso())) {
        throw Conflict("This order is already completed");
    }
    audit::record(connection, user,
                  {.action = "ipd.order.complete",
                   .entity_type = "admission",
                   .entity_id = admission_id,
                   .details = {{"order_id", order_id}}});
    tx.commit();
}

// Closes the bedside orders behind a lab order once none of its tests is open; until then the list
// is empty and nothing happens. It neither opens nor commits a transaction, so the caller decides
// what these changes are committed with. The stay's status is not consulted, so a report signed
// after discharge still closes its order.
void complete_signed_lab_orders(db::Connection& connection, const AuthUser& user,
                                const std::string& lab_order_id) {
    RoundRepository orders(connection);
    // Taken once so that all orders closed by the same sign-off share one completion time.
    const std::string now = clock::now_iso();
    for (const auto& id : orders.lab_orders_done(lab_order_id)) {
        orders.complete(id, user.id, now);
        // Filed under the bedside order, not the admission as in complete_order, because only the
        // order's id is known here; "by" marks the sign-off as the cause.
        audit::record(connection, user,
                      {.action = "ipd.order.complete",
                       .entity_type = "bedside_order",
                       .entity_id = id,
                       .details = {{"lab_order_id", lab_order_id}, {"by", "lab.signoff"}}});
    }
}

std::string RoundService::diagnostic_summary_html(const AuthUser& user,
                                                  const std::string& admission_id) {
    // The namespace is needed: inside the class the plain name would find this method and hide the
    // free function that builds the page.
    return ward_rounds::diagnostic_summary_html(m_database.connection(), user, admission_id);
}

}  // namespace velkor::ward_rounds
