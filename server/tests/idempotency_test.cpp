// Idempotency-Key on every create: a repeat answers the first answer and creates nothing, the
// same key with another request is refused, parallel repeats make one record.
#include <functional>
#include <future>
#include <vector>

#include "support/billing_fixture.hpp"

namespace velkor::testing {
namespace {

// Sends create requests under an Idempotency-Key and checks that a repeat is answered from the
// first result, while a changed body under the same key is refused. A table holds one preparing
// function per route; each makes the records its route needs and returns a request with two
// bodies. The first test runs through that table, filling in a default token and sending the
// bodies in a fixed order: original, repeat, changed. The second races one invoice request from
// twenty threads, then checks how keys relate to users, to failed requests and to malformed key
// text.
struct Call {
    std::string method;
    std::string path;
    Json body;
    Json other_body;  // the same create with something changed
    // Left empty by a preparing function to mean the reception desk; the table test fills it in
    // before sending.
    std::string token;
};

// Declared ahead because CreateCase mentions the class and the class in turn uses CreateCase.
class IdempotencyTest;
using CreateCase = std::pair<std::string, std::function<Call(IdempotencyTest&)>>;

// Adds the record-making helpers that the table draws on. They check with EXPECT because gtest's
// ASSERT macros return without a value and can't be used in a function that returns one.
class IdempotencyTest : public BillingTest {
  protected:
    // Every create route, each with what it needs made first.
    static const std::vector<CreateCase>& creates();

    // An empty key sends no header at all, which is different from sending an empty one. Any
    // method other than PATCH goes out as POST.
    httplib::Result send(const Call& call, const Json& body, const std::string& key) const {
        httplib::Headers headers = bearer(call.token);
        if (!key.empty()) {
            headers.emplace("Idempotency-Key", key);
        }
        // Each call has its own client object, so the parallel test's threads don't share one.
        auto http = client();
        return call.method == "PATCH"
                   ? http.Patch(call.path, headers, body.dump(), "application/json")
                   : http.Post(call.path, headers, body.dump(), "application/json");
    }

    std::string patient(const std::string& name = "Idem") {
        const auto res =
            post("/registration/patients",
                 {{"first_name", name}, {"last_name", "Potent"}, {"gender", "Male"}}, m_reception);
        EXPECT_EQ(res->status, 201) << res->body;
        return body_of(res)["data"]["id"];
    }
    std::string visit(const std::string& patient_id) {
        const auto res = post("/opd/visits",
                              {{"patientId", patient_id},
                               {"departmentId", "dept-general-medicine"},
                               {"doctorId", "user-doctor"}},
                              m_reception);
        EXPECT_EQ(res->status, 201) << res->body;
        return body_of(res)["visitId"];
    }
    // Static and free of side effects, so two bodies can be built for one visit that differ only
    // in price.
    static Json invoice_body(const std::string& visit_id, int price) {
        return {{"visitId", visit_id},
                {"items", {{{"description", "Fee"}, {"quantity", 1}, {"unitPrice", price}}}},
                {"discountAmount", 0},
                {"taxAmount", 0}};
    }
    // Makes a new patient and a new visit each time, so invoices from separate calls don't meet on
    // one visit.
    std::string invoice(int price = 500) {
        const auto res =
            post("/billing/invoices", invoice_body(visit(patient()), price), m_reception);
        EXPECT_EQ(res->status, 201) << res->body;
        return body_of(res)["data"]["id"];
    }
    std::string batch(std::int64_t quantity) {
        // The counter lives as long as the process, so ids and batch numbers differ between calls,
        // even across tests.
        static int serial = 0;
        const std::string id = "batch-idem-" + std::to_string(++serial);
        // The drug's id comes from the catalogue through INSERT ... SELECT. Without a drug named
        // 'Mox' the statement would insert nothing and the returned id would belong to no batch.
        sql().run(
            "INSERT INTO stock_batches (id, facility_id, drug_catalog_id, batch_number,"
            " expiry_date, quantity_in_stock, unit_price_paise, created_at)"
            " SELECT ?, 'velkor-demo', id, ?, '2099-12-31', ?, 1000, '2026-01-01T00:00:00.000Z'"
            " FROM drug_catalog WHERE name = 'Mox'",
            {id, "I-" + std::to_string(serial), quantity});
        return id;
    }
    // Counts from zero through the patients who have no admission at all, past ones included.
    // Admitting one of them shifts the rest, so the same n can mean somebody else afterwards; n
    // must stay below the number of such patients.
    std::string demo_patient(int n) {
        return sql()
            .query_one(
                "SELECT id FROM patients WHERE facility_id = 'velkor-demo' AND id NOT IN"
                " (SELECT patient_id FROM admissions) ORDER BY mrn_number LIMIT 1 OFFSET ?",
                {static_cast<std::int64_t>(n)})
            ->at("id");
    }
    // Counts from zero through the beds that are free at the moment of the call, so occupying one
    // shifts the later positions.
    std::string free_bed(int n) {
        return sql()
            .query_one(
                "SELECT id FROM beds WHERE ward_id = 'ward-general-a' AND status = 'AVAILABLE'"
                " ORDER BY bed_number LIMIT 1 OFFSET ?",
                {static_cast<std::int64_t>(n)})
            ->at("id");
    }
};

// A member function, so that its lambdas may use the fixture's protected helpers and tokens. The
// table is built once, on the first call, and building it sends nothing: records are made when a
// lambda is run.
const std::vector<CreateCase>& IdempotencyTest::creates() {
    static const std::vector<CreateCase> table{
        {"patient",
         [](IdempotencyTest&) {
             const Json body{{"first_name", "Asha"}, {"last_name", "Rao"}, {"gender", "Female"}};
             Json other = body;
             other["first_name"] = "Usha";
             return Call{"POST", "/registration/patients", body, other, ""};
         }},
        {"visit and token",
         [](IdempotencyTest& t) {
             const Json body{{"patientId", t.patient()},
                             {"departmentId", "dept-general-medicine"},
                             {"doctorId", "user-doctor"}};
             Json other = body;
             other["departmentId"] = "dept-ent";
             other.erase("doctorId");
             return Call{"POST", "/opd/visits", body, other, ""};
         }},
        {"invoice",
         [](IdempotencyTest& t) {
             // Both bodies bill this one visit and differ in price alone, 500 against 400.
             const std::string visit = t.visit(t.patient());
             return Call{"POST", "/billing/invoices", IdempotencyTest::invoice_body(visit, 500),
                         IdempotencyTest::invoice_body(visit, 400), ""};
         }},
        {"invoice payment",
         [](IdempotencyTest& t) {
             return Call{"PATCH",
                         "/billing/invoices/" + t.invoice() + "/pay",
                         {{"paymentMethod", "CASH"}},
                         {{"paymentMethod", "UPI"}},
                         ""};
         }},
        {"invoice refund",
         [](IdempotencyTest& t) {
             // The invoice is paid first so that there is something to refund. The original
             // request is an empty object and the changed one adds a reason, so even an added
             // field must count as another request.
             const std::string id = t.invoice();
             EXPECT_EQ(t.patch("/billing/invoices/" + id + "/pay", {{"paymentMethod", "CASH"}},
                               t.m_reception)
                           ->status,
                       200);
             return Call{"POST",
                         "/billing/invoices/" + id + "/refund",
                         Json::object(),
                         {{"reason", "Other"}},
                         ""};
         }},
        {"advance",
         [](IdempotencyTest& t) {
             return Call{"POST",
                         "/zuruvav/billing/" + t.admit(0) + "/advance",
                         {{"amount", 1000}, {"payment_mode", "CASH"}},
                         {{"amount", 1001}, {"payment_mode", "CASH"}},
                         t.m_admin};
         }},
        {"dispense",
         [](IdempotencyTest& t) {
             // Ten in stock covers both bodies: after 2 are dispensed 8 remain, enough for the 3
             // in the changed body. A refusal therefore can't be put down to a shortage.
             const std::string stock = t.batch(10);
             const std::string patient_id = t.demo_patient(0);
             return Call{"POST",
                         "/zirirave/dispense",
                         {{"patientId", patient_id},
                          {"items", {{{"inventoryId", stock}, {"quantity", 2}}}}},
                         {{"patientId", patient_id},
                          {"items", {{{"inventoryId", stock}, {"quantity", 3}}}}},
                         t.m_pharmacist};
         }},
        {"return",
         [](IdempotencyTest& t) {
             const std::string stock = t.batch(10);
             const std::string patient_id = t.demo_patient(0);
             // Five are dispensed first because a return needs something to take back. Returning 1
             // and then 2 stays within those five, so the quantities give no other ground for
             // refusing the changed body.
             EXPECT_EQ(t.post("/zirirave/dispense",
                              {{"patientId", patient_id},
                               {"items", {{{"inventoryId", stock}, {"quantity", 5}}}}},
                              t.m_pharmacist)
                           ->status,
                       201);
             const Json body{{"patientId", patient_id},
                             {"reason", "Allergy"},
                             {"items", {{{"inventoryId", stock}, {"quantity", 1}}}}};
             Json other = body;
             other["items"][0]["quantity"] = 2;
             return Call{"POST", "/zirirave/returns", body, other, t.m_pharmacist};
         }},
        {"purchase-order receipt",
         [](IdempotencyTest& t) {
             const std::string supplier =
                 t.sql()
                     .query_one("SELECT id FROM suppliers WHERE is_active = 1 ORDER BY name")
                     ->at("id");
             // The order is raised for ten so that both receipts fit: 4 and 5 make 9.
             const auto raised =
                 t.post("/zirirave/purchase",
                        {{"supplierId", supplier},
                         {"poNumber", "PO-IDEM-1"},
                         {"items",
                          {{{"drugCatalogId", t.sql()
                                                  .query_one("SELECT id FROM drug_catalog"
                                                             " WHERE name = 'Mox'")
                                                  ->at("id")},
                            {"quantity", 10},
                            {"unitPrice", "7.50"}}}}},
                        t.m_pharmacist);
             EXPECT_EQ(raised->status, 201) << raised->body;
             const Json order = body_of(raised)["data"];
             // Captures the order by reference, which holds because both receipts are built before
             // this function returns.
             const auto receipt = [&](int quantity) {
                 return Json{{"lines",
                              {{{"poItemId", order["items"][0]["po_item_id"]},
                                {"batchNumber", "RCV-IDEM"},
                                {"expiryDate", "2099-06-30"},
                                {"quantityReceived", quantity}}}}};
             };
             return Call{"PATCH",
                         "/zirirave/purchase/" + order["id"].get<std::string>() + "/receive",
                         receipt(4), receipt(5), t.m_pharmacist};
         }},
        {"admission",
         [](IdempotencyTest& t) {
             // Patient and bed are the same in both bodies. Once the first request has taken the
             // bed, a plain second admission would be a conflict, so the key has to be looked at
             // before the bed and the patient's stay.
             const Json body{
                 {"patient_id", t.demo_patient(3)}, {"ward_id", "ward-general-a"},
                 {"bed_id", t.free_bed(3)},         {"attending_doctor_id", "user-doctor"},
                 {"admission_type", "EMERGENCY"},   {"chief_complaint", "Fever"}};
             Json other = body;
             other["chief_complaint"] = "Cough";
             return Call{"POST", "/zuruvav/admissions", body, other, ""};
         }},
    };
    return table;
}

TEST_F(IdempotencyTest, EveryCreateAnswersARepeatWithTheFirstAnswerAndRefusesAnotherBody) {
    int n = 0;
    for (const auto& [name, prepare] : creates()) {
        SCOPED_TRACE(name);
        // Prepared once per route: preparing again would make new records, and the repeat would
        // carry different ids in its body.
        Call call = prepare(*this);
        if (call.token.empty()) call.token = m_reception;
        // A fresh key for each route, since most routes share the reception user and a reused key
        // would count as a changed request.
        const std::string key = "submission-" + std::to_string(++n);

        const auto first = send(call, call.body, key);
        ASSERT_TRUE(first);
        // Routes differ in their success status, so anything from 200 to 299 will do here; the
        // repeat must then match it exactly.
        ASSERT_GE(first->status, 200) << first->body;
        ASSERT_LT(first->status, 300) << first->body;
        const auto again = send(call, call.body, key);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->status, first->status);
        EXPECT_EQ(again->body, first->body);  // the same record: ids and numbers included
        EXPECT_EQ(again->get_header_value("Idempotent-Replayed"), "true");
        // Sent after the key has been used, so the refusal comes from comparing this body with the
        // remembered one.
        const auto other = send(call, call.other_body, key);
        ASSERT_TRUE(other);
        EXPECT_EQ(other->status, 422) << other->body;
        EXPECT_FALSE(body_of(other)["error"].get<std::string>().empty());
    }
}

TEST_F(IdempotencyTest, TwentyParallelRepeatsMakeOneInvoiceAndKeysBelongToTheirUser) {
    const std::string visit_id = visit(patient());
    // The changed body isn't used in this test and is left as JSON null.
    const Call call{"POST", "/billing/invoices", invoice_body(visit_id, 500), nullptr, m_reception};
    // Counts rows in the table for this visit, because twenty equal answers alone wouldn't rule
    // out extra invoices.
    const auto invoices = [&] {
        return sql()
            .query_one("SELECT COUNT(*) AS n FROM invoices WHERE visit_id = ?", {visit_id})
            ->at("n")
            .get<std::int64_t>();
    };
    std::vector<std::future<std::pair<int, std::string>>> desks;
    for (int i = 0; i < 20; ++i) {
        // The async policy starts a thread for each call; the default policy may put the work off
        // until get() and run the calls one after another. Capturing by reference holds because
        // the futures are collected below, while the captured objects still exist.
        desks.push_back(std::async(std::launch::async, [&] {
            const auto res = send(call, call.body, "double-click");
            // A failed connection becomes status 0, which then fails the check for 201 instead of
            // being read as a response.
            return res ? std::pair{res->status, res->body} : std::pair{0, std::string()};
        }));
    }
    std::vector<std::pair<int, std::string>> answers;
    for (auto& desk : desks) answers.push_back(desk.get());
    for (const auto& answer : answers) {
        EXPECT_EQ(answer.first, 201);
        EXPECT_EQ(answer.second, answers.front().second);
    }
    EXPECT_EQ(invoices(), 1);

    // Another user's key of the same text is their own; no key, no replay.
    Call admin_call = call;
    admin_call.token = m_admin;
    EXPECT_EQ(send(admin_call, call.body, "double-click")->status, 201);
    EXPECT_EQ(send(call, call.body, "")->status, 201);
    // One from the parallel repeats, one from the administrator and one sent without a key make
    // three.
    EXPECT_EQ(invoices(), 3);
    // A refused create keeps nothing: corrected, it goes through with the same key.
    Json bad = call.body;
    bad["items"][0]["quantity"] = -1;
    // The refused body and the corrected one differ but share a key. Had the refusal been
    // remembered, the next line would answer 422 or repeat the 400.
    EXPECT_EQ(send(call, bad, "corrected")->status, 400);
    EXPECT_EQ(send(call, call.body, "corrected")->status, 201);
    // Keys are checked for form too: a space or an exclamation mark makes this one unacceptable,
    // and the next is too long at 101 characters.
    EXPECT_EQ(send(call, call.body, "bad key!")->status, 400);
    EXPECT_EQ(send(call, call.body, std::string(101, 'k'))->status, 400);
}

}  // namespace
}  // namespace velkor::testing
