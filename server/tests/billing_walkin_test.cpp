// Walk-in lab billing and the laboratory's collection report.
#include <set>

#include "support/billing_fixture.hpp"

namespace velkor::testing {
namespace {

// Shared steps for the tests below. Estimates go out under the lab account, and the tests compare
// what comes back with other answers of the server or with the database.
class WalkinTest : public BillingTest {
  protected:
    // Sorting by test_code makes the choice repeatable, so two calls with the same count give the
    // same ids. If the catalogue holds fewer rows than asked for, the list is simply shorter.
    std::vector<std::string> tests(std::size_t count) {
        std::vector<std::string> ids;
        for (const auto& row : sql().query("SELECT id FROM lab_tests ORDER BY test_code LIMIT ?",
                                           {static_cast<std::int64_t>(count)})) {
            ids.push_back(row.at("id"));
        }
        return ids;
    }
    // EXPECT is used because googletest's ASSERT macros only work in functions returning void.
    // After a wrong status the failure is recorded and the body is still parsed and returned.
    Json estimate(const Json& ids, const std::string& payer) {
        const auto res =
            post("/zodoza/walkin/estimate", {{"testIds", ids}, {"payerType", payer}}, m_lab);
        EXPECT_EQ(res->status, 200) << res->body;
        return body_of(res);
    }
};

// The registry takes one-letter genders and answers with the word: F comes back as Female. An
// empty date of birth counts as not given.
TEST_F(WalkinTest, QuickRegistrationFollowsTheRegistrysRules) {
    const auto res = post("/api/v1/patients",
                          {{"first_name", "Asha"},
                           {"last_name", "Verma"},
                           {"dob", ""},
                           {"phone", "9876543210"},
                           {"gender", "F"}},
                          m_lab);
    ASSERT_EQ(res->status, 201) << res->body;
    EXPECT_EQ(body_of(res)["gender"], "Female");
    EXPECT_FALSE(body_of(res)["mrn"].get<std::string>().empty());
    // The first case fails on its gender alone: the same three fields with F are accepted further
    // down. So the full word is refused on input even though it is what the server returns.
    const std::vector<std::pair<Json, int>> cases = {
        {{{"first_name", "Asha"}, {"last_name", "Verma"}, {"gender", "Female"}}, 400},
        {{{"first_name", "Asha"}, {"last_name", "Verma"}, {"gender", "X"}}, 400},
        {{{"first_name", "Asha"}, {"last_name", ""}, {"gender", "M"}}, 400},
        {{{"first_name", "Asha"}, {"last_name", "Verma"}, {"phone", "12"}, {"gender", "O"}}, 400},
        {{{"first_name", "Asha"}, {"last_name", "Verma"}, {"dob", "2999-01-01"}, {"gender", "O"}},
         400},
    };
    for (const auto& [body, status] : cases) {
        EXPECT_EQ(post("/api/v1/patients", body, m_lab)->status, status) << body;
    }
    // This body already earned a 400 from the lab account, so a 403 for the nurse shows that the
    // role is judged before the body.
    EXPECT_EQ(post("/api/v1/patients", cases[0].first, m_nurse)->status, 403);
}

TEST_F(WalkinTest, EstimatePricesForThePayerAndAnEmptySelectionIsZero) {
    const auto ids = tests(2);
    const Json empty = estimate(Json::array(), "GENERAL");
    EXPECT_TRUE(empty["tests"].empty());
    // Amounts travel as text with two decimals, so nothing selected is the string 0.00 and not the
    // number 0.
    EXPECT_EQ(empty["totalAmount"], "0.00");
    const Json general = estimate(ids, "GENERAL");
    const Json insurance = estimate(ids, "INSURANCE");
    // Both ids must have been priced before the totals are compared; an empty general estimate
    // would make the ratio meaningless.
    ASSERT_EQ(general["tests"].size(), 2u);
    // The demo's insurance tariff is 125% of the general one.
    EXPECT_EQ(std::stod(insurance["totalAmount"].get<std::string>()),
              std::stod(general["totalAmount"].get<std::string>()) * 1.25);
    EXPECT_EQ(
        post("/zodoza/walkin/estimate", {{"testIds", ids}, {"payerType", "VIP"}}, m_lab)->status,
        400);
    EXPECT_EQ(post("/zodoza/walkin/estimate", {{"testIds", {"no-such-test"}}}, m_lab)->status, 400);
    EXPECT_EQ(post("/zodoza/walkin/estimate", {{"testIds", "all"}}, m_lab)->status, 400);
}

TEST_F(WalkinTest, AnOrderIsALabOrderAndAPaidInvoiceAtTheEstimate) {
    const auto ids = tests(2);
    const std::string patient = body_of(
        post("/api/v1/patients", {{"first_name", "Asha"}, {"last_name", "Verma"}, {"gender", "F"}},
             m_lab))["id"];
    const Json body{{"patientId", patient},
                    {"testIds", ids},
                    {"paymentMethod", "CARD"},
                    {"payerType", "CORPORATE"}};
    // Each round copies the valid body and spoils one field, so the 400 can only come from that
    // field. The original stays intact for the real order below. An unknown patient is a 400 here,
    // since the id arrives in the body.
    for (const auto& [change, value] :
         std::vector<std::pair<std::string, Json>>{{"testIds", Json::array()},
                                                   {"paymentMethod", "CHEQUE"},
                                                   {"payerType", "VIP"},
                                                   {"patientId", "no-such-patient"}}) {
        Json bad = body;
        bad[change] = value;
        EXPECT_EQ(post("/zodoza/walkin/order", bad, m_lab)->status, 400) << bad;
    }
    const auto res = post("/zodoza/walkin/order", body, m_lab);
    ASSERT_EQ(res->status, 201) << res->body;
    const Json sale = body_of(res);
    // The price is checked against a fresh estimate for the same tests and payer, so ordering and
    // estimating have to agree whatever the tariff holds.
    EXPECT_EQ(sale["totalAmount"], estimate(ids, "CORPORATE")["totalAmount"]);
    const auto order = sql().query_one("SELECT source, patient_id FROM lab_orders WHERE id = ?",
                                       {sale["orderId"].get<std::string>()});
    // The row must be there before it is dereferenced, so a missing order ends the test here.
    ASSERT_TRUE(order);
    EXPECT_EQ(order->at("source"), "WALKIN");
    const auto invoice = sql().query_one(
        "SELECT status, payment_method, lab_order_id FROM invoices WHERE invoice_number = ?",
        {sale["invoiceNumber"].get<std::string>()});
    ASSERT_TRUE(invoice);
    EXPECT_EQ(invoice->at("status"), "PAID");
    EXPECT_EQ(invoice->at("lab_order_id"), sale["orderId"]);

    // The collection report counts it for its payer, its day included as `to`.
    const std::string today =
        body_of(get("/zuruvav/billing/reports/daily-collection", m_admin))["date"];
    // Both ends of the range are the date the server itself gave, so the check does not depend on
    // the clock or time zone of the machine running the test.
    const Json report = body_of(
        get("/zodoza/reports/collection?from=" + today + "&to=" + today + "&payer_type=CORPORATE",
            m_lab));
    EXPECT_EQ(report["total_orders"], 1);  // the demo's corporate sales are on earlier days
    EXPECT_EQ(report["total_collected"], sale["totalAmount"]);
    // The breakdown has a row per payment method in use, so a single card sale gives exactly one.
    ASSERT_EQ(report["breakdown"].size(), 1u);
    EXPECT_EQ(report["breakdown"][0]["payment_method"], "CARD");
    EXPECT_EQ(report["by_payer"][0]["payer_type"], "CORPORATE");
    // A range without sales is a normal answer with zero and 0.00, not an error or a null.
    const Json none = body_of(
        get("/zodoza/reports/collection?from=2020-01-01&to=2020-01-31&payer_type=GENERAL", m_lab));
    EXPECT_EQ(none["total_orders"], 0);
    EXPECT_EQ(none["total_collected"], "0.00");
    // The payer filter has to match a known payer exactly. GENERAL with anything tacked on is
    // refused, not cut down to the part that matches.
    EXPECT_EQ(
        get("/zodoza/reports/collection?from=" + today + "&to=" + today + "&payer_type=GENERAL'--",
            m_lab)
            ->status,
        400);
    EXPECT_EQ(get("/zodoza/reports/collection?from=2020-02-01&to=2020-01-01", m_lab)->status, 400);
    // The sale is in the day's desk collections.
    const Json daily = body_of(get("/zuruvav/billing/reports/daily-collection", m_admin));
    // The day's list can hold other receipts, so it is searched for this one. A sale's invoice
    // number appears there as the receipt number.
    bool listed = false;
    for (const auto& row : daily["opd"])
        listed = listed || row["receipt_number"] == sale["invoiceNumber"];
    EXPECT_TRUE(listed);
}

TEST_F(WalkinTest, ARefundCancelsTheSalesPendingWorkAndShowsOnItsOwnDay) {
    // A serum test and a urine test: the serum sample is reported and signed off before the
    // patient asks for the money back.
    const auto pick = [&](const char* type) {
        // The result is dereferenced at once, so the catalogue must hold at least one test of the
        // given sample type. Sorting keeps the pick the same on every run.
        return sql()
            .query_one("SELECT id FROM lab_tests WHERE sample_type = ? ORDER BY test_code LIMIT 1",
                       {std::string(type)})
            ->at("id")
            .get<std::string>();
    };
    const std::string serum = pick("Serum");
    const std::string urine = pick("Urine");
    const std::string patient = body_of(
        post("/api/v1/patients",
             {{"first_name", "Irfan"}, {"last_name", "Qureshi"}, {"gender", "M"}}, m_lab))["id"];
    // One order covers two sample types, so it can be half finished: serum goes through to
    // sign-off while urine is never collected.
    const Json sale = body_of(post("/zodoza/walkin/order",
                                   {{"patientId", patient},
                                    {"testIds", {serum, urine}},
                                    {"paymentMethod", "UPI"},
                                    {"payerType", "INSURANCE"}},
                                   m_lab));
    const std::string order = sale["orderId"];
    const auto accession = [&](const char* type) {
        return post("/zodoza/orders/" + order + "/accession", {{"sampleType", type}}, m_lab);
    };
    const auto made = accession("Serum");
    ASSERT_EQ(made->status, 201) << made->body;
    // The order id alone finds the right sample because only serum has been accessioned so far.
    const std::string sample =
        sql().query_one("SELECT id FROM lab_samples WHERE order_id = ?", {order})->at("id");
    // The steps build on each other: accession makes the sample, the result is entered against it,
    // and sign-off closes it. Each is asserted because the refund checks need a finished serum
    // report.
    ASSERT_EQ(
        post("/zodoza/results/" + sample + "/" + serum, {{"resultNumeric", 1.1}}, m_lab)->status,
        200);
    ASSERT_EQ(post("/zodoza/results/signoff/" + sample, Json::object(), m_lab)->status, 200);

    const std::string today =
        body_of(get("/zuruvav/billing/reports/daily-collection", m_admin))["date"];
    const std::string range =
        "/zodoza/reports/collection?from=" + today + "&to=" + today + "&payer_type=INSURANCE";
    const Json before = body_of(get(range, m_lab));
    // The sale was raised "yesterday": a refund today leaves it on its own day.
    const std::string yesterday = clock::add_days(today, -1);
    // Both dates are moved straight in the database. The three readings of today's report are
    // then: before, with the sale on today; moved, with it on yesterday; after, once it is
    // refunded.
    sql().run("UPDATE invoices SET business_date = ?, paid_date = ? WHERE id = ?",
              {yesterday, yesterday, sale["invoiceId"].get<std::string>()});
    const Json moved = body_of(get(range, m_lab));
    const std::string refund =
        "/billing/invoices/" + sale["invoiceId"].get<std::string>() + "/refund";
    ASSERT_EQ(post(refund, Json::object(), m_reception)->status, 200);

    const Json pending = body_of(get("/zodoza/orders/pending-accession", m_lab));
    // The urine sample was still to be collected, so without the cancellation this order would be
    // waiting in the list.
    for (const auto& listed : pending["data"]) EXPECT_NE(listed["order_id"], order);
    EXPECT_EQ(accession("Urine")->status, 409);
    const Json worklist = body_of(get("/zodoza/results/worklist", m_lab));
    for (const auto& open : worklist["data"]) {
        EXPECT_NE(open["sample_id"], sample);
    }
    // The report signed off before the refund stays.
    EXPECT_EQ(get("/zodoza/pdf/" + sample, m_lab)->status, 200);
    // The order has a line per test. Collecting the statuses in a set makes their order
    // irrelevant: serum stays COMPLETED and urine turns CANCELLED.
    const Json lines = body_of(get("/zodoza/orders/patient/" + patient, m_lab))["orders"];
    std::set<std::string> statuses;
    for (const auto& line : lines) statuses.insert(line["status"].get<std::string>());
    EXPECT_EQ(statuses, (std::set<std::string>{"COMPLETED", "CANCELLED"}));

    // Today: the sale is gone to its own day, the refund is today's.
    const Json after = body_of(get(range, m_lab));
    const double amount = std::stod(sale["totalAmount"].get<std::string>());
    // Comparing differences keeps the demo's own insurance sales out of the result. With 3 orders
    // before, moved has 2 and after still has 2, because a refund does not take an order off the
    // day's count.
    EXPECT_EQ(moved["total_orders"].get<int>(), before["total_orders"].get<int>() - 1);
    EXPECT_EQ(after["total_orders"], moved["total_orders"]);
    EXPECT_EQ(after["refund_count"].get<int>(), moved["refund_count"].get<int>() + 1);
    // Collected is net of refunds on the day they are made. If moved shows 1000.00 and the sale
    // was 250.00, after shows 750.00 collected and 250.00 more refunded.
    EXPECT_DOUBLE_EQ(std::stod(after["total_collected"].get<std::string>()),
                     std::stod(moved["total_collected"].get<std::string>()) - amount);
    EXPECT_DOUBLE_EQ(std::stod(after["total_refunded"].get<std::string>()),
                     std::stod(moved["total_refunded"].get<std::string>()) + amount);
    const Json sale_day = body_of(get("/zodoza/reports/collection?from=" + yesterday +
                                          "&to=" + yesterday + "&payer_type=INSURANCE",
                                      m_lab));
    // At least one, since demo sales may share that day. The refund count stays at zero because
    // the refund is not booked back to the day of the sale.
    EXPECT_GE(sale_day["total_orders"].get<int>(), 1);
    EXPECT_EQ(sale_day["refund_count"], 0);
}

}  // namespace
}  // namespace velkor::testing
