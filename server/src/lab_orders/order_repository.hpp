#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "db/database.hpp"
#include "db/record.hpp"
#include "shared/pagination.hpp"

namespace velkor::lab {

// An order with tests still waiting for a sample, as the accession desk lists it; its waiting
// tests are answered under `tests`.
struct PendingOrder {
    std::string order_id;
    std::string patient_id;
    std::string first_name;
    std::string last_name;
    std::string mrn;
    std::string priority;
    std::string created_at;
    std::string diagnosis;
    std::string clinical_notes;

    static constexpr auto fields() {
        return std::tuple{
            db::field("o.id", "order_id", &PendingOrder::order_id),
            db::field("o.patient_id", "patient_id", &PendingOrder::patient_id),
            db::field("p.first_name", "first_name", &PendingOrder::first_name),
            db::field("p.last_name", "last_name", &PendingOrder::last_name),
            db::field("p.mrn", "mrn", &PendingOrder::mrn),
            db::field("o.priority", "priority", &PendingOrder::priority),
            db::field("o.created_at", "created_at", &PendingOrder::created_at),
            db::field("o.diagnosis", "diagnosis", &PendingOrder::diagnosis),
            db::field("o.clinical_notes", "clinical_notes", &PendingOrder::clinical_notes)};
    }
};

// A test of a pending order still waiting for a sample.
struct PendingTest {
    std::string test_id;
    std::string test_name;
    std::string sample_type;

    static constexpr auto fields() {
        return std::tuple{db::field("t.test_id", "test_id", &PendingTest::test_id),
                          db::field("c.test_name", "test_name", &PendingTest::test_name),
                          db::field("c.sample_type", "sample_type", &PendingTest::sample_type)};
    }
};

// One ordered test of a patient, as the in-patient census lists it.
struct PatientOrderLine {
    std::string order_id;
    std::string created_at;
    std::string panel_name;
    std::string sample_status;
    std::string status;
    std::string sample_id;
};

struct NewOrder {
    std::string id;
    std::string facility_id;
    std::string patient_id;
    std::optional<std::string> visit_id;
    std::string source;  // DESK, WARD or WALKIN
    std::string priority;
    std::string diagnosis;
    std::string clinical_notes;
    std::string ordered_by;
    std::string created_at;
};

// SQL of lab orders, their tests and accession.
class OrderRepository final {
  public:
    explicit OrderRepository(db::Connection& connection) : m_db(connection) {}

    bool patient_exists(const std::string& facility_id, const std::string& patient_id);
    // The visit's patient and status, when the visit is the facility's.
    std::optional<db::Json> visit(const std::string& facility_id, const std::string& visit_id);
    // Catalogue test ids already on an order of the visit.
    std::vector<std::string> visit_test_ids(const std::string& visit_id);
    bool test_exists(const std::string& facility_id, const std::string& test_id);
    void insert_order(const NewOrder& order);
    void insert_order_test(const std::string& order_id, const std::string& test_id);

    // Appends the orders with tests waiting for a sample as a JSON array, STAT first, then
    // oldest first, each with those tests: every one, or the page of orders asked for.
    void write_pending(std::string& out, const std::string& facility_id,
                       const std::optional<Page>& page);
    std::optional<db::Json> order(const std::string& facility_id, const std::string& order_id);
    // The sample already made for the order and sample type, if any.
    std::optional<db::Json> sample_of(const std::string& order_id, const std::string& sample_type);
    // Ids of the order's tests of that sample type still waiting for a sample.
    std::vector<std::string> waiting_tests(const std::string& order_id,
                                           const std::string& sample_type);
    std::string next_barcode(const std::string& facility_id);
    void insert_sample(const std::string& id, const std::string& facility_id,
                       const std::string& order_id, const std::string& sample_type,
                       const std::string& barcode, const std::string& user_id,
                       const std::string& now);
    void attach_tests(const std::string& sample_id, const std::vector<std::string>& order_test_ids);

    std::vector<PatientOrderLine> patient_lines(const std::string& facility_id,
                                                const std::string& patient_id);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::lab
