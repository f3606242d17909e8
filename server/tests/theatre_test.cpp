// The operation theatre schedule: booking checks, the one-step status path, cancellation,
// checklist and post-op notes, and the facility and role limits.
#include "auth/passwords.hpp"
#include "support/billing_fixture.hpp"

namespace velkor::testing {
namespace {

constexpr const char* kSchedules = "/zuruvav/ot/schedules";

// Signs in a doctor and admits one patient before each test, so booking() already names a real
// stay. The base SetUp runs first, because token_for and admit need the running server.
class TheatreTest : public BillingTest {
  protected:
    void SetUp() override {
        BillingTest::SetUp();
        m_doctor = token_for("doctor@velkor.demo");
        m_admission = admit(0);
    }
    // A body the server accepts as it stands. Tests change one part of it, so a refusal can be put
    // down to that part. It reads m_admission and so is of use only after SetUp.
    Json booking() const {
        return {{"admission_id", m_admission},
                {"ward_id", "ward-ot"},
                {"surgeon_id", "user-doctor-nair"},
                {"anaesthetist_id", "user-doctor-iyer"},
                {"procedure_name", "Arthroscopic meniscectomy"},
                {"procedure_code", "0SBC4ZZ"},
                {"ot_type", "ELECTIVE"},
                {"ot_grade", "MAJOR"},
                {"anaesthesia_type", "SPINAL"},
                {"scheduled_at", "2030-03-05T07:30"},
                {"estimated_duration_mins", 90},
                {"team",
                 {{{"role", "SCRUB_NURSE"}, {"staff_user_id", "user-nurse"}},
                  {{"role", "ASSISTANT"}, {"staff_user_id", "user-doctor"}}}}};
    }
    // Books as the doctor and returns the new id. The check is an EXPECT because a gtest ASSERT
    // cannot be used in a function that returns a value.
    std::string book(const Json& body) {
        const auto res = post(kSchedules, body, m_doctor);
        EXPECT_EQ(res->status, 201) << res->body;
        return body_of(res)["id"];
    }
    // Reads as the nurse, so each call also relies on that role being allowed to see the list.
    // Tests index the result and so depend on its order by time.
    Json day(const std::string& date) {
        return body_of(get(std::string(kSchedules) + "?date=" + date, m_nurse))["schedules"];
    }
    std::string path(const std::string& id, const std::string& action) const {
        return std::string(kSchedules) + "/" + id + "/" + action;
    }
    // No answer counts as 0, which matches no expected status, so a lost connection shows as a
    // plain mismatch instead of a dereferenced empty result.
    int status_of(const httplib::Result& res) { return res ? res->status : 0; }
    std::string m_doctor, m_admission;
};

TEST_F(TheatreTest, ACaseRunsFromBookingToCompletionKeepingItsWallTime) {
    const std::string id = book(booking());
    Json later = booking();
    // The three cases are booked as 07:30, 23:45:10 and 00:15, out of time order, so the list
    // below passes only if it is sorted by time and not by insertion.
    later["scheduled_at"] = "2030-03-05T23:45:10";  // seconds are tolerated and kept
    later["team"] = Json::array();
    book(later);
    Json earlier = booking();
    earlier["scheduled_at"] = "2030-03-05T00:15";
    book(earlier);

    const Json list = day("2030-03-05");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]["scheduled_at"], "2030-03-05T00:15");
    EXPECT_EQ(list[1]["scheduled_at"], "2030-03-05T07:30");  // never moved to UTC
    EXPECT_EQ(list[2]["scheduled_at"], "2030-03-05T23:45:10");
    // The early and late cases sit near midnight to expose a zone shift: at +05:30, 00:15 on the
    // 5th would become 18:45 on the 4th, and behind UTC 23:45 would slip to the 6th.
    EXPECT_TRUE(day("2030-03-04").empty());
    EXPECT_TRUE(day("2030-03-06").empty());

    const Json& s = list[1];
    EXPECT_EQ(s["id"], id);
    EXPECT_EQ(s["status"], "SCHEDULED");
    EXPECT_EQ(s["ward_id"], "ward-ot");
    EXPECT_EQ(s["admission_id"], m_admission);
    EXPECT_TRUE(s["opd_visit_id"].is_null());
    EXPECT_EQ(s["surgeon_first"], "Arjun");
    EXPECT_EQ(s["surgeon_last"], "Nair");
    EXPECT_EQ(s["estimated_duration_mins"], 90);
    EXPECT_EQ(s["anaesthesia_type"], "SPINAL");
    // Null means that no checklist was ever saved, which differs from a saved one with every box
    // false.
    EXPECT_TRUE(s["pre_op_checklist"].is_null());
    ASSERT_EQ(s["team"].size(), 2u);
    EXPECT_EQ(s["team"][0]["role"], "SCRUB_NURSE");
    EXPECT_EQ(s["team"][0]["name"], "Sunita Patil");
    // The booking sends no patient, so the number shown must come through the stay: admission,
    // then patient, then mrn.
    const auto patient = sql().query_one(
        "SELECT p.mrn FROM admissions a JOIN patients p ON p.id = a.patient_id WHERE a.id = ?",
        {m_admission});
    EXPECT_EQ(s["uhid"], patient->at("mrn"));

    // Two boxes stay false on purpose: the start must still succeed, and the audit check further
    // down expects exactly these two names.
    const Json checklist = {{"consent_signed", true},
                            {"fasting_confirmed", false},
                            {"site_marked", true},
                            {"blood_arranged", false}};
    // The order matters: post-op notes are refused before the start, and the completion is refused
    // unless the case is in progress. The nurse makes the start and the doctor the completion, so
    // the record can be checked for who did which.
    ASSERT_EQ(status_of(patch(path(id, "checklist"), checklist, m_nurse)), 200);
    ASSERT_EQ(status_of(patch(path(id, "status"), {{"status", "IN_PROGRESS"}}, m_nurse)), 200);
    ASSERT_EQ(
        status_of(put(path(id, "post-op"), {{"post_op_notes", "No complications"}}, m_doctor)),
        200);
    const auto done = patch(path(id, "status"), {{"status", "COMPLETED"}}, m_doctor);
    ASSERT_EQ(status_of(done), 200);
    // Ticking the boxes after the operation would raise the checklist indicator after the fact.
    const auto late = patch(path(id, "checklist"),
                            {{"consent_signed", true},
                             {"fasting_confirmed", true},
                             {"site_marked", true},
                             {"blood_arranged", true}},
                            m_nurse);
    // The refusal must also leave the stored boxes alone; the comparison with the first checklist
    // below would fail if the late one had been written.
    EXPECT_EQ(status_of(late), 409);
    EXPECT_NE(body_of(late)["error"].get<std::string>().find("completed"), std::string::npos);
    // Notes may still be completed once the case is over.
    ASSERT_EQ(
        status_of(put(path(id, "post-op"), {{"post_op_notes", "No complications."}}, m_doctor)),
        200);

    const Json finished = day("2030-03-05")[1];
    EXPECT_EQ(finished["status"], "COMPLETED");
    EXPECT_EQ(finished["pre_op_checklist"], checklist);
    EXPECT_EQ(finished["post_op_notes"], "No complications.");
    EXPECT_EQ(finished["scheduled_at"], "2030-03-05T07:30");
    EXPECT_FALSE(finished["started_at"].is_null());
    EXPECT_EQ(finished["started_by_name"], "Sunita Patil");
    // The start went ahead with two checks open, and the record names them.
    const auto start = sql().query_one(
        "SELECT user_id, details FROM audit_log WHERE entity_id = ? AND action ="
        " 'ot.schedule_status' ORDER BY created_at, rowid LIMIT 1",
        {id});
    // The query takes the older of the case's two status rows, with rowid settling equal
    // timestamps, so this is the nurse's start and not the doctor's completion.
    EXPECT_EQ(start->at("user_id"), "user-nurse");
    EXPECT_EQ(Json::parse(start->at("details").get<std::string>())["unchecked"],
              Json({"fasting_confirmed", "blood_arranged"}));
    EXPECT_FALSE(finished["completed_at"].is_null());
    EXPECT_EQ(newest_audit(m_admin)["action"], "ot.post_op_notes");
    const auto audited =
        sql().query_one("SELECT count(*) AS n FROM audit_log WHERE entity_id = ?", {id});
    // The late checklist that got 409 adds no row: 1 + 1 + 2 + 2 = 6, and a seventh would mean a
    // refused change was logged.
    EXPECT_EQ(audited->at("n"), 6);  // booking, checklist, two moves, two note saves
}

TEST_F(TheatreTest, ADaycareVisitIsBookedForItsOwnPatient) {
    // The visit must still be waiting or in progress, since a completed one is refused for
    // booking. The ASSERT stops the test if the demo data has none, as the result is dereferenced
    // afterwards.
    const auto visit = sql().query_one(
        "SELECT a.visit_id, a.patient_id FROM daycare_admissions a JOIN opd_visits v"
        " ON v.id = a.visit_id WHERE v.visit_status IN ('WAITING','IN_PROGRESS') LIMIT 1");
    ASSERT_TRUE(visit);
    Json body = booking();
    // The stay has to go, because a body naming both a stay and a visit is refused. No other case
    // is booked for the 7th, so the first entry of that day is this one.
    body.erase("admission_id");
    body["opd_visit_id"] = visit->at("visit_id");
    body["scheduled_at"] = "2030-03-07T10:00";
    book(body);
    const Json s = day("2030-03-07")[0];
    EXPECT_EQ(s["opd_visit_id"], visit->at("visit_id"));
    EXPECT_TRUE(s["admission_id"].is_null());
    EXPECT_EQ(s["patient_id"], visit->at("patient_id"));
}

TEST_F(TheatreTest, BookingsThatNameTheWrongRecordsAreRefused) {
    // A second stay is discharged directly in the database, leaving the one in m_admission open so
    // that the other rows start from a valid booking.
    const std::string discharged = admit(1);
    sql().run("UPDATE admissions SET status = 'DISCHARGED' WHERE id = ?", {discharged});
    // Only the active flag is cleared, so the refusal of this surgeon rests on that and not on an
    // unknown id.
    sql().run("UPDATE staff_users SET is_active = 0 WHERE id = 'user-doctor-reddy'");
    const auto visit = sql()
                           .query_one("SELECT a.visit_id FROM daycare_admissions a LIMIT 1")
                           ->at("visit_id")
                           .get<std::string>();

    // One row replaces or removes a single key of the valid booking; `what` labels the failure
    // message, and for one row it also selects extra setup in the loop.
    struct Case {
        const char* what;
        const char* key;
        Json value;  // null: the key is removed
    };
    // Several values sit just past a limit: 1441 minutes is one more than 24 × 60 = 1440, hour 24
    // follows 23, and 30 February has the right shape but is no real day. The times with a zone
    // are refused because the schedule keeps wall time.
    const Case cases[] = {
        {"both patient sides", "opd_visit_id", visit},
        {"neither patient side", "admission_id", nullptr},
        {"an empty patient side", "admission_id", ""},
        {"a discharged stay", "admission_id", discharged},
        {"a visit not on the daycare list", "admission_id", nullptr},  // see below
        {"a general ward", "ward_id", "ward-general-a"},
        {"an unknown ward", "ward_id", "no-such-ward"},
        {"a nurse as surgeon", "surgeon_id", "user-nurse"},
        {"an inactive doctor as surgeon", "surgeon_id", "user-doctor-reddy"},
        {"a receptionist as anaesthetist", "anaesthetist_id", "user-reception"},
        {"no procedure", "procedure_name", "  "},
        {"a time with a space", "scheduled_at", "2030-03-05 07:30"},
        {"a time in UTC", "scheduled_at", "2030-03-05T07:30Z"},
        {"a time with an offset", "scheduled_at", "2030-03-05T07:30+05:30"},
        {"hour 24", "scheduled_at", "2030-03-05T24:00"},
        {"30 February", "scheduled_at", "2030-02-30T09:00"},
        {"a date without a time", "scheduled_at", "2030-03-05"},
        {"zero minutes", "estimated_duration_mins", 0},
        {"over a day", "estimated_duration_mins", 1441},
        {"minutes as text", "estimated_duration_mins", "60"},
        {"an unknown grade", "ot_grade", "HUGE"},
        {"an unknown anaesthesia", "anaesthesia_type", "SEDATION"},
        {"an unknown team role", "team", {{{"role", "SURGEON"}, {"staff_user_id", "user-nurse"}}}},
        {"a team row without staff", "team", {{{"role", "ASSISTANT"}}}},
        {"a team member of nowhere",
         "team",
         {{{"role", "ASSISTANT"}, {"staff_user_id", "no-such-user"}}}},
    };
    for (const Case& c : cases) {
        Json body = booking();
        if (c.value.is_null()) {
            body.erase(c.key);
        } else {
            body[c.key] = c.value;
        }
        // This row needs a visit as well as the removed stay, so it is picked out by its label;
        // change the text here and in the table together. The visit stays completed afterwards,
        // which no later row depends on.
        if (std::string(c.what) == "a visit not on the daycare list") {
            sql().run("UPDATE opd_visits SET visit_status = 'COMPLETED' WHERE id = ?", {visit});
            body["opd_visit_id"] = visit;
        }
        const auto res = post(kSchedules, body, m_doctor);
        EXPECT_EQ(status_of(res), 400) << c.what;
        EXPECT_FALSE(body_of(res).value("error", "").empty()) << c.what;
    }
    // Nearly every field is missing here, yet the answer must be about the patient, which pins
    // both the wording and which problem is reported first.
    EXPECT_EQ(body_of(post(kSchedules, Json{{"ward_id", "ward-ot"}}, m_doctor))["error"],
              "Choose the patient: an admitted patient or a daycare visit");
    EXPECT_EQ(status_of(post(kSchedules, Json::array(), m_doctor)), 400);
    // These are a date without zero padding, a reversed one, an impossible day and a word; each
    // must be refused rather than read as an empty day.
    for (const char* date : {"2030-3-5", "05-03-2030", "2030-02-30", "today"}) {
        EXPECT_EQ(status_of(get(std::string(kSchedules) + "?date=" + date, m_doctor)), 400) << date;
    }
    // Every refused body carried a 2030 time, so a count of 0 shows that none left a row behind,
    // not even one refused for its team.
    EXPECT_EQ(sql()
                  .query_one("SELECT count(*) AS n FROM ot_schedules WHERE scheduled_at LIKE"
                             " '2030-%'")
                  ->at("n"),
              0);
}

TEST_F(TheatreTest, StatusMovesOneStepAndFinishedCasesStayFinished) {
    const std::string id = book(booking());
    // The same body is booked twice, with the same ward, surgeon and time, and both must be
    // accepted. The first case ends cancelled, the second completed.
    const std::string other = book(booking());
    struct Step {
        const char* what;
        std::string action;
        Json body;
        int status;
        // Post-op notes are saved with PUT and the other actions with PATCH; the default lets the
        // PATCH rows leave this out.
        bool put = false;
    };
    // The rows run in order against one case, so each relies on the state left by those before it:
    // scheduled up to "start", then in progress, then cancelled. A body wrong in itself gives 400,
    // and a proper request the state forbids gives 409. CANCELLED through status is a 400 because
    // cancelling has its own action, which demands a reason. Unlike a completed case, a cancelled
    // one still takes a checklist.
    const Step steps[] = {
        {"skip to completed", "status", {{"status", "COMPLETED"}}, 409},
        {"cancel through status", "status", {{"status", "CANCELLED"}}, 400},
        {"unknown status", "status", {{"status", "DONE"}}, 400},
        {"post-op notes before the start", "post-op", {{"post_op_notes", "Early"}}, 409, true},
        {"cancel without a reason", "cancel", Json::object(), 400},
        {"cancel with a blank reason", "cancel", {{"cancellation_reason", "   "}}, 400},
        {"checklist missing a box", "checklist", {{"consent_signed", true}}, 400},
        {"start", "status", {{"status", "IN_PROGRESS"}}, 200},
        {"start again", "status", {{"status", "IN_PROGRESS"}}, 409},
        {"cancel while in progress",
         "cancel",
         {{"cancellation_reason", "Anaesthesia concern"}},
         200},
        {"complete a cancelled case", "status", {{"status", "COMPLETED"}}, 409},
        {"cancel twice", "cancel", {{"cancellation_reason", "Again"}}, 409},
        {"post-op notes on a cancelled case", "post-op", {{"post_op_notes", "x"}}, 409, true},
        {"checklist on a cancelled case",
         "checklist",
         {{"consent_signed", true},
          {"fasting_confirmed", true},
          {"site_marked", true},
          {"blood_arranged", true}},
         200},
    };
    for (const Step& s : steps) {
        const auto res = s.put ? put(path(id, s.action), s.body, m_nurse)
                               : patch(path(id, s.action), s.body, m_nurse);
        EXPECT_EQ(status_of(res), s.status) << s.what << ": " << (res ? res->body : "");
    }
    Json cancelled;
    // Both cases share one time, so the wanted one is found by id and not by position. If it is
    // absent, `cancelled` stays null and the checks below fail.
    for (const auto& s : day("2030-03-05")) {
        if (s["id"] == id) cancelled = s;
    }
    EXPECT_EQ(cancelled["status"], "CANCELLED");
    EXPECT_EQ(cancelled["cancellation_reason"], "Anaesthesia concern");
    EXPECT_FALSE(cancelled["cancelled_at"].is_null());

    // ASSERT, because the refused late cancellation proves something only if the case really
    // reached COMPLETED.
    ASSERT_EQ(status_of(patch(path(other, "status"), {{"status", "IN_PROGRESS"}}, m_doctor)), 200);
    ASSERT_EQ(status_of(patch(path(other, "status"), {{"status", "COMPLETED"}}, m_doctor)), 200);
    EXPECT_EQ(status_of(patch(path(other, "cancel"), {{"cancellation_reason", "Late"}}, m_doctor)),
              409);
    EXPECT_EQ(
        status_of(patch(path("no-such-case", "status"), {{"status", "IN_PROGRESS"}}, m_doctor)),
        404);
}

TEST_F(TheatreTest, OtherRolesAndOtherFacilitiesAreKeptOut) {
    const std::string id = book(booking());
    // Each of three roles tries a different action: reception reads, the pharmacist books and the
    // lab moves a case. The bodies are valid and the case is still scheduled, so 403 can come only
    // from the role.
    EXPECT_EQ(status_of(get(kSchedules, m_reception)), 403);
    EXPECT_EQ(status_of(post(kSchedules, booking(), m_pharmacist)), 403);
    EXPECT_EQ(status_of(patch(path(id, "status"), {{"status", "IN_PROGRESS"}}, m_lab)), 403);
    EXPECT_EQ(status_of(get(kSchedules, m_admin)), 200);

    auto& db = sql();
    db.run(
        "INSERT INTO facilities (id, name, city, created_at)"
        " VALUES ('other-hospital', 'Other Hospital', 'Goa', '2026-01-01T00:00:00Z')");
    // The new user is a doctor, a role that may book and move cases here, so the refusals below
    // stem from the facility. The hash comes from the server's own function, which lets the login
    // accept kDemoPassword.
    db.run(
        "INSERT INTO staff_users (id, facility_id, username, name, role, password_hash,"
        " created_at) VALUES ('other-doctor', 'other-hospital', 'doctor@other.test',"
        " 'Other Doctor', 'DOCTOR', ?, '2026-01-01T00:00:00Z')",
        {auth::hash_password(kDemoPassword)});
    // Posted directly because token_for takes only a username, while this account needs its own
    // facility in the body.
    const auto login = post("/auth/login", {{"username", "doctor@other.test"},
                                            {"password", kDemoPassword},
                                            {"facilityId", "other-hospital"}});
    ASSERT_EQ(status_of(login), 200);
    const std::string other = body_of(login)["token"];

    EXPECT_TRUE(
        body_of(get(std::string(kSchedules) + "?date=2030-03-05", other))["schedules"].empty());
    // A case of another facility answers 404, just like an id that does not exist, so its
    // existence is not given away. The notes would get 409 on a case not yet started, so their 404
    // shows that the lookup comes before the state check.
    EXPECT_EQ(status_of(patch(path(id, "status"), {{"status", "IN_PROGRESS"}}, other)), 404);
    EXPECT_EQ(status_of(patch(path(id, "cancel"), {{"cancellation_reason", "x"}}, other)), 404);
    EXPECT_EQ(status_of(put(path(id, "post-op"), {{"post_op_notes", "x"}}, other)), 404);
    // Our ward, stay and staff are not theirs to book.
    Json theirs = booking();
    // With their own surgeon, no anaesthetist and an empty team, the only foreign records left in
    // the body are the ward and the stay.
    theirs["surgeon_id"] = "other-doctor";
    theirs["anaesthetist_id"] = nullptr;
    theirs["team"] = Json::array();
    EXPECT_EQ(status_of(post(kSchedules, theirs, other)), 400);
    // Nor is their doctor ours.
    Json mixed = booking();
    mixed["surgeon_id"] = "other-doctor";
    EXPECT_EQ(status_of(post(kSchedules, mixed, m_doctor)), 400);
    // Still SCHEDULED and first of the day: the refused moves changed nothing.
    EXPECT_EQ(day("2030-03-05")[0]["status"], "SCHEDULED");
}

}  // namespace
}  // namespace velkor::testing
