// The in-patient account: rent accrual, charges, advances, finalisation, dues and refunds.
#include <map>
#include <regex>

#include "support/billing_fixture.hpp"

namespace velkor::testing {
namespace {

// Takes in-patient accounts through their life by request, and writes to the database directly
// where a test needs a state or a rent change set up. What an account accepts depends on its
// status: charges and advances until it is finalised, due payments and refunds after that, and
// none of these once it is cancelled. The posting helpers return the raw answer so that refusals
// can be checked too, while add_charge expects success and hands back the new line's id. Tests
// then read the account again and compare its lines and totals, which come back as decimal text.
class IpdBillingTest : public BillingTest {
  protected:
    // The lines the desk posted, without the rent the stay accrues by itself.
    static Json posted(const Json& detail) {
        Json lines = Json::array();
        for (const auto& line : detail["charges"]) {
            // Rent lines depend on the length of the stay, so without this the counts and
            // positions of posted lines would shift with them.
            if (line["source"] != "BED_RENT") lines.push_back(line);
        }
        return lines;
    }
    // An empty token stands for the administrator. A default argument cannot name a non-static
    // member such as m_admin, so the choice is made in the body.
    httplib::Result charge(const std::string& admission, const Json& body,
                           const std::string& token = "") {
        return post("/zuruvav/billing/" + admission + "/charges", body,
                    token.empty() ? m_admin : token);
    }
    // The action is the last part of the path: advance, due-payment, finalize, refund, confirm or
    // cancel. An empty token means the administrator, as in charge().
    httplib::Result act(const std::string& admission, const std::string& action, const Json& body,
                        const std::string& token = "") {
        return post("/zuruvav/billing/" + admission + "/" + action, body,
                    token.empty() ? m_admin : token);
    }
    // Sends its own unit_price, so the totals in the tests follow from the number passed here and
    // not from the catalogue.
    std::string add_charge(const std::string& admission, const Json& price = 500) {
        const auto res = charge(
            admission, {{"item_id", catalog_item()}, {"quantity", 1}, {"unit_price", price}});
        EXPECT_EQ(res->status, 201) << res->body;
        return body_of(res)["id"];
    }
};

TEST_F(IpdBillingTest, RentAccruesOncePerFacilityDayAtTheCurrentRent) {
    // A stay begun two days ago covers three facility days with today. At 80000 paise, 800.00 a
    // day, that is 2400.00.
    const std::string admission = admit(0, 2, 80000);
    const Json first = account(admission);
    // The second read is the point: reading an account must not charge days that already have
    // their line.
    const Json again = account(admission);
    ASSERT_EQ(first["charges"].size(), 3u) << first.dump();
    EXPECT_EQ(again["charges"].size(), 3u);
    for (const auto& line : again["charges"]) {
        EXPECT_EQ(line["source"], "BED_RENT");
        EXPECT_EQ(line["total_price"], "800.00");
    }
    EXPECT_EQ(again["invoice"]["total_charges"], "2400.00");
    EXPECT_EQ(again["invoice"]["net_payable"], "2400.00");

    // A transfer changes what later days cost; the days charged keep their amount.
    {
        auto& db = sql();
        db::Transaction tx(db);
        // The new rent is 350000 paise, 3500.00 a day, and is committed before the account is read
        // again. The three days charged at 800.00 must still add up to 2400.00.
        ipd_billing::change_rent(
            db, {.id = "user-admin", .role = Role::Admin, .facility_id = "velkor-demo"}, admission,
            350000);
        tx.commit();
    }
    EXPECT_EQ(account(admission)["invoice"]["total_charges"], "2400.00");

    // A date lists that day's lines only; the totals stay the account's.
    const std::string today =
        sql().query_one("SELECT date('now', '+330 minutes') AS d")->at("d").get<std::string>();
    // The query above adds 330 minutes, five and a half hours, to UTC to reach the day in India. A
    // plain UTC date would name the day before until 05:30 local time.
    const Json day = account(admission, "?date=" + today);
    ASSERT_EQ(day["charges"].size(), 1u);
    EXPECT_EQ(day["charges"][0]["rent_date"], today);
    EXPECT_EQ(day["invoice"]["total_charges"], "2400.00");
    // A date written day first is refused; it is not ignored in favour of the whole account.
    EXPECT_EQ(get("/zuruvav/billing/" + admission + "?date=16-12-2026", m_admin)->status, 400);

    // The list shows the admission and its patient.
    Json listed;
    const auto list = get("/zuruvav/billing", m_nurse);
    const Json accounts = body_of(list);
    for (const auto& a : accounts["invoices"]) {
        // The list also holds accounts that this test did not make, so its own is picked by
        // admission id.
        if (a["admission_id"] == admission) listed = a;
    }
    // If the account was not found, listed is still null and the test stops here, before the
    // nested lookups.
    ASSERT_TRUE(listed.is_object()) << list->status << list->body;
    EXPECT_EQ(listed["admission"]["admission_number"], "IPD-T0");
    EXPECT_EQ(listed["admission"]["ward"]["name"], "General Ward A");
    EXPECT_EQ(listed["total_charges"], "2400.00");
    EXPECT_EQ(get("/zuruvav/billing", m_pharmacist)->status, 403);
}

TEST_F(IpdBillingTest, ManualChargesAreBoundedAndPricedFromTheCatalogueUnlessOverridden) {
    const std::string admission = admit(0, 0, 0);
    const std::string item = catalog_item();
    // The quantity must be a whole number above zero and sent as a number, so even the text "2" is
    // refused. A price is refused when it is negative, not numeric or beyond the bound.
    const std::vector<std::pair<Json, int>> cases = {
        {{{"quantity", 1}}, 400},
        {{{"item_id", "no-such-item"}, {"quantity", 1}}, 400},
        {{{"item_id", item}, {"quantity", 0}}, 400},
        {{{"item_id", item}, {"quantity", -2}}, 400},
        {{{"item_id", item}, {"quantity", 1.5}}, 400},
        {{{"item_id", item}, {"quantity", "2"}}, 400},
        {{{"item_id", item}, {"quantity", 1}, {"unit_price", -1}}, 400},
        {{{"item_id", item}, {"quantity", 1}, {"unit_price", "abc"}}, 400},
        {{{"item_id", item}, {"quantity", 1}, {"unit_price", 1e12}}, 400},
    };
    for (const auto& [body, status] : cases) {
        EXPECT_EQ(charge(admission, body)->status, status) << body;
    }
    EXPECT_EQ(charge(admission, {{"item_id", item}}, m_pharmacist)->status, 403);
    EXPECT_EQ(charge("no-such-admission", {{"item_id", item}})->status, 404);

    ASSERT_EQ(charge(admission, {{"item_id", item}, {"quantity", 2}}, m_nurse)->status, 201);
    // A price of 0 is an override like any other: the line costs nothing and does not fall back to
    // the catalogue's price.
    ASSERT_EQ(charge(admission, {{"item_id", item},
                                 {"quantity", 1},
                                 {"unit_price", 0},
                                 {"custom_description", "Dressing, waived"}})
                  ->status,
              201);
    const Json charges = posted(account(admission));
    // Two lines also prove that none of the refused bodies above left a charge behind.
    ASSERT_EQ(charges.size(), 2u);
    EXPECT_EQ(charges[0]["total_price"], "600.00");  // 2 x the catalogue's 300
    EXPECT_EQ(charges[1]["total_price"], "0.00");
    EXPECT_EQ(charges[1]["description"], "Dressing, waived");
}

TEST_F(IpdBillingTest, AnOpenChargeIsReversedOnceAndOnlyDraftChargesAreDeleted) {
    const std::string admission = admit(0, 0, 0);
    const std::string line = add_charge(admission);
    const std::string base = "/zuruvav/billing/" + admission + "/charges/";
    EXPECT_EQ(del(base + line, m_admin)->status, 409);  // OPEN: reverse, never delete

    // Reversing creates a line of its own, hence 201, and the id returned is that of the new line.
    const auto reversed = post(base + line + "/reverse", Json::object(), m_admin);
    ASSERT_EQ(reversed->status, 201) << reversed->body;
    const std::string reversal = body_of(reversed)["id"];
    EXPECT_EQ(post(base + line + "/reverse", Json::object(), m_admin)->status, 409);
    // A reversal cannot itself be reversed, so a charge once taken back does not return by this
    // path.
    EXPECT_EQ(post(base + reversal + "/reverse", Json::object(), m_admin)->status, 409);
    EXPECT_EQ(post(base + "no-such-charge/reverse", Json::object(), m_admin)->status, 404);

    const Json after = account(admission);
    const Json lines = posted(after);
    ASSERT_EQ(lines.size(), 2u);
    // The original stays listed and is marked, and the new line points to it through reverses_id.
    // 500.00 and -500.00 bring the total to 0.00.
    EXPECT_TRUE(lines[0]["is_reversed"].get<bool>());
    EXPECT_EQ(lines[1]["source"], "REVERSAL");
    EXPECT_EQ(lines[1]["total_price"], "-500.00");
    EXPECT_EQ(lines[1]["reverses_id"], line);
    EXPECT_EQ(after["invoice"]["total_charges"], "0.00");

    // There is no WHERE clause, so every account in the test's database becomes DRAFT, this one
    // included.
    sql().run("UPDATE ipd_accounts SET status = 'DRAFT'");
    const std::string draft_line = add_charge(admission);
    // The rules swap in DRAFT: reversing conflicts and deleting works, the opposite of the OPEN
    // account above.
    EXPECT_EQ(post(base + draft_line + "/reverse", Json::object(), m_admin)->status, 409);
    EXPECT_EQ(del(base + draft_line, m_admin)->status, 200);
    EXPECT_EQ(del(base + draft_line, m_admin)->status, 404);
    // The two lines left are the first charge and its reversal; the deleted one leaves no trace in
    // the list.
    EXPECT_EQ(posted(account(admission)).size(), 2u);
}

TEST_F(IpdBillingTest, AdvancesAreBoundedNumberedAndCancelledOnceWithAReason) {
    const std::string admission = admit(0, 0, 0);
    // The last two bodies are accepted, so this loop also sets up what follows: advance 0 of
    // 1000.50 and advance 1 of 2000, together 3000.50.
    const std::vector<std::pair<Json, int>> cases = {
        {{{"amount", 0}, {"payment_mode", "CASH"}}, 400},
        {{{"amount", -10}, {"payment_mode", "CASH"}}, 400},
        {{{"amount", "ten"}, {"payment_mode", "CASH"}}, 400},
        {{{"amount", 100}, {"payment_mode", "CHEQUE"}}, 400},
        {{{"amount", 100}}, 400},
        {{{"amount", "1000.50"}, {"payment_mode", "UPI"}, {"reference", "UTR1"}}, 201},
        {{{"amount", 2000}, {"payment_mode", "CASH"}}, 201},
    };
    for (const auto& [body, status] : cases) {
        EXPECT_EQ(act(admission, "advance", body)->status, status) << body;
    }
    Json detail = account(admission);
    ASSERT_EQ(detail["advances"].size(), 2u);
    // Receipts continue the facility's counter of the financial year (the demo's past stays
    // were paid with receipts of their own): consecutive, and no other receipt has the number.
    const std::regex receipt(R"(RCP/(\d{4}-\d{2})/(\d{6}))");
    // A match keeps iterators into the text it matched, so the receipt numbers are held in named
    // strings that outlive it.
    std::smatch first, second;
    const std::string first_number = detail["advances"][0]["receipt_number"];
    const std::string second_number = detail["advances"][1]["receipt_number"];
    ASSERT_TRUE(std::regex_match(first_number, first, receipt)) << first_number;
    ASSERT_TRUE(std::regex_match(second_number, second, receipt)) << second_number;
    EXPECT_EQ(first[1], second[1]);
    // Group 2 is the six-digit counter and stoi drops its leading zeros: after 000041 the next
    // must be 000042. Group 1, the financial year, has just been checked to be the same.
    EXPECT_EQ(std::stoi(second[2]), std::stoi(first[2]) + 1);
    EXPECT_FALSE(
        sql().query_one("SELECT 1 AS taken FROM ipd_due_payments WHERE receipt_number IN (?, ?)",
                        {first_number, second_number}));
    EXPECT_EQ(detail["invoice"]["total_advance"], "3000.50");

    // Cancels the second advance, the one of 2000, which leaves 3000.50 - 2000 = 1000.50.
    const std::string cancel = "/zuruvav/billing/" + admission + "/advance/" +
                               detail["advances"][1]["id"].get<std::string>() + "/cancel";
    // A reason made of spaces counts as no reason. Neither refusal may cancel the advance, or the
    // valid request below would conflict.
    EXPECT_EQ(patch(cancel, {{"reason", "  "}}, m_admin)->status, 400);
    EXPECT_EQ(patch(cancel, Json::object(), m_admin)->status, 400);
    EXPECT_EQ(patch(cancel, {{"reason", "Paid twice"}}, m_admin)->status, 200);
    EXPECT_EQ(patch(cancel, {{"reason", "Paid twice"}}, m_admin)->status, 409);
    detail = account(admission);
    // A cancelled advance stays in the list at its place with a mark and merely stops counting
    // towards the total.
    EXPECT_TRUE(detail["advances"][1]["is_cancelled"].get<bool>());
    EXPECT_EQ(detail["invoice"]["total_advance"], "1000.50");
}

TEST_F(IpdBillingTest, FinalisedAccountTakesDuesUpToItsBalanceThenSettles) {
    const std::string admission = admit(0, 0, 0);
    add_charge(admission, 5000);
    ASSERT_EQ(act(admission, "advance", {{"amount", 1000}, {"payment_mode", "CASH"}})->status, 201);
    // Due payments and refunds wait for the final bill.
    EXPECT_EQ(act(admission, "due-payment", {{"amount", 10}, {"payment_mode", "CASH"}})->status,
              409);
    EXPECT_EQ(
        act(admission, "refund", {{"refund_amount", 10}, {"refund_mode", "CASH"}, {"reason", "x"}})
            ->status,
        409);
    // 3000 + 2001 = 5001 is one rupee more than the charges of 5000, so the discount and the
    // insurer's share together may not exceed the bill.
    EXPECT_EQ(act(admission, "finalize", {{"discount_amount", 3000}, {"tpa_amount", 2001}})->status,
              400);
    EXPECT_EQ(act(admission, "finalize", {{"discount_amount", -1}})->status, 400);
    // 5000 less 500 discount, 1500 from the insurer and the advance of 1000 leaves 2000 to pay.
    const auto final = act(admission, "finalize", {{"discount_amount", 500}, {"tpa_amount", 1500}});
    ASSERT_EQ(final->status, 200) << final->body;
    EXPECT_EQ(body_of(final)["invoice"]["status"], "FINAL");
    EXPECT_EQ(body_of(final)["invoice"]["net_payable"], "2000.00");
    // A final bill is closed: it is not finalised twice and takes neither new charges nor
    // advances.
    EXPECT_EQ(act(admission, "finalize", Json::object())->status, 409);
    EXPECT_EQ(charge(admission, {{"item_id", catalog_item()}})->status, 409);
    EXPECT_EQ(act(admission, "advance", {{"amount", 1}, {"payment_mode", "CASH"}})->status, 409);

    // One paisa above the balance of 2000.00 is refused whole; the amount is not cut down to fit.
    EXPECT_EQ(
        act(admission, "due-payment", {{"amount", 2000.01}, {"payment_mode", "CASH"}})->status,
        400);
    // 2000 - 1500 leaves 500.00, so the account is part paid, and the next payment of exactly 500
    // settles it.
    ASSERT_EQ(act(admission, "due-payment",
                  {{"amount", 1500}, {"payment_mode", "CARD"}, {"reference_number", "R1"}})
                  ->status,
              201);
    EXPECT_EQ(account(admission)["invoice"]["status"], "PARTIAL_PAID");
    EXPECT_EQ(account(admission)["invoice"]["due_balance"], "500.00");
    ASSERT_EQ(act(admission, "due-payment", {{"amount", "500"}, {"payment_mode", "UPI"}})->status,
              201);
    const Json settled = account(admission);
    EXPECT_EQ(settled["invoice"]["status"], "SETTLED");
    EXPECT_EQ(settled["invoice"]["amount_paid"], "2000.00");
    EXPECT_EQ(settled["due_payments"].size(), 2u);
    // With nothing left to pay, the answer is a conflict with the account's status, 409, and not
    // the 400 given for too large an amount.
    EXPECT_EQ(act(admission, "due-payment", {{"amount", 1}, {"payment_mode", "CASH"}})->status,
              409);
}

TEST_F(IpdBillingTest, RefundsAreTheAdministratorsAndNeverAboveWhatWasReceived) {
    const std::string admission = admit(0, 0, 0);
    add_charge(admission, 1000);
    ASSERT_EQ(act(admission, "advance", {{"amount", 1500}, {"payment_mode", "CASH"}})->status, 201);
    ASSERT_EQ(act(admission, "finalize", Json::object())->status, 200);
    // Advances beyond the bill leave nothing due: the account is settled at once.
    EXPECT_EQ(account(admission)["invoice"]["status"], "SETTLED");

    const Json refund{
        {"refund_amount", 500}, {"refund_mode", "CASH"}, {"reason", "Excess advance"}};
    // The same body is posted by the nurse and by reception, and it is complete, so the role is
    // what gets refused.
    EXPECT_EQ(act(admission, "refund", refund, m_nurse)->status, 403);
    EXPECT_EQ(act(admission, "refund", refund, m_reception)->status, 403);
    // The order matters, since each accepted refund lowers what is left: 500 - 300 = 200, so
    // 200.01 fails and 200 passes, and then even 0.01 is too much.
    const std::vector<std::pair<Json, int>> cases = {
        {{{"refund_amount", 100}, {"refund_mode", "CASH"}}, 400},
        {{{"refund_amount", 100}, {"refund_mode", "CASH"}, {"reason", ""}}, 400},
        {{{"refund_amount", 0}, {"refund_mode", "CASH"}, {"reason", "r"}}, 400},
        // Only the advance beyond the bill of 1000 may go back: 500 in all.
        {{{"refund_amount", 500.01}, {"refund_mode", "CASH"}, {"reason", "r"}}, 400},
        {{{"refund_amount", 300}, {"refund_mode", "CASH"}, {"reason", "Excess advance"}}, 201},
        {{{"refund_amount", 200.01}, {"refund_mode", "BANK"}, {"reason", "r"}}, 400},
        {{{"refund_amount", 200}, {"refund_mode", "BANK"}, {"reason", "r"}}, 201},
        {{{"refund_amount", 0.01}, {"refund_mode", "BANK"}, {"reason", "r"}}, 400},
    };
    for (const auto& [body, status] : cases) {
        EXPECT_EQ(act(admission, "refund", body)->status, status) << body;
    }
    const Json detail = account(admission);
    ASSERT_EQ(detail["refunds"].size(), 2u);
    // The first refund takes number 000001, so the refused attempts before it used up no number.
    EXPECT_TRUE(std::regex_match(detail["refunds"][0]["refund_number"].get<std::string>(),
                                 std::regex(R"(RFD/\d{4}-\d{2}/000001)")));
    EXPECT_EQ(detail["refunds"][0]["reason"], "Excess advance");
    // Giving back the excess does not reopen the account: it stays settled with nothing due, and
    // the 300 and 200 are totalled apart.
    EXPECT_EQ(detail["invoice"]["status"], "SETTLED");
    EXPECT_EQ(detail["invoice"]["due_balance"], "0.00");
    EXPECT_EQ(detail["invoice"]["total_refunded"], "500.00");
    // The last attempt above was refused, yet the newest audit entry is still that of a refund.
    EXPECT_EQ(newest_audit(m_admin)["action"], "ipd_account.refund");
}

TEST_F(IpdBillingTest, ABillPaidInFullHasNothingToGiveBack) {
    // A 2,000 bill paid after finalisation, and one half covered by an advance: the money the
    // bill consumed is never refunded, whatever the mix.
    for (const bool with_advance : {false, true}) {
        // Each pass uses an admission of its own, so the payments of the first cannot cover the
        // bill of the second.
        const std::string admission = admit(with_advance ? 1 : 0, 0, 0);
        add_charge(admission, 2000);
        if (with_advance) {
            ASSERT_EQ(
                act(admission, "advance", {{"amount", 1000}, {"payment_mode", "CASH"}})->status,
                201);
        }
        ASSERT_EQ(act(admission, "finalize", Json::object())->status, 200);
        // Pays exactly what is due: 2000 without an advance, or 2000 - 1000 = 1000 with one.
        ASSERT_EQ(act(admission, "due-payment",
                      {{"amount", with_advance ? 1000 : 2000}, {"payment_mode", "CASH"}})
                      ->status,
                  201);
        // Wrapped in Json because a braced list in a range-for needs one element type, and these
        // are whole numbers and a fraction. The amounts run from the full bill down to one paisa.
        for (const Json& amount : {Json(2000), Json(1), Json(0.01)}) {
            const auto res =
                act(admission, "refund",
                    {{"refund_amount", amount}, {"refund_mode", "CASH"}, {"reason", "r"}});
            EXPECT_EQ(res->status, 400) << amount << res->body;
        }
        const Json invoice = account(admission)["invoice"];
        EXPECT_EQ(invoice["status"], "SETTLED");
        EXPECT_EQ(invoice["due_balance"], "0.00");
        EXPECT_EQ(invoice["total_refunded"], "0.00");
    }
}

TEST_F(IpdBillingTest, RentLinesTravelAsTheFacilityDayTheyCharge) {
    // A stay begun one day ago, which gives two rent lines, yesterday's and today's.
    const std::string admission = admit(0, 1, 80000);
    add_charge(admission, 500);
    const Json detail = account(admission);
    // Taken from the server's own report, so that the test does not work out the facility's day by
    // itself.
    const std::string today =
        body_of(get("/zuruvav/billing/reports/daily-collection", m_admin))["date"];
    const std::regex day(R"(\d{4}-\d{2}-\d{2})");
    std::vector<std::string> rent_days;
    for (const auto& line : detail["charges"]) {
        const std::string business = line["business_date"];
        if (line["source"] == "BED_RENT") {
            // The day itself, never the instant it began in UTC (the day before, in India).
            EXPECT_TRUE(std::regex_match(line["charge_date"].get<std::string>(), day)) << line;
            EXPECT_EQ(line["charge_date"], line["rent_date"]);
            EXPECT_EQ(business, line["rent_date"]);
            rent_days.push_back(business);
        } else {
            // The posted charge belongs to the day it was entered, unlike a rent line, which
            // belongs to the day it charges.
            EXPECT_EQ(business, today) << line;
        }
    }
    // Comparing the whole vector checks the order too, oldest first, and that no day is missing or
    // charged twice.
    ASSERT_EQ(rent_days, (std::vector<std::string>{clock::add_days(today, -1), today}));
    EXPECT_EQ(detail["invoice"]["business_date"], today);  // opened by the fixture today
    // The day filter picks the day's rent and the day's other lines.
    const Json on_day = account(admission, "?date=" + clock::add_days(today, -1));
    ASSERT_EQ(on_day["charges"].size(), 1u) << on_day.dump();
    EXPECT_EQ(on_day["charges"][0]["charge_date"], clock::add_days(today, -1));
    // Today's rent and the charge of 500 entered today.
    EXPECT_EQ(account(admission, "?date=" + today)["charges"].size(), 2u);
}

TEST_F(IpdBillingTest, DraftAndCancelledAccountsAreMetAsTheDeskMeetsThem) {
    // The demo holds one of each: an admission awaiting confirmation and one cancelled.
    std::map<std::string, std::string> by_status;
    const Json list = body_of(get("/zuruvav/billing", m_admin));
    for (const auto& a : list["invoices"]) {
        // emplace keeps the first account met for each status, so later ones with the same status
        // do not replace it.
        by_status.emplace(a["status"], a["admission_id"]);
    }
    // Checked first because operator[] below would insert an empty id for a missing status, and
    // the requests would then go to a wrong path.
    ASSERT_TRUE(by_status.contains("DRAFT"));
    ASSERT_TRUE(by_status.contains("CANCELLED"));

    const std::string cancelled = by_status["CANCELLED"];
    // A cancelled account refuses charges, advances, finalising and confirming alike, with 409 for
    // its status.
    EXPECT_EQ(charge(cancelled, {{"item_id", catalog_item()}})->status, 409);
    EXPECT_EQ(act(cancelled, "advance", {{"amount", 10}, {"payment_mode", "CASH"}})->status, 409);
    EXPECT_EQ(act(cancelled, "finalize", Json::object())->status, 409);
    EXPECT_EQ(act(cancelled, "confirm", Json::object())->status, 409);

    // A DRAFT line is deleted, not reversed; confirming opens the account.
    const std::string draft = by_status["DRAFT"];
    // posted() leaves out the rent, so lines[0] is a line that the desk entered and may delete.
    const Json lines = posted(account(draft));
    ASSERT_FALSE(lines.empty());
    const std::string line =
        "/zuruvav/billing/" + draft + "/charges/" + lines[0]["id"].get<std::string>();
    EXPECT_EQ(post(line + "/reverse", Json::object(), m_admin)->status, 409);
    EXPECT_EQ(del(line, m_admin)->status, 200);
    // Confirming is refused to the nurse and open to reception. The refusal must leave the account
    // in DRAFT for the next call to succeed.
    EXPECT_EQ(act(draft, "confirm", Json::object(), m_nurse)->status, 403);
    const auto confirmed = act(draft, "confirm", Json::object(), m_reception);
    ASSERT_EQ(confirmed->status, 200) << confirmed->body;
    EXPECT_EQ(body_of(confirmed)["invoice"]["status"], "OPEN");
    // Sent as the administrator, so the 409 is about the account being open already and not about
    // the role.
    EXPECT_EQ(act(draft, "confirm", Json::object())->status, 409);

    // An account holding an advance is not cancelled until the advance is handed back.
    ASSERT_EQ(act(draft, "advance", {{"amount", 100}, {"payment_mode", "CASH"}})->status, 201);
    // A missing reason is a bad request, 400. With a reason given, the advance still held is what
    // blocks the cancellation, 409.
    EXPECT_EQ(act(draft, "cancel", Json::object())->status, 400);
    EXPECT_EQ(act(draft, "cancel", {{"reason", "Admission cancelled"}})->status, 409);
    const std::string advance = account(draft)["advances"][0]["id"];
    // Cancelling the advance is how it is handed back. After this the same cancel request, refused
    // just above, goes through.
    ASSERT_EQ(patch("/zuruvav/billing/" + draft + "/advance/" + advance + "/cancel",
                    {{"reason", "Handed back"}}, m_admin)
                  ->status,
              200);
    const auto gone = act(draft, "cancel", {{"reason", "Admission cancelled"}});
    ASSERT_EQ(gone->status, 200) << gone->body;
    EXPECT_EQ(body_of(gone)["invoice"]["status"], "CANCELLED");
    EXPECT_EQ(act(draft, "advance", {{"amount", 10}, {"payment_mode", "CASH"}})->status, 409);
}

TEST_F(IpdBillingTest, DischargeSettlementCollectsTheBalanceAndTheDayReportListsReceipts) {
    const std::string admission = admit(0, 0, 0);
    add_charge(admission, 2500);
    ASSERT_EQ(act(admission, "advance", {{"amount", 1000}, {"payment_mode", "CASH"}})->status, 201);
    // An unknown payment mode refuses the whole request. The account must not be finalised by it,
    // or the next call would get 409.
    EXPECT_EQ(act(admission, "finalize", {{"payment_mode", "GOLD"}})->status, 400);
    // Naming a payment mode finalises and collects in one step: the balance of 2500 - 1000 = 1500
    // is recorded as a due payment and the account goes straight to SETTLED.
    const auto settled =
        act(admission, "finalize", {{"payment_mode", "UPI"}, {"reference_number", "UTR9"}});
    ASSERT_EQ(settled->status, 200) << settled->body;
    EXPECT_EQ(body_of(settled)["invoice"]["status"], "SETTLED");
    const Json detail = account(admission);
    ASSERT_EQ(detail["due_payments"].size(), 1u);
    EXPECT_EQ(detail["due_payments"][0]["amount"], "1500.00");
    EXPECT_EQ(detail["due_payments"][0]["payment_mode"], "UPI");

    const Json report = body_of(get("/zuruvav/billing/reports/daily-collection", m_nurse));
    // Exactly this test's two receipts, in the order they were taken: the advance, then the
    // balance collected at finalisation.
    ASSERT_EQ(report["ipd"].size(), 2u) << report.dump();
    EXPECT_EQ(report["ipd"][0]["type"], "ADVANCE");
    EXPECT_EQ(report["ipd"][1]["type"], "DUE_PAYMENT");
    EXPECT_EQ(report["ipd"][1]["amount"], "1500.00");
    EXPECT_FALSE(report["ipd"][0]["mrn"].get<std::string>().empty());
    // A day without receipts gives an empty list and the date that was asked for, not an error; a
    // word in place of a date is refused.
    const Json other_day =
        body_of(get("/zuruvav/billing/reports/daily-collection?date=2020-01-01", m_admin));
    EXPECT_TRUE(other_day["ipd"].empty());
    EXPECT_EQ(other_day["date"], "2020-01-01");
    EXPECT_EQ(get("/zuruvav/billing/reports/daily-collection?date=tomorrow", m_admin)->status, 400);
    EXPECT_EQ(get("/zuruvav/billing/reports/daily-collection", m_pharmacist)->status, 403);
}

}  // namespace
}  // namespace velkor::testing
