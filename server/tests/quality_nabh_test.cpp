// In-patient quality indicators: the formulas on a small fixture of stays and theatre cases, and
// the endpoint that serves them from the facility's own records.
#include <cmath>

#include "quality/nabh_indicators.hpp"
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

using quality::StayFacts;
using quality::TheatreFacts;

std::int64_t epoch_of(const std::string& day, int hour = 10) {
    using namespace std::chrono;
    const year_month_day date{year{std::stoi(day.substr(0, 4))},
                              month{static_cast<unsigned>(std::stoi(day.substr(5, 2)))},
                              std::chrono::day{static_cast<unsigned>(std::stoi(day.substr(8, 2)))}};
    return duration_cast<seconds>((sys_days{date} + hours{hour}).time_since_epoch()).count();
}

StayFacts stay(const std::string& patient, const std::string& in,
               const std::optional<std::string>& out, bool death = false,
               std::optional<double> note = std::nullopt) {
    StayFacts s;
    s.patient_id = patient;
    s.admitted_day = in;
    s.admitted_epoch = epoch_of(in);
    s.discharged_day = out;
    if (out) s.discharged_epoch = epoch_of(*out, 9);
    s.death = death;
    s.first_note_minutes = note;
    return s;
}

std::optional<double> rounded(const std::optional<double>& v) {
    if (!v) return std::nullopt;
    return std::round(*v * 100.0) / 100.0;
}

TEST(NabhIndicators, MonthsOfKnownStaysGiveKnownRates) {
    const std::vector<StayFacts> stays{
        // January: four discharges (5, 4, 2 and 1 days); p5 is back on the 15th day, p4 on the
        // 16th, which is too late to count.
        stay("p5", "2025-12-28", "2026-01-01"),
        stay("p4", "2026-01-05", "2026-01-10"),
        stay("p5", "2026-01-16", "2026-01-17"),
        stay("p4", "2026-01-26", "2026-01-28"),
        // Across the month end: two bed-days in January, one in February, 3 days long.
        stay("p3", "2026-01-30", "2026-02-02"),
        // February: a 4-day stay, a same-day stay (1 day), the same patient back after 7 days
        // and dying after 8 days.
        stay("p1", "2026-02-01", "2026-02-05", false, 20.0),
        stay("p2", "2026-02-10", "2026-02-10", false, 40.0),
        stay("p1", "2026-02-12", "2026-02-20", true, 60.0),
        // March, still in: held from the 8th (and the 9th) to today, the 10th.
        stay("p6", "2026-03-08", std::nullopt, false, 12.5),
        // A note dated before its admission is no assessment of it.
        stay("p7", "2026-03-09", std::nullopt, false, -30.0),
    };
    const std::vector<TheatreFacts> cases{
        {.completed_day = "2026-02-03", .consent_signed = true, .checklist_complete = true},
        {.completed_day = "2026-02-13", .consent_signed = true, .checklist_complete = false},
        {.completed_day = "2026-02-28", .consent_signed = false, .checklist_complete = false},
        {.completed_day = "2026-03-01", .consent_signed = true, .checklist_complete = true},
    };
    const auto out = quality::compute("2026-03-10", 2, stays, cases);
    ASSERT_EQ(out.months.size(), 6u);
    EXPECT_EQ(out.months.front().month, "2025-10");

    const auto& jan = out.months[3];
    EXPECT_EQ(jan.month, "2026-01");
    EXPECT_EQ(jan.days, 31);
    EXPECT_EQ(jan.discharges, 4);
    EXPECT_EQ(rounded(jan.alos_days), 3.0);
    EXPECT_EQ(jan.readmissions, 1);
    EXPECT_EQ(rounded(jan.readmission_pct), 25.0);
    EXPECT_EQ(rounded(jan.mortality_pct), 0.0);
    EXPECT_EQ(jan.occupied_bed_days, 5 + 1 + 2 + 2);
    EXPECT_EQ(rounded(jan.bed_occupancy_pct), 16.13);  // 10 of 2 beds x 31 days
    EXPECT_FALSE(jan.assessment_median_minutes);
    EXPECT_EQ(jan.theatre_cases, 0);
    EXPECT_FALSE(jan.consent_pct);

    const auto& feb = out.months[4];
    EXPECT_EQ(feb.days, 28);
    EXPECT_EQ(feb.admissions, 3);
    EXPECT_EQ(feb.discharges, 4);
    EXPECT_EQ(rounded(feb.alos_days), 4.0);  // (3 + 4 + 1 + 8) / 4
    EXPECT_EQ(feb.deaths, 1);
    EXPECT_EQ(rounded(feb.mortality_pct), 25.0);
    EXPECT_EQ(feb.readmissions, 1);
    EXPECT_EQ(rounded(feb.readmission_pct), 25.0);
    EXPECT_EQ(feb.occupied_bed_days, 1 + 4 + 1 + 8);
    EXPECT_EQ(rounded(feb.bed_occupancy_pct), 25.0);  // 14 of 2 x 28
    EXPECT_EQ(feb.assessed_admissions, 3);
    EXPECT_EQ(feb.assessment_median_minutes, 40.0);
    EXPECT_EQ(feb.theatre_cases, 3);
    EXPECT_EQ(rounded(feb.consent_pct), 66.67);
    EXPECT_EQ(rounded(feb.checklist_pct), 33.33);

    const auto& mar = out.months[5];
    EXPECT_EQ(mar.from, "2026-03-01");
    EXPECT_EQ(mar.to, "2026-03-10");
    EXPECT_EQ(mar.days, 10);
    EXPECT_EQ(mar.discharges, 0);
    EXPECT_FALSE(mar.alos_days);  // no discharge: no figure, not 0
    EXPECT_FALSE(mar.mortality_pct);
    EXPECT_EQ(mar.occupied_bed_days, 3 + 2);
    EXPECT_EQ(rounded(mar.bed_occupancy_pct), 25.0);
    EXPECT_EQ(mar.admissions, 2);
    EXPECT_EQ(mar.assessed_admissions, 1);
    EXPECT_EQ(mar.assessment_median_minutes, 12.5);
    EXPECT_EQ(rounded(mar.checklist_pct), 100.0);

    // Months before any record have occupancy 0 of known beds, and nothing else.
    EXPECT_EQ(out.months[0].bed_occupancy_pct, 0.0);
    EXPECT_FALSE(out.months[0].alos_days);
}

TEST(NabhIndicators, OccupancyNeverPassesFullAndNeedsBeds) {
    // More stays than beds (a bed count cut after the fact) still reads as full, not above.
    const std::vector<StayFacts> crowded{stay("a", "2026-03-01", std::nullopt),
                                         stay("b", "2026-03-01", std::nullopt),
                                         stay("c", "2026-03-02", std::nullopt)};
    EXPECT_EQ(quality::compute("2026-03-04", 1, crowded, {}).months[5].bed_occupancy_pct, 100.0);
    EXPECT_FALSE(quality::compute("2026-03-04", 0, crowded, {}).months[5].bed_occupancy_pct);
    // The window reaches back over a year end, and the readmission look-back further.
    EXPECT_EQ(quality::window_start("2026-02-14"), "2025-09-01");
    EXPECT_EQ(quality::lookback_start("2026-02-14"), "2025-08-17");
}

class NabhEndpointTest : public ApiTest {};

TEST_F(NabhEndpointTest, ComputesFromTheFacilityRecordsForClinicalRolesOnly) {
    const std::string path = "/zuruvav/quality/nabh-ipd";
    EXPECT_EQ(client().Get(path)->status, 401);
    EXPECT_EQ(get(path, token_for("reception@velkor.demo"))->status, 403);
    EXPECT_EQ(get(path, token_for("pharmacy@velkor.demo"))->status, 403);

    const std::string nurse = token_for("nurse@velkor.demo");
    const Json before = body_of(get(path, nurse));
    ASSERT_EQ(before["months"].size(), 6u) << before.dump();
    const Json current = before["months"][5];
    EXPECT_EQ(current["to"], before["today"]);
    auto& db = m_server->database().connection();
    const auto beds = db.query_one(
        "SELECT COUNT(*) AS n FROM beds b JOIN wards w ON w.id = b.ward_id"
        " WHERE b.facility_id = 'velkor-demo' AND b.is_active = 1"
        " AND w.ward_type NOT IN ('OT','DAYCARE')");
    EXPECT_EQ(before["in_patient_beds"], beds->at("n"));
    // The demo's six months of history give every month a figure.
    for (const auto& m : before["months"]) {
        EXPECT_TRUE(m["bed_occupancy_pct"].is_number()) << m.dump();
        EXPECT_LE(m["bed_occupancy_pct"].get<double>(), 100.0);
    }

    // One more death discharged today in an in-patient ward moves the current month's figures.
    const auto stay = db.query_one(
        "SELECT a.id FROM admissions a JOIN wards w ON w.id = a.ward_id WHERE a.status = 'ACTIVE'"
        " AND w.ward_type NOT IN ('OT','DAYCARE') ORDER BY a.admission_number LIMIT 1");
    ASSERT_TRUE(stay);
    const auto doctor = token_for("doctor@velkor.demo");
    const auto res = post("/zuruvav/discharge/" + stay->at("id").get<std::string>() + "/initiate",
                          {{"discharge_type", "DEATH"}}, doctor);
    ASSERT_EQ(res->status / 100, 2) << res->body;
    const Json after = body_of(get(path, doctor));
    const Json now = after["months"][5];
    EXPECT_EQ(now["discharges"], current["discharges"].get<int>() + 1);
    EXPECT_EQ(now["deaths"], current["deaths"].get<int>() + 1);
    const double expected =
        std::round(now["deaths"].get<double>() * 10000.0 / now["discharges"].get<double>()) / 100.0;
    EXPECT_DOUBLE_EQ(now["mortality_pct"].get<double>(), expected);
}

}  // namespace
}  // namespace velkor::testing
