// Outpatient invoices: prefill, creation bounds, pay and refund once, the day's summary.
#include <future>
#include <map>
#include <regex>
#include <set>

#include "support/billing_fixture.hpp"

namespace velkor::testing {
namespace {

// Sends requests to the outpatient invoice endpoints and checks their status codes and JSON
// bodies. SetUp registers a patient and opens a visit, and the two ids are the state that the body
// helpers read when called, so a test that changes patient must reassign both before it builds a
// body. Invoices made with create() are then taken through payment, refund, prefill and listing by
// id or number. Checks on the day's money compare a summary taken before the test's own invoices
// with one taken after.
class InvoicesTest : public BillingTest {
  protected:
    void SetUp() override {
        BillingTest::SetUp();
        m_patient =
            body_of(post("/registration/patients",
                         {{"first_name", "Ravi"}, {"last_name", "Shastri"}, {"gender", "Male"}},
                         m_reception))["data"]["id"];
        // visit() sends m_patient, so this assignment has to follow the registration above.
        m_visit = visit();
    }
    // Opens a visit for the current patient and returns its id without touching m_visit. A test
    // that wants invoice_body to bill the new visit assigns the result itself.
    std::string visit(const std::string& doctor = "user-doctor") {
        const auto res = post("/opd/visits",
                              {{"patientId", m_patient},
                               {"departmentId", "dept-general-medicine"},
                               {"doctorId", doctor}},
                              m_reception);
        // EXPECT is used because a fatal ASSERT returns void from the enclosing function, which a
        // function returning a string cannot do.
        EXPECT_EQ(res->status, 201) << res->body;
        return body_of(res)["visitId"];
    }
    // The arguments are Json so that a test can send a wrong type on purpose, such as the text
    // "lines" for the items or "tax" for the tax.
    Json invoice_body(const Json& items, const Json& discount = 0, const Json& tax = 0) {
        return {{"visitId", m_visit},
                {"items", items},
                {"discountAmount", discount},
                {"taxAmount", tax}};
    }
    // For bodies that must be accepted: any status but 201 is recorded as a failure. Cases meant
    // to be refused call post directly.
    Json create(const Json& body) {
        const auto res = post("/billing/invoices", body, m_reception);
        EXPECT_EQ(res->status, 201) << res->body;
        return body_of(res)["data"];
    }
    // The price may be a number, a decimal text such as "150.00", or null. The keys are also those
    // of a stored line, so a line built here can be compared with one read back.
    Json line(const Json& description, const Json& quantity, const Json& price) {
        return {{"description", description}, {"quantity", quantity}, {"unitPrice", price}};
    }
    // Today's Z-report rows as "STATUS/METHOD" -> rupees.
    std::map<std::string, double> day_summary() {
        std::map<std::string, double> rows;
        const Json summary = body_of(get("/billing/invoices/summary", m_reception));
        for (const auto& row : summary["summary"]) {
            // A pending row has no payment method. Reading null as a string would throw, so it is
            // mapped to "-" and the row is found under "PENDING/-".
            const std::string method =
                row["payment_method"].is_string() ? row["payment_method"].get<std::string>() : "-";
            // Amounts travel as text and are parsed here. This assigns and does not add, so a
            // second row with the same status and method would replace the first.
            rows[row["status"].get<std::string>() + "/" + method] =
                std::stod(row["total_revenue"].get<std::string>());
        }
        return rows;
    }
    std::string m_patient, m_visit;
    // Read through operator[], which gives 0.0 for a missing key, so a status and method with no
    // sales before the test counts from zero.
    std::map<std::string, double> m_before;
};

TEST_F(InvoicesTest, TheServerTotalsTheLinesAndRefusesWhatIsNoAmount) {
    const Json lines = Json::array({line("Consultation", 2, 300), line("Dressing", 1, "150.00")});
    // 2 x 300 + 1 x 150.00 = 750.00 as the subtotal; less the discount of 100 and plus the tax of
    // 18, the total is 668.00.
    const Json made = create(invoice_body(lines, 100, 18));
    EXPECT_EQ(made["subtotal_amount"], "750.00");
    EXPECT_EQ(made["total_amount"], "668.00");
    EXPECT_EQ(made["status"], "PENDING");
    EXPECT_EQ(made["mrn"].get<std::string>().empty(), false);
    EXPECT_TRUE(std::regex_match(made["invoice_number"].get<std::string>(),
                                 std::regex(R"(OPD/\d{4}-\d{2}/\d{6})")));
    // A discount beyond subtotal and tax bills nothing, never a negative amount.
    EXPECT_EQ(create(invoice_body(lines, 800, 0))["total_amount"], "0.00");
    // A cleared price is a free line.
    EXPECT_EQ(create(invoice_body(Json::array({line("Review", 1, nullptr)})))["total_amount"],
              "0.00");

    // The first body is written out by hand because invoice_body puts in a visitId each time. The
    // others break one thing each: an unknown visit, no lines, a quantity that is null, zero or
    // fractional, a price that is negative, grouped with a comma or huge, an empty description, a
    // bad discount or tax.
    const std::vector<std::pair<Json, int>> cases = {
        {{{"items", lines}}, 400},
        {{{"visitId", "no-such-visit"}, {"items", lines}}, 400},
        {invoice_body(Json::array()), 400},
        {invoice_body("lines"), 400},
        {invoice_body(Json::array({line("Fee", nullptr, 100)})), 400},
        {invoice_body(Json::array({line("Fee", 0, 100)})), 400},
        {invoice_body(Json::array({line("Fee", 1.5, 100)})), 400},
        {invoice_body(Json::array({line("Fee", 1, -1)})), 400},
        {invoice_body(Json::array({line("Fee", 1, "1,000")})), 400},
        {invoice_body(Json::array({line("Fee", 1, 1e12)})), 400},
        {invoice_body(Json::array({line("", 1, 100)})), 400},
        {invoice_body(lines, -5), 400},
        {invoice_body(lines, 0, "tax"), 400},
    };
    for (const auto& [body, status] : cases) {
        EXPECT_EQ(post("/billing/invoices", body, m_reception)->status, status) << body;
    }
    // The body is well formed, so the 403 comes from the pharmacist's role and not from the lines.
    EXPECT_EQ(post("/billing/invoices", invoice_body(lines), m_pharmacist)->status, 403);
}

TEST_F(InvoicesTest, PaidOnceRefundedOnceAndARefundIsNeverCountedAsPaid) {
    // Taken before the first creation; later, the differences below would miss part of this test's
    // money.
    m_before = day_summary();
    const Json one = create(invoice_body(Json::array({line("Fee", 1, 500)})));
    const Json two = create(invoice_body(Json::array({line("Fee", 1, 300)})));
    // Left unpaid on purpose, to give the pending row its 200.
    create(invoice_body(Json::array({line("Fee", 1, 200)})));
    const std::string pay_one = "/billing/invoices/" + one["id"].get<std::string>() + "/pay";
    const std::string pay_two = "/billing/invoices/" + two["id"].get<std::string>() + "/pay";
    const std::string refund_one = "/billing/invoices/" + one["id"].get<std::string>() + "/refund";

    EXPECT_EQ(post(refund_one, Json::object(), m_reception)->status, 409);  // not paid yet
    EXPECT_EQ(patch(pay_one, {{"paymentMethod", "BITCOIN"}}, m_reception)->status, 400);
    // Neither refused attempt may change the invoice, or the valid payment that follows would not
    // get its 200.
    EXPECT_EQ(patch(pay_one, {{"paymentMethod", "UPI"}}, m_nurse)->status, 403);
    const auto paid = patch(pay_one, {{"paymentMethod", "UPI"}}, m_reception);
    ASSERT_EQ(paid->status, 200) << paid->body;
    EXPECT_EQ(body_of(paid)["data"]["amount_paid"], "500.00");
    // The second payment names another method, and the summary below still finds the 500 under
    // UPI.
    EXPECT_EQ(patch(pay_one, {{"paymentMethod", "CASH"}}, m_reception)->status, 409);
    ASSERT_EQ(patch(pay_two, {{"paymentMethod", "CASH"}}, m_reception)->status, 200);
    ASSERT_EQ(post(refund_one, Json::object(), m_reception)->status, 200);
    EXPECT_EQ(post(refund_one, Json::object(), m_reception)->status, 409);
    // A refund does not reopen the invoice: paying it again conflicts just as paying twice does.
    EXPECT_EQ(patch(pay_one, {{"paymentMethod", "CASH"}}, m_reception)->status, 409);
    EXPECT_EQ(
        patch("/billing/invoices/no-such-invoice/pay", {{"paymentMethod", "CASH"}}, m_reception)
            ->status,
        404);

    // The day may hold demo sales too: the summary moved by exactly this test's invoices.
    auto after = day_summary();
    // The UPI payment was taken today and given back today: both are the day's.
    EXPECT_DOUBLE_EQ(after["PAID/CASH"] - m_before["PAID/CASH"], 300.0);
    // The refunded invoice counts in two rows, +500 under PAID and -500 under REFUNDED, so UPI
    // nets to 0 while both movements stay visible.
    EXPECT_DOUBLE_EQ(after["PAID/UPI"] - m_before["PAID/UPI"], 500.0);
    EXPECT_DOUBLE_EQ(after["REFUNDED/UPI"] - m_before["REFUNDED/UPI"], -500.0);
    // Only the third invoice is left here; the 500 and the 300 left the pending row when they were
    // paid.
    EXPECT_DOUBLE_EQ(after["PENDING/-"] - m_before["PENDING/-"], 200.0);

    const Json refunded = body_of(
        get("/billing/invoices?status=REFUNDED&search=" + one["invoice_number"].get<std::string>(),
            m_reception))["data"];
    ASSERT_EQ(refunded.size(), 1u);
    EXPECT_EQ(refunded[0]["status"], "REFUNDED");
    EXPECT_EQ(get("/billing/invoices?status=SOMETHING", m_reception)->status, 400);
    // Three invoices were created above, so a limit of 2 really cuts the list.
    EXPECT_EQ(body_of(get("/billing/invoices?limit=2", m_reception))["data"].size(), 2u);
    // %25 decodes to a percent sign, which is a wildcard in SQL LIKE. Finding nothing shows that
    // it is searched for as plain text and does not match the whole list.
    EXPECT_EQ(body_of(get("/billing/invoices?search=%25", m_reception))["data"].size(), 0u);
}

TEST_F(InvoicesTest, TheListGivesEachInvoiceAsItsOwnAnswersGiveIt) {
    // The list is written straight from the rows: a name with quotes and text beyond ASCII,
    // an invoice pending, one paid and one refunded.
    const std::string patient = body_of(post("/registration/patients",
                                             {{"first_name", "Zo\"\u00EB\\"},
                                              {"last_name", "\u0936\u0930\u094D\u092E\u093E"},
                                              {"gender", "Female"}},
                                             m_reception))["data"]["id"];
    // visit() reads m_patient and invoice_body reads m_visit, so both are replaced, in this order,
    // before the first invoice is made.
    m_patient = patient;
    m_visit = visit();
    const Json pending = create(invoice_body(Json::array({line("Fee", 1, 250.5)})));
    // 3 x 99.99 less 10 is 289.97, which brings amounts with paise and a discount into the
    // comparison.
    const Json paid_first = create(invoice_body(Json::array({line("Dressing", 3, 99.99)}), 10));
    const auto paid = patch("/billing/invoices/" + paid_first["id"].get<std::string>() + "/pay",
                            {{"paymentMethod", "CARD"}}, m_reception);
    ASSERT_EQ(paid->status, 200) << paid->body;
    const Json refund_first = create(invoice_body(Json::array({line("Fee", 1, 100)})));
    const std::string refund_id = refund_first["id"];
    ASSERT_EQ(
        patch("/billing/invoices/" + refund_id + "/pay", {{"paymentMethod", "UPI"}}, m_reception)
            ->status,
        200);
    const auto refunded =
        post("/billing/invoices/" + refund_id + "/refund", Json::object(), m_reception);
    ASSERT_EQ(refunded->status, 200) << refunded->body;

    std::map<std::string, Json> listed;
    // The limit has to leave room for these three among whatever else the day holds. One that is
    // not listed would be read below as null and fail the comparison.
    const Json list = body_of(get("/billing/invoices?limit=100", m_reception))["data"];
    for (const auto& invoice : list) {
        listed[invoice["id"]] = invoice;
    }
    // Each invoice is compared with its latest answer, from creation, payment or refund, since the
    // earlier ones carry an outdated status. Whole objects are compared, so a field that is
    // missing or written differently in the list fails.
    for (const Json& expected : {pending, body_of(paid)["data"], body_of(refunded)["data"]}) {
        EXPECT_EQ(listed[expected["id"]], expected) << expected["invoice_number"];
    }
    EXPECT_EQ(listed[refund_id]["amount_refunded"], "100.00");
}

TEST_F(InvoicesTest, OneInvoiceIsReadWholeWithItsLinesForItsReceipt) {
    const Json created = create(invoice_body(
        Json::array({line("Consultation", 1, 500), line("Dressing \u0928\u092F\u093E", 3, 99.99)}),
        10));
    const std::string path = "/billing/invoices/" + created["id"].get<std::string>();
    const auto res = get(path, m_reception);
    ASSERT_EQ(res->status, 200) << res->body;
    Json whole = body_of(res)["data"];
    const Json items = whole["items"];
    ASSERT_EQ(items.size(), 2u) << whole.dump();
    // Equality with line() means that a stored line comes back with exactly these three keys, and
    // second, as it was sent.
    EXPECT_EQ(items[1], line("Dressing \u0928\u092F\u093E", 3, 99.99));
    // The answer to a creation carries no lines, so they are taken out before the two objects are
    // compared whole.
    whole.erase("items");
    EXPECT_EQ(whole, created);  // the rest as the invoice's own answers give it

    EXPECT_EQ(get(path, m_nurse)->status, 403);
    EXPECT_EQ(get("/billing/invoices/no-such-invoice", m_reception)->status, 404);
    // The day's summary keeps its own path.
    EXPECT_EQ(get("/billing/invoices/summary", m_reception)->status, 200);
}

TEST_F(InvoicesTest, TheZReportCountsTheMoneyTakenTodayAsTheDailyCollectionDoes) {
    m_before = day_summary();
    // Raised yesterday, paid today; paid yesterday, refunded today.
    const Json late = create(invoice_body(Json::array({line("Fee", 1, 700)})));
    const Json back = create(invoice_body(Json::array({line("Fee", 1, 400)})));
    // Paid through the endpoint first, so that the invoice holds a real cash payment before its
    // dates are moved.
    ASSERT_EQ(patch("/billing/invoices/" + back["id"].get<std::string>() + "/pay",
                    {{"paymentMethod", "CASH"}}, m_reception)
                  ->status,
              200);
    // The day is asked of the server, so that "yesterday" is counted from the same facility day
    // the summary uses.
    const std::string today = body_of(get("/billing/invoices/summary", m_reception))["date"];
    const std::string yesterday = clock::add_days(today, -1);
    // This invoice is still unpaid, so only the day it was raised is moved; its payment below
    // falls on today.
    sql().run("UPDATE invoices SET business_date = ? WHERE id = ?",
              {yesterday, late["id"].get<std::string>()});
    // Both dates move, which puts the payment on yesterday and leaves only the refund for today.
    sql().run("UPDATE invoices SET business_date = ?, paid_date = ? WHERE id = ?",
              {yesterday, yesterday, back["id"].get<std::string>()});
    ASSERT_EQ(patch("/billing/invoices/" + late["id"].get<std::string>() + "/pay",
                    {{"paymentMethod", "UPI"}}, m_reception)
                  ->status,
              200);
    ASSERT_EQ(post("/billing/invoices/" + back["id"].get<std::string>() + "/refund", Json::object(),
                   m_reception)
                  ->status,
              200);
    auto after = day_summary();
    EXPECT_DOUBLE_EQ(after["PAID/UPI"] - m_before["PAID/UPI"], 700.0);
    // The 400 was paid today when the test began but now belongs to yesterday, so today's cash
    // payments have not moved.
    EXPECT_DOUBLE_EQ(after["PAID/CASH"] - m_before["PAID/CASH"], 0.0);
    EXPECT_DOUBLE_EQ(after["REFUNDED/CASH"] - m_before["REFUNDED/CASH"], -400.0);

    // The two cash reports of the day agree, method by method.
    std::map<std::string, double> z, daily;
    for (const auto& [key, amount] : after) {
        // rfind with position 0 is a test for a prefix. Pending rows are left out, as no money was
        // taken for them.
        if (key.rfind("PAID/", 0) == 0 || key.rfind("REFUNDED/", 0) == 0) {
            // Refund amounts are already negative, so adding them nets the method: "REFUNDED/CASH"
            // with -400 lowers the entry "CASH" by 400.
            z[key.substr(key.find('/') + 1)] += amount;
        }
    }
    const Json report = body_of(get("/zuruvav/billing/reports/daily-collection", m_admin));
    for (const auto& row : report["opd"]) {
        daily[row["payment_mode"].get<std::string>()] +=
            std::stod(row["amount"].get<std::string>());
    }
    // With an empty report the first loop below would have nothing to check.
    ASSERT_FALSE(daily.empty());
    // Compared in both directions: a method missing from one report is read as 0 there and fails
    // unless its amount is 0 too. The tolerance absorbs rounding from summing doubles and is far
    // below one paisa.
    for (const auto& [method, amount] : daily) EXPECT_NEAR(z[method], amount, 0.001) << method;
    for (const auto& [method, amount] : z) EXPECT_NEAR(daily[method], amount, 0.001) << method;
}

TEST_F(InvoicesTest, AVisitBilledOnceIsNotOfferedItsFeeAgain) {
    const Json first = body_of(get("/billing/invoices/prefill/" + m_visit, m_reception));
    ASSERT_EQ(first["items"].size(), 1u);
    EXPECT_TRUE(first["existing_invoices"].empty());
    // The prefilled lines are posted back unchanged, so what prefill offers must be a body that
    // creation accepts.
    const Json made = create(invoice_body(first["items"]));
    const Json again = body_of(get("/billing/invoices/prefill/" + m_visit, m_reception));
    // The invoice is still pending here: raising it is enough to withdraw the fee, payment is not
    // needed.
    EXPECT_TRUE(again["items"].empty()) << again.dump();
    ASSERT_EQ(again["existing_invoices"].size(), 1u);
    EXPECT_EQ(again["existing_invoices"][0]["invoice_number"], made["invoice_number"]);
    EXPECT_EQ(again["existing_invoices"][0]["status"], "PENDING");
    // Once given back, the fee is the visit's to bill again.
    const std::string id = made["id"];
    // Payment comes first because an unpaid invoice cannot be refunded.
    ASSERT_EQ(
        patch("/billing/invoices/" + id + "/pay", {{"paymentMethod", "CASH"}}, m_reception)->status,
        200);
    ASSERT_EQ(post("/billing/invoices/" + id + "/refund", Json::object(), m_reception)->status,
              200);
    const Json refunded = body_of(get("/billing/invoices/prefill/" + m_visit, m_reception));
    EXPECT_EQ(refunded["items"].size(), 1u);
    EXPECT_TRUE(refunded["existing_invoices"].empty());
    const Json record =
        body_of(get("/billing/invoices?search=" + made["invoice_number"].get<std::string>(),
                    m_reception))["data"][0];
    EXPECT_EQ(record["amount_refunded"], "500.00");
    EXPECT_FALSE(record["refunded_at"].is_null());
}

TEST_F(InvoicesTest, LinesAndInvoicesHaveACeiling) {
    // 2500000 itself passes and 2500000.01 does not. Quantity counts, as 2 x 1250000.01 =
    // 2500000.02, and so does the sum of lines that fit one by one, 2000000 + 600000 = 2600000.
    const std::vector<std::pair<Json, int>> cases = {
        {Json::array({line("Fee", 10000, 99999999.99)}), 400},
        {Json::array({line("Fee", 1, 2500000.01)}), 400},
        {Json::array({line("Fee", 2, 1250000.01)}), 400},
        {Json::array({line("Fee", 1, 2000000), line("Room", 1, 600000)}), 400},
        {Json::array({line("Fee", 1, 2500000)}), 201},
    };
    for (const auto& [items, status] : cases) {
        const auto res = post("/billing/invoices", invoice_body(items), m_reception);
        EXPECT_EQ(res->status, status) << items << res->body;
        if (status == 400) {
            // The refusal must name the ceiling in Indian digit grouping, 2500000 as 25,00,000.00.
            EXPECT_NE(res->body.find("25,00,000.00"), std::string::npos) << res->body;
        }
    }
    // Tax cannot lift a total above the ceiling either.
    EXPECT_EQ(post("/billing/invoices", invoice_body(Json::array({line("Fee", 1, 2500000)}), 0, 1),
                   m_reception)
                  ->status,
              400);
}

TEST_F(InvoicesTest, AVisitKeepsTheFeeItStartedWith) {
    const Json before = body_of(get("/billing/invoices/prefill/" + m_visit, m_reception));
    ASSERT_EQ(before["items"].size(), 1u);
    EXPECT_EQ(before["items"][0]["description"], "Consultation Fee");
    EXPECT_EQ(before["items"][0]["unitPrice"], 500.0);
    // The fee changes while the first visit is open. That visit stays at 500, and a visit opened
    // afterwards with the same doctor gets 800.
    ASSERT_EQ(patch("/opd/doctors/user-doctor/fee", {{"opd_fee", 800}}, m_admin)->status, 200);
    EXPECT_EQ(
        body_of(get("/billing/invoices/prefill/" + m_visit, m_reception))["items"][0]["unitPrice"],
        500.0);
    EXPECT_EQ(
        body_of(get("/billing/invoices/prefill/" + visit(), m_reception))["items"][0]["unitPrice"],
        800.0);
    EXPECT_EQ(get("/billing/invoices/prefill/no-such-visit", m_reception)->status, 404);
}

TEST_F(InvoicesTest, SixteenDesksAtOnceGetSixteenNumbers) {
    const Json body = invoice_body(Json::array({line("Fee", 1, 500)}));
    std::vector<std::future<httplib::Result>> desks;
    for (int n = 0; n < 16; ++n) {
        // launch::async starts a thread for each call; the default policy may defer the calls and
        // run them one by one. The lambda borrows body, and these futures wait for their threads
        // when destroyed. As desks is declared after body, a failed ASSERT still waits before body
        // goes.
        desks.push_back(std::async(std::launch::async,
                                   [&] { return post("/billing/invoices", body, m_reception); }));
    }
    // Every desk's answer is checked before its body is read, so a refused creation names its
    // status and error instead of failing on a missing member.
    std::set<std::string> numbers;
    for (auto& desk : desks) {
        const httplib::Result res = desk.get();
        // A Result without a response converts to false, and reading its status would then
        // dereference nothing.
        ASSERT_TRUE(res) << "no answer: " << httplib::to_string(res.error());
        ASSERT_EQ(res->status, 201) << res->body;
        const Json number = body_of(res)["data"]["invoice_number"];
        ASSERT_TRUE(number.is_string()) << res->body;
        numbers.insert(number.get<std::string>());
    }
    // The set drops repeats, so a smaller size means that two desks were given the same number.
    EXPECT_EQ(numbers.size(), 16u);
}

}  // namespace
}  // namespace velkor::testing
