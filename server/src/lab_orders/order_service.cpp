/*
 * Holds the rules for placing, cancelling and accessioning lab orders. OrderService::create turns
 * a request body into an OrderRequest and passes it to place_order, which checks it and writes the
 * order with its tests; accession later gives the waiting tests of one sample type a sample and a
 * barcode. place_order and cancel_order run in a transaction the caller holds and commits, while
 * create and accession open and commit their own. In place_order and accession the checks that
 * throw HTTP errors come before the first write.
 */
#include "lab_orders/order_service.hpp"

#include <algorithm>

#include "audit/audit_log.hpp"
#include "lab_catalog/lab_terms.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"
#include "shared/json_io.hpp"

namespace velkor::lab {

namespace {

// Compared with the ids as requested, before duplicates and tests already on order are taken out.
constexpr std::size_t kMaxTestsPerOrder = 100;

// Trims before measuring, so surrounding blanks do not count towards the limit; a missing field
// gives an empty text.
std::string short_text(const db::Json& body, const char* key, std::size_t max_chars) {
    const std::string value = trimmed(optional_text(body, key).value_or(""));
    if (utf8_length(value) > max_chars) {
        throw BadRequest(std::string(key) + " is longer than " + std::to_string(max_chars) +
                         " characters");
    }
    return value;
}

}  // namespace

// Priority, source and the text lengths are not checked here: create does that for priority and
// the texts of a desk order, and another caller must bring values fit to store.
PlacedOrder place_order(db::Connection& connection, const AuthUser& user,
                        const OrderRequest& request) {
    OrderRepository orders(connection);
    // The id's form is tested first, so a malformed one is refused without a query.
    if (!ids::is_valid_id(request.patient_id) ||
        !orders.patient_exists(user.facility_id, request.patient_id)) {
        throw BadRequest("Patient not found");
    }
    if (request.visit_id) {
        const auto visit = ids::is_valid_id(*request.visit_id)
                               ? orders.visit(user.facility_id, *request.visit_id)
                               : std::nullopt;
        // Another patient's visit gets the same answer as an unknown one.
        if (!visit || visit->at("patient_id") != request.patient_id) {
            throw BadRequest("Visit not found for this patient");
        }
        if (visit->at("visit_status") == "CANCELLED") {
            throw Conflict("A cancelled visit takes no orders");
        }
    }
    if (request.test_ids.empty()) throw BadRequest("Pick at least one test");
    if (request.test_ids.size() > kMaxTestsPerOrder)
        throw BadRequest("Too many tests in one order");

    // Without a visit this stays empty, so nothing is skipped and the tests are ordered even if
    // the patient has them on another order.
    std::vector<std::string> on_order;
    if (request.visit_id) on_order = orders.visit_test_ids(*request.visit_id);
    PlacedOrder placed;
    std::vector<std::string> to_order;
    for (const auto& test_id : request.test_ids) {
        if (!ids::is_valid_id(test_id) || !orders.test_exists(user.facility_id, test_id)) {
            throw BadRequest("Unknown test: " + test_id);
        }
        // With A on order for the visit, a request for A, B, B skips A and orders B once. The
        // second B is dropped silently, as it is neither on an earlier order nor new.
        if (std::find(on_order.begin(), on_order.end(), test_id) != on_order.end()) {
            placed.skipped.push_back(test_id);
        } else if (std::find(to_order.begin(), to_order.end(), test_id) == to_order.end()) {
            to_order.push_back(test_id);
        }
    }
    // Nothing is left to order: no order row and no audit entry are written, and order_id stays
    // empty to tell the caller so.
    if (to_order.empty()) return placed;

    NewOrder order{ids::new_id(),  user.facility_id, request.patient_id, request.visit_id,
                   request.source, request.priority, request.diagnosis,  request.clinical_notes,
                   user.id,        clock::now_iso()};
    // The order row goes in before its tests, which refer to it by order_id.
    orders.insert_order(order);
    for (const auto& test_id : to_order) orders.insert_order_test(order.id, test_id);
    // Uses the caller's connection, so the entry belongs to the same transaction as the order.
    audit::record(connection, user,
                  {.action = "lab.order.create",
                   .entity_type = "lab_order",
                   .entity_id = order.id,
                   .details = {{"patient_id", request.patient_id},
                               {"visit_id", request.visit_id ? Json(*request.visit_id) : Json()},
                               {"source", request.source},
                               {"test_ids", to_order},
                               {"skipped", placed.skipped}}});
    placed.order_id = order.id;
    return placed;
}

PlacedOrder OrderService::create(const AuthUser& user, const db::Json& body) {
    OrderRequest request;
    request.patient_id = required_text(body, "patientId");
    request.visit_id = optional_text(body, "visitId");
    // An empty visitId counts as no visit; otherwise it would fail the id check in place_order.
    if (request.visit_id && request.visit_id->empty()) request.visit_id.reset();
    const auto tests = body.find("testIds");
    if (tests == body.end() || !tests->is_array()) throw BadRequest("testIds must be a list");
    for (const auto& id : *tests) {
        if (!id.is_string()) throw BadRequest("testIds must hold test ids");
        request.test_ids.push_back(id.get<std::string>());
    }
    // Priority is optional: a missing one is kept as an empty text and sorts with the orders that
    // are not STAT.
    request.priority = optional_text(body, "priority").value_or("");
    if (!request.priority.empty() && request.priority != "ROUTINE" &&
        request.priority != "URGENT" && request.priority != "STAT") {
        throw BadRequest("priority must be ROUTINE, URGENT or STAT");
    }
    request.diagnosis = short_text(body, "diagnosis", 500);
    request.clinical_notes = short_text(body, "clinicalNotes", 2000);

    auto& connection = m_database.connection();
    // Opened after the body has been read, so a malformed request fails without starting a
    // transaction.
    db::Transaction tx(connection);
    PlacedOrder placed = place_order(connection, user, request);
    tx.commit();
    return placed;
}

std::vector<std::string> OrderService::visit_test_ids(const AuthUser& user,
                                                      const std::string& visit_id) {
    // The visit is looked up under the user's facility first, because the query for its tests
    // filters by visit alone.
    OrderRepository orders(m_database.connection());
    if (!ids::is_valid_id(visit_id) || !orders.visit(user.facility_id, visit_id)) {
        throw NotFound("Visit not found");
    }
    return orders.visit_test_ids(visit_id);
}

std::vector<PatientOrderLine> OrderService::patient_lines(const AuthUser& user,
                                                          const std::string& patient_id) {
    OrderRepository orders(m_database.connection());
    if (!ids::is_valid_id(patient_id) || !orders.patient_exists(user.facility_id, patient_id)) {
        throw NotFound("Patient not found");
    }
    return orders.patient_lines(user.facility_id, patient_id);
}

std::string OrderService::pending_json(const AuthUser& user, const std::optional<Page>& page) {
    std::string out;
    // Reserves room by the size of the last list, whichever facility or page it was for; a wrong
    // guess costs memory or a reallocation, not correctness.
    out.reserve(s_pending_size.load(std::memory_order_relaxed));
    OrderRepository(m_database.connection()).write_pending(out, user.facility_id, page);
    // Adds an eighth for growth: a list of 80,000 bytes makes the next call reserve 90,000.
    // Relaxed order is enough, since no other data depends on this number.
    s_pending_size.store(out.size() + out.size() / 8, std::memory_order_relaxed);
    return out;
}

bool cancel_order(db::Connection& connection, const AuthUser& user, const std::string& order_id) {
    // The test for cancelled_at and the write are one statement, so a second call changes no row
    // and leaves the first time in place. An unknown order or one of another facility also gives
    // false. The order's tests keep their status; readers go by cancelled_at.
    if (connection.run("UPDATE lab_orders SET cancelled_at = ? WHERE facility_id = ? AND id = ?"
                       " AND cancelled_at IS NULL",
                       {clock::now_iso(), user.facility_id, order_id}) != 1) {
        return false;
    }
    audit::record(connection, user,
                  {.action = "lab.order.cancel",
                   .entity_type = "lab_order",
                   .entity_id = order_id,
                   .details = {{"reason", "sale refunded"}}});
    return true;
}

// Handles one sample type per call: an order with Serum and Urine tests needs two calls and gets
// two barcodes.
OrderService::Accessioned OrderService::accession(const AuthUser& user, const std::string& order_id,
                                                  const db::Json& body) {
    const std::string sample_type = required_text(body, "sampleType");
    if (!is_one_of(kSampleTypes, sample_type)) throw BadRequest("Unknown sample type");
    auto& connection = m_database.connection();
    OrderRepository orders(connection);
    // Opened before the reads, so the cancellation check, the search for an existing sample and
    // the inserts belong to one transaction.
    db::Transaction tx(connection);
    const auto order =
        ids::is_valid_id(order_id) ? orders.order(user.facility_id, order_id) : std::nullopt;
    if (!order) throw NotFound("Order not found");
    if (order->at("cancelled_at").is_string()) {
        throw Conflict("This order was cancelled: its sale was refunded");
    }
    // One sample per order and sample type: a repeat (a second click, another screen) gets the
    // barcode already printed rather than a second tube.
    if (const auto existing = orders.sample_of(order_id, sample_type)) {
        // Leaves without a commit because nothing has been written on this path.
        return {existing->at("id"), existing->at("barcode"), true};
    }
    const auto waiting = orders.waiting_tests(order_id, sample_type);
    // Thrown before next_barcode is called, so a refused request draws no number from the counter.
    if (waiting.empty()) throw BadRequest("This order has no " + sample_type + " tests to collect");
    Accessioned made{ids::new_id(), orders.next_barcode(user.facility_id), false};
    // The sample row comes first because attach_tests stores its id in the tests.
    orders.insert_sample(made.sample_id, user.facility_id, order_id, sample_type, made.barcode,
                         user.id, clock::now_iso());
    orders.attach_tests(made.sample_id, waiting);
    audit::record(connection, user,
                  {.action = "lab.sample.accession",
                   .entity_type = "lab_sample",
                   .entity_id = made.sample_id,
                   .details = {{"order_id", order_id},
                               {"sample_type", sample_type},
                               {"barcode", made.barcode},
                               {"tests", waiting.size()}}});
    tx.commit();
    return made;
}

}  // namespace velkor::lab
