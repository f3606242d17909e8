#include "lab_orders/order_repository.hpp"

#include <cstdio>
#include <iterator>

#include "db/counters.hpp"
#include "db/json_text.hpp"
#include "shared/ids.hpp"

namespace velkor::lab {

bool OrderRepository::patient_exists(const std::string& facility_id,
                                     const std::string& patient_id) {
    return m_db
        .query_one("SELECT 1 AS found FROM patients WHERE facility_id = ? AND id = ?",
                   {facility_id, patient_id})
        .has_value();
}

std::optional<db::Json> OrderRepository::visit(const std::string& facility_id,
                                               const std::string& visit_id) {
    return m_db.query_one(
        "SELECT patient_id, visit_status FROM opd_visits WHERE facility_id = ? AND id = ?",
        {facility_id, visit_id});
}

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

void OrderRepository::insert_order_test(const std::string& order_id, const std::string& test_id) {
    m_db.run(
        "INSERT INTO lab_order_tests (id, order_id, test_id, status) VALUES (?, ?, ?, 'ORDERED')",
        {ids::new_id(), order_id, test_id});
}

void OrderRepository::write_pending(std::string& out, const std::string& facility_id,
                                    const std::optional<Page>& page) {
    // One row per waiting test, an order's rows together; the columns in the order nlohmann-json
    // sorts an order's members (0-8, then its `tests`) and a test's (9-11), so that the answer is
    // the one a JSON object per order gave.
    static constexpr const char* kOrderKeys[] = {"clinical_notes", "created_at", "diagnosis",
                                                 "first_name",     "last_name",  "mrn",
                                                 "order_id",       "patient_id", "priority"};
    static constexpr const char* kTestKeys[] = {"sample_type", "test_id", "test_name"};
    constexpr int kOrderId = 6;
    constexpr const char* kWaiting =
        " FROM lab_orders o WHERE o.facility_id = ? AND o.cancelled_at IS NULL AND EXISTS"
        " (SELECT 1 FROM lab_order_tests w WHERE w.order_id = o.id AND w.status = 'ORDERED')";
    constexpr const char* kOrder =
        "CASE o.priority WHEN 'STAT' THEN 0 ELSE 1 END, o.created_at, o.id";
    std::string sql =
        "SELECT o.clinical_notes, o.created_at, o.diagnosis, p.first_name, p.last_name, p.mrn,"
        " o.id, o.patient_id, o.priority, c.sample_type, t.test_id, c.test_name"
        " FROM lab_order_tests t JOIN lab_orders o ON o.id = t.order_id"
        " JOIN patients p ON p.id = o.patient_id JOIN lab_tests c ON c.id = t.test_id"
        " WHERE o.facility_id = ? AND t.status = 'ORDERED' AND o.cancelled_at IS NULL";
    db::Params params{facility_id};
    if (page) {
        // The page is one of orders, not of tests: the orders are picked first.
        sql += std::string(" AND o.id IN (SELECT o.id") + kWaiting + " ORDER BY " + kOrder +
               " LIMIT ? OFFSET ?)";
        params.insert(params.end(), {facility_id, static_cast<std::int64_t>(page->limit),
                                     static_cast<std::int64_t>(page->offset)});
    }
    sql += std::string(" ORDER BY ") + kOrder + ", c.sample_type, c.test_name";
    db::JsonText json(out);
    out.push_back('[');
    std::string order_id;
    m_db.each_row(sql, params, [&](const db::RowView& row) {
        if (order_id.empty() || row.text(kOrderId) != order_id) {
            out.append(order_id.empty() ? "{" : "]},{");
            order_id = row.text(kOrderId);
            for (int column = 0; column < static_cast<int>(std::size(kOrderKeys)); ++column) {
                json.key(kOrderKeys[column], column == 0);
                json.column(row, column);
            }
            json.key("tests");
            out.append("[{");
        } else {
            out.append(",{");
        }
        for (int k = 0; k < static_cast<int>(std::size(kTestKeys)); ++k) {
            json.key(kTestKeys[k], k == 0);
            json.column(row, static_cast<int>(std::size(kOrderKeys)) + k);
        }
        out.push_back('}');
        return true;
    });
    out.append(order_id.empty() ? "]" : "]}]");
}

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

void OrderRepository::attach_tests(const std::string& sample_id,
                                   const std::vector<std::string>& order_test_ids) {
    for (const auto& id : order_test_ids) {
        m_db.run(
            "UPDATE lab_order_tests SET sample_id = ?, status = 'COLLECTED' WHERE id = ? AND"
            " status = 'ORDERED'",
            {sample_id, id});
    }
}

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
        const std::string status = sample_status == "COMPLETED" ? "COMPLETED"
                                   : cancelled                  ? "CANCELLED"
                                   : sampled                    ? "IN_PROGRESS"
                                                                : "ORDERED";
        lines.push_back({row.at("order_id"), row.at("created_at"), row.at("test_name"),
                         sample_status, status,
                         sampled ? row.at("sample_id").get<std::string>() : std::string()});
    }
    return lines;
}

}  // namespace velkor::lab
