// The referral programme: doctors, rates, vouchers and the doctor-wise summary.
#include "support/admin_calls.hpp"

namespace velkor::testing {
namespace {

class ReferralsTest : public AdminApiTest {};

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
    EXPECT_EQ(post("/referral/vouchers", voucher("2025-03-01", "2025-03-31", 500),
                   token_for("reception@velkor.demo"))
                  ->status,
              403);
    const std::vector<std::pair<Json, int>> refused = {
        {voucher("2025-04-01", "2025-03-31", 500), 400},  // from after to
        {voucher("2025-03-01", "2025-03-31", 0), 400},
        {voucher("2025-03-01", "2025-03-31", -10), 400},
        {voucher("2025-02-30", "2025-03-31", 500), 400},
        {voucher("01/03/2025", "2025-03-31", 500), 400},
    };
    for (const auto& [body, status] : refused) {
        EXPECT_EQ(post("/referral/vouchers", body, token)->status, status) << body;
    }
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
    EXPECT_EQ(patch(path, Json::object(), token)->status, 409);
    EXPECT_EQ(newest_audit(token)["action"], "referral_voucher.mark_paid");

    const Json paid = body_of(get("/referral/vouchers?doctor=refdoc-kulkarni&status=PAID&", token));
    ASSERT_TRUE(paid.is_array());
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
    EXPECT_EQ(body_of(edit)["is_active"], false);
    EXPECT_EQ(patch("/referral/doctors/refdoc-shaikh", {{"name", " "}}, token)->status, 400);
    EXPECT_EQ(body_of(get("/referral/doctors?active=true", token)).size(), 1u);
    // An inactive doctor gets no new voucher.
    Json v = voucher("2025-03-01", "2025-03-31", 5);
    v["referral_doctor_id"] = "refdoc-shaikh";
    EXPECT_EQ(post("/referral/vouchers", v, token)->status, 400);

    const std::string rates = "/referral/doctors/refdoc-kulkarni/rates";
    for (const auto& [pct, status] :
         std::vector<std::pair<Json, int>>{{-1, 400}, {100.5, 400}, {"12.345", 400}, {12.5, 201}}) {
        EXPECT_EQ(post(rates, {{"charge_category", "LAB"}, {"commission_pct", pct}}, token)->status,
                  status)
            << pct;
    }
    EXPECT_EQ(post(rates, {{"charge_category", "XRAY"}, {"commission_pct", 5}}, token)->status,
              400);
    const Json list = body_of(get(rates, token));
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1]["commission_pct"], 12.5);  // ordered by category: IPD, LAB, OPD
    const std::string lab_id = list[1]["id"];
    EXPECT_EQ(del(rates + "/" + lab_id, token)->status, 200);
    EXPECT_EQ(del(rates + "/" + lab_id, token)->status, 404);
    EXPECT_EQ(body_of(get(rates, token)).size(), 2u);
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
    db.run("UPDATE patients SET referral_doctor = 'vikram kulkarni' WHERE id = ?",
           {patients[1]["id"].get<std::string>()});
    db.run(
        "UPDATE opd_visits SET visit_date = '2025-03-01', visit_status = 'COMPLETED'"
        " WHERE patient_id = ?",
        {patients[0]["id"].get<std::string>()});
    db.run(
        "UPDATE opd_visits SET visit_date = '2025-03-31', visit_status = 'COMPLETED'"
        " WHERE patient_id = ?",
        {patients[1]["id"].get<std::string>()});
    const auto count_for = [&](const std::string& from, const std::string& to) {
        const Json rows =
            body_of(get("/referral/reports/doctor-summary?from=" + from + "&to=" + to, token));
        for (const auto& r : rows) {
            if (r["doctor_name"] == "Vikram Kulkarni") return r["opd_count"].get<int>();
        }
        return -1;
    };
    const int both = count_for("2025-03-01", "2025-03-31");
    EXPECT_GE(both, 2);
    EXPECT_LT(count_for("2025-03-02", "2025-03-31"), both);
    EXPECT_LT(count_for("2025-03-01", "2025-03-30"), both);
    EXPECT_EQ(count_for("2025-05-01", "2025-05-31"), 0);
    EXPECT_EQ(get("/referral/reports/doctor-summary?from=2025-03-31&to=2025-03-01", token)->status,
              400);
}

}  // namespace
}  // namespace velkor::testing
