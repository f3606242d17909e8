// The referral programme: doctors, rates, vouchers and the doctor-wise summary.
#include "auth/passwords.hpp"
#include "support/admin_calls.hpp"

namespace velkor::testing {
namespace {

// Sends vouchers, doctor edits, commission rates and summary requests to the test server and
// checks the answers and what was stored. The requests go out with an administrator's token, apart
// from one by reception that must be refused, and voucher() supplies a body that the tests alter
// where needed. The summary tests and the one with a second facility first write rows straight
// into the database, so that dates and owners are known. The doctors refdoc-kulkarni and
// refdoc-shaikh are expected in the demo data.
class ReferralsTest : public AdminApiTest {};

// The commission is Json so that a case can send it as a number or as text. The gross value is
// fixed, which puts the highest commission these bodies can carry at 10,000.
Json voucher(const std::string& from, const std::string& to, const Json& commission) {
    return {{"referral_doctor_id", "refdoc-kulkarni"},
            {"period_from", from},
            {"period_to", to},
            {"gross_referral_value", 10000},
            {"commission_amount", commission},
            {"payment_mode", "NEFT"}};
}

TEST_F(ReferralsTest, VouchersAreNumberedCheckedAndPaidOnce) {
    const std::string token = admin();
    // The same dates and amount pass for an administrator further down in spirit, so the role is
    // what earns reception a 403.
    EXPECT_EQ(post("/referral/vouchers", voucher("2025-03-01", "2025-03-31", 500),
                   token_for("reception@velkor.demo"))
                  ->status,
              403);
    // 2025-02-30 has the right form but is no day in the calendar, and 01/03/2025 is a real day in
    // the wrong form. "10000.01" is over the gross value by a single paisa.
    const std::vector<std::pair<Json, int>> refused = {
        {voucher("2025-04-01", "2025-03-31", 500), 400},  // from after to
        {voucher("2025-03-01", "2025-03-31", 0), 400},
        {voucher("2025-03-01", "2025-03-31", -10), 400},
        {voucher("2025-02-30", "2025-03-31", 500), 400},
        {voucher("01/03/2025", "2025-03-31", 500), 400},
        {voucher("2025-03-01", "2025-03-31", "10000.01"), 400},  // above the referred 10,000
        {voucher("2025-03-01", "2025-03-31", 1500.255), 400},    // a third decimal, as a number
    };
    for (const auto& [body, status] : refused) {
        EXPECT_EQ(post("/referral/vouchers", body, token)->status, status) << body;
    }
    // A missing gross value counts as zero, so even a commission of 5 is too much. The message has
    // to show both amounts with two decimals.
    Json unvalued = voucher("2025-03-01", "2025-03-31", 5);
    unvalued.erase("gross_referral_value");
    const auto above = post("/referral/vouchers", unvalued, token);
    EXPECT_EQ(body_of(above)["error"],
              "The commission (₹5.00) cannot be more than the gross referral value (₹0.00)");
    // Sent as text and answered as the number 1500.25; the next voucher sends a plain number, so
    // both forms are taken.
    const auto first =
        post("/referral/vouchers", voucher("2025-03-01", "2025-03-31", "1500.25"), token);
    ASSERT_EQ(first->status, 201) << first->body;
    const auto second = post("/referral/vouchers", voucher("2025-04-01", "2025-04-30", 10), token);
    const Json v1 = body_of(first);
    EXPECT_EQ(v1["period_from"], "2025-03-01");
    EXPECT_EQ(v1["commission_amount"], 1500.25);
    EXPECT_EQ(v1["status"], "PENDING");
    EXPECT_NE(v1["voucher_number"], body_of(second)["voucher_number"]);

    const std::string path = "/referral/vouchers/" + v1["id"].get<std::string>() + "/mark-paid";
    EXPECT_EQ(patch(path, Json::object(), token)->status, 200);
    // A voucher already paid is a conflict, so repeating the request cannot record a second
    // payment.
    EXPECT_EQ(patch(path, Json::object(), token)->status, 409);
    // Paying leaves an entry in the audit log under this action.
    EXPECT_EQ(newest_audit(token)["action"], "referral_voucher.mark_paid");

    // The query ends in a bare &, an empty parameter that the endpoint has to put up with.
    const Json paid = body_of(get("/referral/vouchers?doctor=refdoc-kulkarni&status=PAID&", token));
    ASSERT_TRUE(paid.is_array());
    // Two vouchers were made for this doctor and one was paid; the other is still pending and must
    // be filtered out.
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0]["doctor_name"], "Vikram Kulkarni");
}

TEST_F(ReferralsTest, DoctorEditKeepsTheStatusAndRatesStayAsHistory) {
    const std::string token = admin();
    ASSERT_EQ(patch("/referral/doctors/refdoc-shaikh/toggle-status", {{"is_active", false}}, token)
                  ->status,
              200);
    // An edit made from a copy loaded before the toggle still says active.
    const auto edit =
        patch("/referral/doctors/refdoc-shaikh",
              {{"name", "Farah Shaikh"}, {"phone", "9890000000"}, {"is_active", true}}, token);
    ASSERT_EQ(edit->status, 200);
    // The true sent with the edit is not taken: the false set by the toggle stands while the other
    // fields are saved.
    EXPECT_EQ(body_of(edit)["is_active"], false);
    // A name of spaces alone counts as no name.
    EXPECT_EQ(patch("/referral/doctors/refdoc-shaikh", {{"name", " "}}, token)->status, 400);
    // With Shaikh switched off, one active doctor is left.
    EXPECT_EQ(body_of(get("/referral/doctors?active=true", token)).size(), 1u);
    // An inactive doctor gets no new voucher.
    Json v = voucher("2025-03-01", "2025-03-31", 5);
    v["referral_doctor_id"] = "refdoc-shaikh";
    // Apart from the doctor, the body has the same shape as vouchers accepted for Kulkarni, and 5
    // is well under the gross value.
    EXPECT_EQ(post("/referral/vouchers", v, token)->status, 400);

    const std::string rates = "/referral/doctors/refdoc-kulkarni/rates";
    // -1 is below zero, 100.5 is over a hundred, and 12.345 has a third decimal, refused both as
    // text and as a number. Only the last entry is stored, and that active LAB rate of 12.5 is
    // what the rest of the test builds on.
    for (const auto& [pct, status] : std::vector<std::pair<Json, int>>{
             {-1, 400}, {100.5, 400}, {"12.345", 400}, {12.345, 400}, {12.5, 201}}) {
        EXPECT_EQ(post(rates, {{"charge_category", "LAB"}, {"commission_pct", pct}}, token)->status,
                  status)
            << pct;
    }
    // The percentage is fine; XRAY is not a category that rates can have.
    EXPECT_EQ(post(rates, {{"charge_category", "XRAY"}, {"commission_pct", 5}}, token)->status,
              400);
    // A second active LAB rate would leave open which applies: refused, saying why.
    const auto second = post(rates, {{"charge_category", "LAB"}, {"commission_pct", 10}}, token);
    // A different percentage does not help: one active rate per category is the limit, and the
    // message quotes the existing 12.5 as 12.50%.
    EXPECT_EQ(second->status, 409);
    EXPECT_NE(body_of(second)["error"].get<std::string>().find("active LAB rate of 12.50%"),
              std::string::npos)
        << second->body;
    const Json list = body_of(get(rates, token));
    // IPD and OPD rates come with the demo data; LAB is the one added above and sorts between
    // them.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1]["commission_pct"], 12.5);  // ordered by category: IPD, LAB, OPD
    const std::string lab_id = list[1]["id"];
    EXPECT_EQ(del(rates + "/" + lab_id, token)->status, 200);
    // A deleted rate counts as gone for the API, so deleting it again finds nothing.
    EXPECT_EQ(del(rates + "/" + lab_id, token)->status, 404);
    EXPECT_EQ(body_of(get(rates, token)).size(), 2u);
    // Read from the table directly, because the list no longer shows the rate. The row must still
    // be there, with deleted_at filled in.
    const auto kept = m_server->database().connection().query_one(
        "SELECT deleted_at FROM referral_rates WHERE id = ?", {lab_id});
    ASSERT_TRUE(kept.has_value());
    EXPECT_FALSE(kept->at("deleted_at").is_null());
}

TEST_F(ReferralsTest, SummaryCountsReferredVisitsInAnInclusiveRange) {
    const std::string token = admin();
    auto& db = m_server->database().connection();
    // Two patients name Dr Kulkarni (by id and by name); their visits fall on known dates.
    const auto patients = db.query("SELECT id FROM patients ORDER BY mrn_number LIMIT 2");
    db.run("UPDATE patients SET referral_doctor = 'refdoc-kulkarni' WHERE id = ?",
           {patients[0]["id"].get<std::string>()});
    // Written in lower case although the doctor is "Vikram Kulkarni": matching by name must ignore
    // case.
    db.run("UPDATE patients SET referral_doctor = 'vikram kulkarni' WHERE id = ?",
           {patients[1]["id"].get<std::string>()});
    // Moves all of this patient's visits to one day, so each patient adds their whole number of
    // visits, not necessarily one.
    db.run(
        "UPDATE opd_visits SET visit_date = '2025-03-01', visit_status = 'COMPLETED'"
        " WHERE patient_id = ?",
        {patients[0]["id"].get<std::string>()});
    db.run(
        "UPDATE opd_visits SET visit_date = '2025-03-31', visit_status = 'COMPLETED'"
        " WHERE patient_id = ?",
        {patients[1]["id"].get<std::string>()});
    // Returns -1 when the doctor has no row at all, which keeps that apart from a row with a count
    // of zero.
    const auto count_for = [&](const std::string& from, const std::string& to) {
        const Json rows =
            body_of(get("/referral/reports/doctor-summary?from=" + from + "&to=" + to, token));
        for (const auto& r : rows) {
            if (r["doctor_name"] == "Vikram Kulkarni") return r["opd_count"].get<int>();
        }
        return -1;
    };
    const int both = count_for("2025-03-01", "2025-03-31");
    // At least two, since a patient may have several visits. The checks that follow compare with
    // this total instead of a fixed number.
    EXPECT_GE(both, 2);
    // Starting on 2 March loses the visits of 1 March, and ending on 30 March loses those of the
    // 31st, so both end days belong to the range.
    EXPECT_LT(count_for("2025-03-02", "2025-03-31"), both);
    EXPECT_LT(count_for("2025-03-01", "2025-03-30"), both);
    // Zero and not -1: a doctor without visits in the range stays in the summary.
    EXPECT_EQ(count_for("2025-05-01", "2025-05-31"), 0);
    EXPECT_EQ(get("/referral/reports/doctor-summary?from=2025-03-31&to=2025-03-01", token)->status,
              400);
}

TEST_F(ReferralsTest, VoucherNumbersRunPerFacility) {
    auto& db = m_server->database().connection();
    db.run(
        "INSERT INTO facilities (id, name, city, created_at)"
        " VALUES ('other-hospital', 'Other Hospital', 'Goa', '2026-01-01T00:00:00Z')");
    // The password is stored as a hash made by the server's own function, so the ordinary login
    // below can check it.
    db.run(
        "INSERT INTO staff_users (id, facility_id, username, name, role, password_hash, created_at)"
        " VALUES ('other-admin', 'other-hospital', 'admin@other.test', 'Other Admin', 'ADMIN', ?,"
        " '2026-01-01T00:00:00Z')",
        {auth::hash_password(kDemoPassword)});
    db.run(
        "INSERT INTO referral_doctors (id, facility_id, name, is_active, created_at, updated_at)"
        " VALUES ('refdoc-goa', 'other-hospital', 'Goa Referrer', 1, '2026-01-01T00:00:00Z',"
        " '2026-01-01T00:00:00Z')");
    const auto login = post("/auth/login", {{"username", "admin@other.test"},
                                            {"password", kDemoPassword},
                                            {"facilityId", "other-hospital"}});
    ASSERT_EQ(login->status, 200);
    const std::string other = body_of(login)["token"];

    // This voucher comes first on purpose: with one counter for all facilities, the other
    // hospital's voucher would no longer get number 1.
    const auto own = post("/referral/vouchers", voucher("2025-03-01", "2025-03-31", 100), admin());
    ASSERT_EQ(own->status, 201) << own->body;
    // The other hospital needs a doctor of its own, as voucher() names one from the demo facility.
    Json theirs_body = voucher("2025-03-01", "2025-03-31", 100);
    theirs_body["referral_doctor_id"] = "refdoc-goa";
    const auto theirs = post("/referral/vouchers", theirs_body, other);
    ASSERT_EQ(theirs->status, 201) << theirs->body;
    EXPECT_EQ(body_of(theirs)["voucher_number"], "RCV-000001");
}

TEST_F(ReferralsTest, SummaryCountsAdmissionsByTheFacilityDay) {
    const std::string token = admin();
    auto& db = m_server->database().connection();
    const auto bed =
        db.query_one("SELECT id, ward_id FROM beds WHERE status = 'AVAILABLE' LIMIT 1");
    const auto doctor = db.query_one("SELECT id FROM staff_users WHERE role = 'DOCTOR' LIMIT 1");
    // Picks someone without an active admission, so the inserted stay does not sit beside a
    // current one.
    const auto patient = db.query_one(
        "SELECT id FROM patients WHERE id NOT IN (SELECT patient_id FROM admissions"
        " WHERE status = 'ACTIVE') LIMIT 1");
    // Guards the three lookups, whose results are dereferenced in the insert below.
    ASSERT_TRUE(bed && doctor && patient);
    // 20:00 UTC on 31 March is already 1 April in the demo facility (UTC+05:30).
    db.run(
        "INSERT INTO admissions (id, facility_id, admission_number, patient_id, ward_id, bed_id,"
        " attending_doctor_id, admission_type, status, referral_type, referral_doctor_id,"
        " admitted_at, discharged_at, admitted_by, created_at, updated_at)"
        " VALUES ('adm-ref', 'velkor-demo', 'IPD-TEST-1', ?, ?, ?, ?, 'ELECTIVE', 'DISCHARGED',"
        " 'EXTERNAL_DOCTOR', 'refdoc-kulkarni', '2025-03-31T20:00:00.000Z',"
        " '2025-04-03T08:00:00.000Z', ?, '2025-03-31T20:00:00.000Z', '2025-03-31T20:00:00.000Z')",
        {patient->at("id").get<std::string>(), bed->at("ward_id").get<std::string>(),
         bed->at("id").get<std::string>(), doctor->at("id").get<std::string>(),
         doctor->at("id").get<std::string>()});
    const auto ipd_for = [&](const std::string& from, const std::string& to) {
        for (const auto& r :
             body_of(get("/referral/reports/doctor-summary?from=" + from + "&to=" + to, token))) {
            if (r["id"] == "refdoc-kulkarni") return r["ipd_count"].get<int>();
        }
        return -1;
    };
    // 20:00 UTC plus 5 h 30 min is 01:30 on 1 April, so the stay belongs to April.
    EXPECT_EQ(ipd_for("2025-04-01", "2025-04-30"), 1);
    // Counting by the UTC date would give 1 here. The doctor's row is still present, or the result
    // would be -1.
    EXPECT_EQ(ipd_for("2025-03-01", "2025-03-31"), 0);
}

}  // namespace
}  // namespace velkor::testing
