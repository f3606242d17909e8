// Daycare: admission of an open visit (once), the list, vitals updates and discharge through the
// visit's completion.
#include <thread>

#include "auth/passwords.hpp"
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

// Follows a visit through daycare: admission, vitals and notes while admitted, and discharge by
// completing the visit. SetUp leaves an open visit that is not yet admitted, so each test chooses
// when to admit it. Reception registers the patient and opens visits; the nurse admits, records
// and changes status. Outcomes are read back through the daycare list where possible, and from the
// database for audit entries, observations and row counts. The facility's demo data already holds
// admissions, so tests look up their own visit and do not rely on its position in the list.
class DaycareTest : public ApiTest {
  protected:
    void SetUp() override {
        ApiTest::SetUp();
        m_reception = token_for();
        m_nurse = token_for("nurse@velkor.demo");
        m_patient = body_of(
            post("/registration/patients",
                 {{"first_name", "Savita"}, {"last_name", "Kulkarni"}, {"gender", "Female"}},
                 m_reception))["data"]["id"];
        m_visit = start_visit();
    }
    std::string start_visit() {
        return body_of(post("/opd/visits",
                            {{"patientId", m_patient}, {"departmentId", "dept-general-medicine"}},
                            m_reception))["visitId"];
    }
    int set_status(const std::string& visit, const std::string& status) {
        return client()
            .Patch("/opd/visits/" + visit + "/status", bearer(m_nurse),
                   Json{{"status", status}}.dump(), "application/json")
            ->status;
    }
    // Fetches the list anew on each call and returns null when the visit is not in it, which is
    // how tests check that a visit was never admitted or has left.
    Json row_of(const std::string& visit) {
        const Json list = body_of(get("/opd/daycare", m_nurse));
        for (const auto& row : list["daycare"]) {
            if (row["visit_id"] == visit) return row;
        }
        return nullptr;
    }
    // Counts the rows the query returns, so the SQL must select one row per match; a COUNT(*)
    // would always give 1. The id is bound to its single placeholder.
    int count(const std::string& sql, const std::string& id) {
        return static_cast<int>(m_server->database().connection().query(sql, {id}).size());
    }

    std::string m_reception;
    std::string m_nurse;
    std::string m_patient;
    std::string m_visit;
};

TEST_F(DaycareTest, AdmitsOnceListsAndLeavesTheListOnDischarge) {
    // The demo facility already holds two patients in daycare.
    EXPECT_EQ(body_of(get("/opd/daycare", m_nurse))["daycare"].size(), 2U);
    // The bed number is sent with spaces around it and is expected back trimmed, as DC-07.
    const auto admitted = post("/opd/daycare/admit",
                               {{"visitId", m_visit},
                                {"bedNumber", " DC-07 "},
                                {"procedureName", "Blood transfusion"},
                                {"expectedDurationHours", 4.5}},
                               m_nurse);
    ASSERT_EQ(admitted->status, 201) << admitted->body;
    const Json row = row_of(m_visit);
    ASSERT_TRUE(row.is_object());
    EXPECT_EQ(row["bed_number"], "DC-07");
    EXPECT_EQ(row["procedure_name"], "Blood transfusion");
    EXPECT_EQ(row["expected_duration_hours"], 4.5);
    EXPECT_EQ(row["first_name"], "Savita");
    EXPECT_TRUE(row["mrn"].is_string());
    EXPECT_EQ(row["admitted_at"].get<std::string>().back(), 'Z');
    // The audit entry carries the admission's id, not the visit's, hence the subquery.
    EXPECT_EQ(count("SELECT 1 FROM audit_log WHERE action = 'daycare.admit' AND entity_id IN"
                    " (SELECT id FROM daycare_admissions WHERE visit_id = ?)",
                    m_visit),
              1);

    // A second admission of the visit, even two at once, is refused.
    std::vector<int> statuses(2);
    std::vector<std::thread> racers;
    // Each thread writes to its own element of statuses, so no lock is needed, but the vector must
    // not be resized while they run.
    for (auto& status : statuses) {
        racers.emplace_back([&] {
            status = post("/opd/daycare/admit", {{"visitId", m_visit}}, m_nurse)->status;
        });
    }
    // The joins must come before statuses is read, and before racers is destroyed, since
    // destroying a joinable thread ends the program.
    for (auto& racer : racers) racer.join();
    // The visit was admitted before the race began, so both requests lose whichever runs first.
    EXPECT_EQ(statuses, (std::vector<int>{409, 409}));
    EXPECT_EQ(count("SELECT 1 FROM daycare_admissions WHERE visit_id = ?", m_visit), 1);

    // Completing the visit is the discharge; there is no separate daycare call, and the row leaves
    // the list with it.
    ASSERT_EQ(set_status(m_visit, "COMPLETED"), 200);
    EXPECT_TRUE(row_of(m_visit).is_null());
    // A discharged visit is not taken back.
    EXPECT_EQ(post("/opd/daycare/admit", {{"visitId", m_visit}}, m_nurse)->status, 409);
}

TEST_F(DaycareTest, RefusesAdmissionsItCannotKeep) {
    // Cancelling a second visit leaves m_visit open for the other cases and for the successful
    // admission at the end.
    const std::string cancelled = start_visit();
    ASSERT_EQ(set_status(cancelled, "CANCELLED"), 200);
    struct Case {
        Json body;
        std::string token;
        int status;
    };
    // A wrong type, an out-of-range duration, an overlong bed number (21 characters) and a
    // missing, unknown or malformed visit id give 400. A cancelled visit gives 409, and a role
    // that may not admit gives 403.
    const Case cases[] = {
        {{{"bedNumber", "B-1"}}, m_nurse, 400},
        {{{"visitId", "no-such-visit"}}, m_nurse, 400},
        {{{"visitId", "../x"}}, m_nurse, 400},
        {{{"visitId", m_visit}, {"expectedDurationHours", "2"}}, m_nurse, 400},
        {{{"visitId", m_visit}, {"expectedDurationHours", -1}}, m_nurse, 400},
        {{{"visitId", m_visit}, {"expectedDurationHours", 500}}, m_nurse, 400},
        {{{"visitId", m_visit}, {"bedNumber", std::string(21, 'B')}}, m_nurse, 400},
        {{{"visitId", m_visit}, {"procedureName", 7}}, m_nurse, 400},
        {{{"visitId", cancelled}}, m_nurse, 409},
        {{{"visitId", m_visit}}, token_for("lab@velkor.demo"), 403},
    };
    for (const auto& c : cases) {
        const auto res = post("/opd/daycare/admit", c.body, c.token);
        EXPECT_EQ(res->status, c.status) << c.body.dump();
        EXPECT_TRUE(body_of(res)["error"].is_string()) << c.body.dump();
    }
    // None of the refused requests may have admitted m_visit; otherwise the valid admission below
    // would get 409.
    EXPECT_TRUE(row_of(m_visit).is_null());
    EXPECT_EQ(get("/opd/daycare", token_for("pharmacy@velkor.demo"))->status, 403);
    EXPECT_EQ(get("/opd/daycare", m_reception)->status, 200);

    // 150 characters of Devanagari are 150 characters, not 450 bytes; 0 hours is no duration.
    std::string procedure;
    for (int i = 0; i < 150; ++i) procedure += "क";
    const auto res =
        post("/opd/daycare/admit",
             {{"visitId", m_visit}, {"procedureName", procedure}, {"expectedDurationHours", 0}},
             m_nurse);
    ASSERT_EQ(res->status, 201) << res->body;
    EXPECT_EQ(row_of(m_visit)["procedure_name"], procedure);
    // A duration of 0 is accepted but comes back as null, unlike -1, which is refused above.
    EXPECT_TRUE(row_of(m_visit)["expected_duration_hours"].is_null());
}

TEST_F(DaycareTest, VitalsAreCheckedKeptAsTypedAndFeedTheTrend) {
    // Posts an observation for m_visit as the nurse. Notes default to empty, so a call with just
    // vitals tests the vitals alone.
    const auto note = [&](const Json& vitals, const std::string& notes = "") {
        return post("/clinical/notes", {{"visitId", m_visit}, {"vitals", vitals}, {"notes", notes}},
                    m_nurse);
    };
    // Not in daycare yet.
    EXPECT_EQ(note({{"pulse", "80"}})->status, 409);
    ASSERT_EQ(post("/opd/daycare/admit", {{"visitId", m_visit}}, m_nurse)->status, 201);

    // Vitals are expected as text, so the number 72 is refused where the string "88" is accepted
    // below. "80/120" has the right form but its systolic is lower than its diastolic.
    for (const Json& bad :
         {Json{{"temp", "hot"}}, Json{{"temp", "37"}}, Json{{"bp", "120"}}, Json{{"bp", "80/120"}},
          Json{{"pulse", "72.5"}}, Json{{"pulse", "900"}}, Json{{"pulse", 72}}, Json::array()}) {
        // The note text is valid each time, so the 400 can only come from the vitals, and a bad
        // vital also keeps the note from being saved.
        const auto res = note(bad, "ok");
        EXPECT_EQ(res->status, 400) << bad.dump();
        EXPECT_TRUE(body_of(res)["error"].is_string());
    }
    EXPECT_EQ(note(Json::object())->status, 400);  // nothing to record
    EXPECT_EQ(count("SELECT 1 FROM daycare_observations WHERE admission_id IN"
                    " (SELECT id FROM daycare_admissions WHERE visit_id = ?)",
                    m_visit),
              0);

    const auto saved = note({{"temp", "99.1"}, {"bp", "130 / 85"}, {"pulse", "88"}}, "Comfortable");
    ASSERT_EQ(saved->status, 201) << saved->body;
    ASSERT_EQ(note(Json::object(), "Drip running well")->status, 201);  // a note alone
    // The LEFT JOIN keeps the observation that has no vital signs. Sorting by notes as well fixes
    // the order if both were recorded at the same instant: "Comfortable" comes before "Drip
    // running well".
    const auto kept = m_server->database().connection().query(
        "SELECT o.temp, o.bp, o.notes, v.systolic, v.diastolic, v.temperature, v.pulse"
        " FROM daycare_observations o LEFT JOIN vital_signs v ON v.id = o.vital_sign_id"
        " ORDER BY o.recorded_at, o.notes");
    ASSERT_EQ(kept.size(), 2U);
    // The observation keeps the pressure as typed, spaces included, while the linked vital sign
    // holds it parsed as 130 and 85.
    EXPECT_EQ(kept[0]["bp"], "130 / 85");
    EXPECT_EQ(kept[0]["systolic"], 130);
    EXPECT_EQ(kept[0]["diastolic"], 85);
    EXPECT_EQ(kept[0]["temperature"], 99.1);
    EXPECT_TRUE(kept[1]["systolic"].is_null());

    const std::string doctor = token_for("doctor@velkor.demo");
    const Json trend = body_of(get("/dirirar/patients/" + m_patient + "/vitals/trend", doctor));
    // Two observations were saved but only one had vitals, so the trend has one point.
    EXPECT_EQ(trend["labels"].size(), 1U);
    EXPECT_EQ(post("/clinical/notes", {{"visitId", m_visit}, {"notes", "x"}}, m_reception)->status,
              403);
    ASSERT_EQ(set_status(m_visit, "COMPLETED"), 200);
    EXPECT_EQ(note({}, "After discharge")->status, 409);
}

TEST_F(DaycareTest, AnotherFacilitysVisitIsUnknown) {
    auto& db = m_server->database().connection();
    db.run(
        "INSERT INTO facilities (id, name, city, created_at)"
        " VALUES ('other-hospital', 'Other Hospital', 'Goa', '2026-01-01T00:00:00Z')");
    // The password goes through the application's own hashing, so this user can sign in by the
    // ordinary login below.
    db.run(
        "INSERT INTO staff_users (id, facility_id, username, name, role, password_hash,"
        " created_at) VALUES ('other-nurse', 'other-hospital', 'nurse@other.test', 'Other',"
        " 'NURSE', ?, '2026-01-01T00:00:00Z')",
        {auth::hash_password(kDemoPassword)});
    const std::string other =
        body_of(post("/auth/login", {{"username", "nurse@other.test"},
                                     {"password", kDemoPassword},
                                     {"facilityId", "other-hospital"}}))["token"];
    // Admitting the visit first matters: the other nurse's note would otherwise meet a visit that
    // is not in daycare, which has its own answer, 409.
    ASSERT_EQ(post("/opd/daycare/admit", {{"visitId", m_visit}}, m_nurse)->status, 201);
    // The answer is 400, the same as for an id that does not exist, and not the 409 of a visit
    // already admitted, so it does not reveal that the visit is real.
    EXPECT_EQ(post("/opd/daycare/admit", {{"visitId", m_visit}}, other)->status, 400);
    EXPECT_EQ(post("/clinical/notes", {{"visitId", m_visit}, {"notes", "x"}}, other)->status, 400);
    EXPECT_TRUE(body_of(get("/opd/daycare", other))["daycare"].empty());
}

}  // namespace
}  // namespace velkor::testing
