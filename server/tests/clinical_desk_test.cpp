// The doctor's desk records: note versions, problems, history and the vitals trend.
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

// Gives every test a new patient with one open visit, plus a token for reception, which registers
// and books, and one for the doctor, who writes the records.
class ClinicalDeskTest : public ApiTest {
  protected:
    // The order matters: the base class goes first because the requests need its server, the
    // tokens come before the calls that send them, and the patient must exist before a visit can
    // be booked for it.
    void SetUp() override {
        ApiTest::SetUp();
        m_reception = token_for();
        m_doctor = token_for("doctor@velkor.demo");
        m_patient =
            body_of(post("/registration/patients",
                         {{"first_name", "Vikram"}, {"last_name", "Rao"}, {"gender", "Male"}},
                         m_reception))["data"]["id"];
        m_visit = start_visit();
    }
    // Can be called again for another visit of the same patient; tests do so when they need a
    // cancelled or a live visit besides m_visit.
    std::string start_visit() {
        return body_of(post("/opd/visits", {{"patientId", m_patient}, {"departmentId", "dept-ent"}},
                            m_reception))["visitId"];
    }
    // Acts as the doctor and returns the bare status code, leaving it to the caller to check it.
    int set_status(const std::string& visit, const std::string& status) {
        return client()
            .Patch("/opd/visits/" + visit + "/status", bearer(m_doctor),
                   Json{{"status", status}}.dump(), "application/json")
            ->status;
    }
    // Gives null for a visit nobody has written on, which lets tests check that nothing was saved.
    Json note_of(const std::string& visit) {
        return body_of(get("/clinical/notes/visit/" + visit, m_doctor))["note"];
    }
    std::string patient_path(const std::string& tail) {
        return "/dirirar/patients/" + m_patient + tail;
    }

    std::string m_reception;
    std::string m_doctor;
    std::string m_patient;
    std::string m_visit;
};

TEST_F(ClinicalDeskTest, EverySaveIsAVersionAndTheLatestIsRead) {
    EXPECT_TRUE(note_of(m_visit).is_null());
    const auto first = post("/dirirar/notes",
                            {{"visitId", m_visit},
                             {"chiefComplaint", "<p>Ear pain</p>"},
                             {"assessment", "<p>Otitis media</p>"},
                             {"rxAiUsed", false}},
                            m_doctor);
    ASSERT_EQ(first->status, 201) << first->body;
    // Sends only the plan, so the fields of the first save are left out on purpose. The checks
    // below show whether they were carried over.
    post("/dirirar/notes",
         {{"visitId", m_visit}, {"plan", "<p>Review in 5 days</p>"}, {"rxAiUsed", true}}, m_doctor);
    const Json note = note_of(m_visit);
    EXPECT_EQ(note["version"], 2);
    EXPECT_EQ(note["patient_id"], m_patient);
    EXPECT_EQ(note["plan"], "<p>Review in 5 days</p>");
    EXPECT_EQ(note["chief_complaint"], "");  // a save replaces the whole note
    EXPECT_EQ(note["rx_ai_used"], true);
    // The route returns just the latest note, so the table is read directly to show that the first
    // version is kept as its own row and not overwritten.
    const auto versions = m_server->database().connection().query(
        "SELECT version FROM clinical_notes WHERE visit_id = ? ORDER BY version", {m_visit});
    EXPECT_EQ(versions.size(), 2U);
}

TEST_F(ClinicalDeskTest, RefusesNotesItCannotKeep) {
    // A second visit is cancelled so that m_visit stays open, and the other cases fail for their
    // own reason and not for the state of the visit.
    const std::string cancelled = start_visit();
    ASSERT_EQ(client()
                  .Patch("/opd/visits/" + cancelled + "/status", bearer(m_reception),
                         R"({"status":"CANCELLED"})", "application/json")
                  ->status,
              200);
    struct Case {
        Json body;
        std::string token;
        int status;
    };
    // In order: no visit id, an unknown visit, a flag sent as text, a plan sent as a number, a
    // plan of 200,001 characters, a cancelled visit and the wrong role. The cancelled visit is a
    // 409 because the request itself is well formed and only the visit's state forbids it.
    const Case cases[] = {
        {{{"plan", "x"}}, m_doctor, 400},
        {{{"visitId", "no-such-visit"}}, m_doctor, 400},
        {{{"visitId", m_visit}, {"rxAiUsed", "yes"}}, m_doctor, 400},
        {{{"visitId", m_visit}, {"plan", 5}}, m_doctor, 400},
        {{{"visitId", m_visit}, {"plan", std::string(200'001, 'a')}}, m_doctor, 400},
        {{{"visitId", cancelled}, {"plan", "x"}}, m_doctor, 409},
        {{{"visitId", m_visit}, {"plan", "x"}}, m_reception, 403},
    };
    for (const auto& c : cases) {
        const auto res = post("/dirirar/notes", c.body, c.token);
        // The body is cut to 80 characters so that a failure of the oversized plan does not flood
        // the log.
        EXPECT_EQ(res->status, c.status) << c.body.dump().substr(0, 80);
        EXPECT_TRUE(body_of(res)["error"].is_string());
    }
    // Several refused bodies named m_visit, so a null here proves that none of them left a partial
    // note behind.
    EXPECT_TRUE(note_of(m_visit).is_null());
    EXPECT_EQ(get("/clinical/notes/visit/" + m_visit, m_reception)->status, 403);
    // An unknown visit in the path is a 404, while the same id inside a posted body was a 400
    // above.
    EXPECT_EQ(get("/clinical/notes/visit/no-such-visit", m_doctor)->status, 404);
}

TEST_F(ClinicalDeskTest, ProblemsAreTrimmedListedNewestFirstAndResolved) {
    const auto added =
        post(patient_path("/problems"),
             {{"icd10Code", "  E11.9 "}, {"description", " Type 2 diabetes "}}, m_doctor);
    ASSERT_EQ(added->status, 201);
    EXPECT_EQ(body_of(added)["problem"]["icd10_code"], "E11.9");
    EXPECT_EQ(body_of(added)["problem"]["description"], "Type 2 diabetes");
    post(patient_path("/problems"), {{"icd10Code", "I10"}, {"description", "Hypertension"}},
         m_doctor);

    // A code of blanks is empty once trimmed, the second body lacks its description, and the third
    // sends the code as a number, which is not turned into text.
    for (const Json& bad :
         {Json{{"icd10Code", "   "}, {"description", "x"}}, Json{{"icd10Code", "I10"}},
          Json{{"icd10Code", 10}, {"description", "x"}}}) {
        EXPECT_EQ(post(patient_path("/problems"), bad, m_doctor)->status, 400) << bad.dump();
    }
    EXPECT_EQ(post("/dirirar/patients/nobody/problems",
                   {{"icd10Code", "I10"}, {"description", "x"}}, m_doctor)
                  ->status,
              404);

    Json problems = body_of(get(patient_path("/problems"), m_doctor))["problems"];
    ASSERT_EQ(problems.size(), 2U);
    // I10 was added second and has to come first. Its id is then used for the removal, leaving the
    // older problem.
    EXPECT_EQ(problems[0]["icd10_code"], "I10");
    const std::string id = problems[0]["id"];
    EXPECT_EQ(client().Delete("/dirirar/problems/" + id, bearer(m_doctor))->status, 200);
    // A problem can be resolved once; the second call no longer finds an open one and gets a 404.
    EXPECT_EQ(client().Delete("/dirirar/problems/" + id, bearer(m_doctor))->status, 404);
    problems = body_of(get(patient_path("/problems"), m_doctor))["problems"];
    ASSERT_EQ(problems.size(), 1U);
    EXPECT_EQ(problems[0]["icd10_code"], "E11.9");
}

// The history has no diagnosis of its own to enter: the assessment saved in the visit's note comes
// back as the diagnosis.
TEST_F(ClinicalDeskTest, HistoryListsFinishedVisitsWithTheirDiagnosis) {
    post("/dirirar/notes", {{"visitId", m_visit}, {"assessment", "<p>Otitis media</p>"}}, m_doctor);
    ASSERT_EQ(set_status(m_visit, "COMPLETED"), 200);
    start_visit();  // still live: not history
    const Json visits = body_of(get(patient_path("/history"), m_doctor))["visits"];
    ASSERT_EQ(visits.size(), 1U);
    EXPECT_EQ(visits[0]["department_name"], "ENT");
    EXPECT_EQ(visits[0]["diagnosis"], "<p>Otitis media</p>");
    EXPECT_EQ(visits[0]["doctor_name"], "Rahul Mehta");  // who wrote the note
}

TEST_F(ClinicalDeskTest, VitalsTrendInFacilityTimeWithOnlyRecordedSigns) {
    auto& db = m_server->database().connection();
    // 330 minutes is UTC plus 5:30. The offset is set here so that the expected labels do not
    // depend on the demo's setting.
    db.run("UPDATE facilities SET utc_offset_minutes = 330");
    const char* insert =
        "INSERT INTO vital_signs (id, facility_id, patient_id, source, recorded_at, pulse, "
        "systolic)"
        " VALUES (?, ?, ?, 'DAYCARE', ?, ?, ?)";
    // The later reading goes in first, so the order of the answer has to come from recorded_at and
    // not from the order of insertion. It has a pulse but no systolic value.
    db.run(insert, {std::string("v2"), std::string(kFacility), m_patient,
                    std::string("2026-03-01T20:00:00.000Z"), std::int64_t{88}, nullptr});
    db.run(insert, {std::string("v1"), std::string(kFacility), m_patient,
                    std::string("2026-03-01T18:00:00.000Z"), std::int64_t{92}, std::int64_t{130}});
    const Json trend = body_of(get(patient_path("/vitals/trend"), m_doctor));
    // 18:00 and 20:00 UTC are 23:30 that day and 01:30 the next in India.
    EXPECT_EQ(trend["labels"], (Json{"2026-03-01 23:30", "2026-03-02 01:30"}));
    // Two datasets, pulse and systolic: signs that no reading recorded are left out altogether.
    ASSERT_EQ(trend["datasets"].size(), 2U);
    EXPECT_EQ(trend["datasets"][0]["data"], (Json{92.0, 88.0}));
    // The missing systolic value stays as a null so that each dataset has one entry per label.
    // Dropping it would leave the series shorter than the time axis.
    EXPECT_EQ(trend["datasets"][1]["data"], (Json{130.0, nullptr}));
}

}  // namespace
}  // namespace velkor::testing

namespace velkor::testing {
namespace {

// The demo data shows the desk as it is meant to be seen: earlier visits with the doctor's
// diagnosis, and vitals trends for the patients of the wards and of today's queue.
TEST_F(ClinicalDeskTest, DemoPatientsComeWithDiagnosedVisitsAndVitalsTrends) {
    // The patient made in SetUp is excluded from the visit queries below, as it has neither a
    // diagnosis nor vitals and is not part of the demo data.
    auto& db = m_server->database().connection();
    const auto with_history = db.query(
        "SELECT DISTINCT patient_id FROM opd_visits WHERE visit_status = 'COMPLETED'"
        " AND patient_id <> ?",
        {m_patient});
    // Without any rows the loop below would pass having checked nothing.
    ASSERT_FALSE(with_history.empty());
    for (const auto& row : with_history) {
        const std::string patient = row.at("patient_id");
        const Json visits =
            body_of(get("/dirirar/patients/" + patient + "/history", m_doctor))["visits"];
        ASSERT_FALSE(visits.empty()) << patient;
        for (const auto& visit : visits) {
            // A null diagnosis fails as well, because reading it as a string throws.
            EXPECT_FALSE(visit["diagnosis"].get<std::string>().empty()) << patient;
            EXPECT_FALSE(visit["doctor_name"].is_null()) << patient;
        }
    }

    const auto trend_of = [&](const std::string& patient) {
        return body_of(get("/dirirar/patients/" + patient + "/vitals/trend", m_doctor));
    };
    // Everyone in a ward bed has the ward's readings on the trend (one a day of the stay).
    const auto admitted = db.query("SELECT patient_id FROM admissions WHERE status = 'ACTIVE'");
    // Asserted for the same reason: the demo must have someone in a bed for the loop to mean
    // anything.
    ASSERT_FALSE(admitted.empty());
    for (const auto& row : admitted) {
        const Json trend = trend_of(row.at("patient_id"));
        EXPECT_FALSE(trend["labels"].empty()) << row.at("patient_id");
        EXPECT_FALSE(trend["datasets"].empty());
    }
    // Most of today's queue has been in before, and their trend shows it.
    const auto queued = db.query(
        "SELECT DISTINCT patient_id FROM opd_visits WHERE visit_status = 'WAITING'"
        " AND patient_id <> ?",
        {m_patient});
    std::size_t with_trend = 0;
    for (const auto& row : queued) {
        if (!trend_of(row.at("patient_id"))["labels"].empty()) ++with_trend;
    }
    // Doubling the count avoids the rounding of an integer division. Of 7 queued patients 4 are
    // enough, as 8 is at least 7, while 3 give 6 and fail.
    EXPECT_GE(with_trend * 2, queued.size()) << with_trend << " of " << queued.size();
}

}  // namespace
}  // namespace velkor::testing
