/*
 * Runs the SQL for placing lab orders, collecting their samples and listing them, on a connection
 * the caller owns. The writing methods open no transaction, so a caller that writes several rows
 * must hold one. A test enters an order as ORDERED without a sample; attach_tests links it to a
 * sample and makes it COLLECTED, which takes it out of waiting_tests and the pending list.
 * visit_test_ids, sample_of and waiting_tests do not filter by facility, so their callers check
 * the visit or order first.
 */
#include "lab_orders/order_repository.hpp"

#include <cstdio>
#include <unordered_map>

#include "db/counters.hpp"
#include "shared/ids.hpp"

namespace velkor::lab {

bool OrderRepository::patient_exists(const std::string& facility_id,
                                     const std::string& patient_id) {
    return m_db
        .query_one("SELECT 1 AS found FROM patients WHERE facility_id = ? AND id = ?",
                   {facility_id, patient_id})
        .has_value();
}

// Returns the patient too, so that place_order can refuse a visit that belongs to somebody else.
std::optional<db::Json> OrderRepository::visit(const std::string& facility_id,
                                               const std::string& visit_id) {
    return m_db.query_one(
        "SELECT patient_id, visit_status FROM opd_visits WHERE facility_id = ? AND id = ?",
        {facility_id, visit_id});
}

// Gives catalogue ids (test_id), not ids of lab_order_tests rows; DISTINCT yields one entry for a
// test that is on two orders of the visit.
std::vector<std::string> OrderRepository::visit_test_ids(const std::string& visit_id) {
    std::vector<std::string> ids;
    for (const auto& row :
         m_db.query("SELECT DISTINCT t.test_id FROM lab_order_tests t JOIN lab_orders o ON o.id ="
                    " t.order_id WHERE o.visit_id = ? ORDER BY t.test_id",
                    {visit_id})) {
        ids.push_back(row.at("test_id"));
    }
    return ids;
}

bool OrderRepository::test_exists(const std::string& facility_id, const std::string& test_id) {
    return m_db
        .query_one("SELECT 1 AS found FROM lab_tests WHERE facility_id = ? AND id = ?",
                   {facility_id, test_id})
        .has_value();
}

void OrderRepository::insert_order(const NewOrder& order) {
    m_db.run(
        "INSERT INTO lab_orders (id, facility_id, patient_id, visit_id, source, priority,"
        " diagnosis, clinical_notes, ordered_by, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {order.id, order.facility_id, order.patient_id, db::text_or_null(order.visit_id),
         order.source, order.priority, order.diagnosis, order.clinical_notes, order.ordered_by,
         order.created_at});
}

// The row gets an id of its own: this is the id waiting_tests returns and attach_tests expects,
// while test_id points to the catalogue.
void OrderRepository::insert_order_test(const std::string& order_id, const std::string& test_id) {
    m_db.run(
        "INSERT INTO lab_order_tests (id, order_id, test_id, status) VALUES (?, ?, ?, 'ORDERED')",
        {ids::new_id(), order_id, test_id});
}

// Runs two queries over the same set of orders: the first gathers each order's waiting tests as
// JSON text in a map, the second writes the orders and puts that text into each. This avoids a
// query per order.
void OrderRepository::write_pending(std::string& out, const std::string& facility_id,
                                    const std::optional<Page>& page) {
    // STAT ranks 0 and anything else 1, so URGENT and ROUTINE share one group sorted by age. The
    // id breaks ties between equal times, which keeps page borders steady.
    constexpr const char* kOrderBy =
        " ORDER BY CASE o.priority WHEN 'STAT' THEN 0 ELSE 1 END, o.created_at, o.id";
    // Starts at FROM because it is used twice: after the order columns, and inside the IN (SELECT
    // o.id ...) of the tests query. Both uses bind the same params.
    std::string orders =
        " FROM lab_orders o JOIN patients p ON p.id = o.patient_id"
        " WHERE o.facility_id = ? AND o.cancelled_at IS NULL AND EXISTS"
        " (SELECT 1 FROM lab_order_tests t WHERE t.order_id = o.id"
        " AND t.status = 'ORDERED')";
    db::Params params{facility_id};
    // The page is cut in a subquery of order ids, so both queries see the same orders and the
    // limit counts orders, not tests. With limit 50 and offset 100 both work on the 101st to 150th
    // order. The subquery repeats the conditions because the cut must be made among pending
    // orders.
    if (page) {
        orders +=
            " AND o.id IN (SELECT o.id FROM lab_orders o WHERE o.facility_id = ?"
            " AND o.cancelled_at IS NULL AND EXISTS (SELECT 1 FROM lab_order_tests t"
            " WHERE t.order_id = o.id AND t.status = 'ORDERED')" +
            std::string(kOrderBy) + " LIMIT ? OFFSET ?)";
        // Parameters bind by position: facility, facility again for the subquery, limit, offset.
        params.insert(params.end(), {facility_id, static_cast<std::int64_t>(page->limit),
                                     static_cast<std::int64_t>(page->offset)});
    }
    // The waiting tests of those orders first, each order's written apart (its id selected
    // after the test's columns); then the orders, each closed by its tests. Both in one snapshot.
    const db::ReadTransaction snapshot(m_db);
    // Order id to its tests as comma-separated JSON objects, without the enclosing brackets.
    std::unordered_map<std::string, std::string> tests;
    m_db.each_row(
        "SELECT " + db::columns<PendingTest>() +
            ", t.order_id FROM lab_order_tests t JOIN lab_tests c ON c.id = t.test_id"
            " WHERE t.status = 'ORDERED' AND t.order_id IN (SELECT o.id" +
            orders + ") ORDER BY c.sample_type, c.test_name",
        params, [&](const db::RowView& row) {
            // PendingTest has three fields in columns 0 to 2, so its tuple size, 3, is the index
            // of t.order_id. A field added to PendingTest moves the index along, as long as
            // order_id stays right behind those columns.
            std::string& text =
                tests[std::string(row.text(std::tuple_size_v<decltype(PendingTest::fields())>))];
            db::JsonText json(text);
            // An empty text means this is the order's first test, which takes no comma before it.
            json.raw(text.empty() ? "" : ",");
            db::write_row<PendingTest>(json, row);
            return true;
        });
    db::JsonText json(out);
    out.push_back('[');
    bool first = true;
    // The sort is repeated here because the order inside an IN subquery does not carry over to the
    // outer rows.
    m_db.each_row("SELECT " + db::columns<PendingOrder>() + orders + kOrderBy, params,
                  [&](const db::RowView& row) {
                      json.raw(first ? "" : ",");
                      first = false;
                      // `tests` sorts after every other member: the object is reopened for it.
                      db::write_row<PendingOrder>(json, row);
                      // Drops the closing brace that write_row has just written; the "]}" below
                      // closes the list and then the object.
                      out.pop_back();
                      json.key("tests");
                      out.push_back('[');
                      // Column 0 is the order id, so order_id must remain the first entry of
                      // PendingOrder::fields().
                      out.append(tests[std::string(row.text(0))]);
                      out.append("]}");
                      return true;
                  });
    out.push_back(']');
}

// Cancelled orders are returned as well, with cancelled_at set, so that accession can tell them
// from unknown ones.
std::optional<db::Json> OrderRepository::order(const std::string& facility_id,
                                               const std::string& order_id) {
    return m_db.query_one(
        "SELECT id, patient_id, visit_id, cancelled_at FROM lab_orders"
        " WHERE facility_id = ? AND id = ?",
        {facility_id, order_id});
}

std::optional<db::Json> OrderRepository::sample_of(const std::string& order_id,
                                                   const std::string& sample_type) {
    return m_db.query_one(
        "SELECT id, barcode FROM lab_samples WHERE order_id = ? AND sample_type = ?",
        {order_id, sample_type});
}

std::vector<std::string> OrderRepository::waiting_tests(const std::string& order_id,
                                                        const std::string& sample_type) {
    std::vector<std::string> ids;
    for (const auto& row :
         m_db.query("SELECT t.id FROM lab_order_tests t JOIN lab_tests c ON c.id = t.test_id"
                    " WHERE t.order_id = ? AND c.sample_type = ? AND t.status = 'ORDERED'",
                    {order_id, sample_type})) {
        ids.push_back(row.at("id"));
    }
    return ids;
}

// Each facility counts by itself, so two facilities can hold the same barcode. The number is
// padded to at least seven digits: 42 gives LAB0000042, while 12345678 keeps all eight digits.
std::string OrderRepository::next_barcode(const std::string& facility_id) {
    const auto number = db::next_counter(m_db, "lab_barcode:" + facility_id);
    char text[32];
    std::snprintf(text, sizeof text, "LAB%07lld", static_cast<long long>(number));
    return text;
}

void OrderRepository::insert_sample(const std::string& id, const std::string& facility_id,
                                    const std::string& order_id, const std::string& sample_type,
                                    const std::string& barcode, const std::string& user_id,
                                    const std::string& now) {
    m_db.run(
        "INSERT INTO lab_samples (id, facility_id, order_id, sample_type, barcode, sample_status,"
        " collected_at, collected_by) VALUES (?, ?, ?, ?, ?, 'COLLECTED', ?, ?)",
        {id, facility_id, order_id, sample_type, barcode, now, user_id});
}

// The status condition leaves a test alone that has been collected already, so it keeps its first
// sample.
void OrderRepository::attach_tests(const std::string& sample_id,
                                   const std::vector<std::string>& order_test_ids) {
    for (const auto& id : order_test_ids) {
        m_db.run(
            "UPDATE lab_order_tests SET sample_id = ?, status = 'COLLECTED' WHERE id = ? AND"
            " status = 'ORDERED'",
            {sample_id, id});
    }
}

// One line per ordered test, newest order first. The LEFT JOIN keeps tests without a sample, whose
// sample columns then come back null.
std::vector<PatientOrderLine> OrderRepository::patient_lines(const std::string& facility_id,
                                                             const std::string& patient_id) {
    std::vector<PatientOrderLine> lines;
    for (const auto& row : m_db.query(
             "SELECT o.id AS order_id, o.created_at, c.test_name, t.status AS test_status,"
             " s.id AS sample_id, s.sample_status, o.cancelled_at FROM lab_order_tests t"
             " JOIN lab_orders o ON"
             " o.id = t.order_id JOIN lab_tests c ON c.id = t.test_id LEFT JOIN lab_samples s ON"
             " s.id = t.sample_id WHERE o.facility_id = ? AND o.patient_id = ?"
             " ORDER BY o.created_at DESC, c.test_name",
             {facility_id, patient_id})) {
        const bool sampled = row.at("sample_id").is_string();
        const std::string sample_status =
            sampled ? row.at("sample_status").get<std::string>() : std::string("PENDING");
        // The line is finished when its sample's report is signed off; in progress from accession.
        // A cancelled order's lines are cancelled unless their report was already signed off.
        const bool cancelled = row.at("cancelled_at").is_string();
        // The order of the cases matters. A COMPLETED sample wins even on a cancelled order; a
        // COLLECTED sample gives CANCELLED on a cancelled order and IN_PROGRESS on a live one;
        // without a sample a live order's line is ORDERED.
        const std::string status = sample_status == "COMPLETED" ? "COMPLETED"
                                   : cancelled                  ? "CANCELLED"
                                   : sampled                    ? "IN_PROGRESS"
                                                                : "ORDERED";
        // Filled by position, so this must follow the member order of PatientOrderLine; the test
        // name goes into panel_name, and a missing sample gives an empty sample_id.
        lines.push_back({row.at("order_id"), row.at("created_at"), row.at("test_name"),
                         sample_status, status,
                         sampled ? row.at("sample_id").get<std::string>() : std::string()});
    }
    return lines;
}

}  // namespace velkor::lab
