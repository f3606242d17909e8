// Admission, the bed map, bed transfer, ward rounds and the printable documents.
#include <atomic>
#include <regex>
#include <thread>
#include <vector>

#include "support/lab_fixture.hpp"

namespace velkor::testing {
namespace {

// Follows inpatient stays over HTTP from admission through bed transfer, ward rounds and orders to
// the printed documents, using the token of the role that would do each step. Most tests look up a
// bed, admit a new patient into it and build later paths from the returned admission id. What the
// API answers is then compared with the beds, accounts, charges and vital signs in the server's
// database. Stays and beds are the shared state: an admission occupies its bed, so later steps in
// a test depend on the earlier ones.
class InpatientTest : public LabFixture {
  protected:
    httplib::Result patch(const std::string& path, const Json& body, const std::string& token) {
        return client().Patch(path, bearer(token), body.dump(), "application/json");
    }
    // A free bed of a ward, by bed number.
    std::string bed(const std::string& ward, const std::string& number) {
        // The status isn't part of the query, so an occupied bed or one under maintenance is found
        // as well. A caller that needs a free bed must choose its number accordingly.
        return m_server->database()
            .connection()
            .query_one("SELECT id FROM beds WHERE ward_id = ? AND bed_number = ?", {ward, number})
            ->at("id");
    }
    // Reads the table instead of the bed map, so a refused request can be shown to have left the
    // bed alone.
    std::string bed_status(const std::string& id) {
        return m_server->database()
            .connection()
            .query_one("SELECT status FROM beds WHERE id = ?", {id})
            ->at("status");
    }
    // A request that is acceptable as it stands; tests overwrite or erase single fields to see
    // what each one does.
    Json admission_body(const std::string& patient, const std::string& ward,
                        const std::string& bed_id) {
        return {{"patient_id", patient},
                {"ward_id", ward},
                {"bed_id", bed_id},
                {"attending_doctor_id", "user-doctor"},
                {"admission_type", "EMERGENCY"},
                {"chief_complaint", "Fever"}};
    }
    // Admits as reception and returns the id, which this route puts at the top level of its
    // answer. The bed must be free, or the check here fails.
    std::string admit(const std::string& patient, const std::string& ward,
                      const std::string& bed_id) {
        const auto res =
            post("/zuruvav/admissions", admission_body(patient, ward, bed_id), m_reception);
        EXPECT_EQ(res->status, 201) << res->body;
        return body_of(res)["id"];
    }
    Json one(const std::string& admission) {
        return body_of(get("/zuruvav/admissions/" + admission, m_nurse));
    }
};

TEST_F(InpatientTest, AdmissionOccupiesTheBedOpensTheAccountAndRefusesASecondStay) {
    const std::string patient = new_patient("Asha", "Kale");
    const std::string g1 = bed("ward-general-a", "G-1");
    const auto res =
        post("/zuruvav/admissions", admission_body(patient, "ward-general-a", g1), m_reception);
    ASSERT_EQ(res->status, 201) << res->body;
    const Json created = body_of(res);
    EXPECT_TRUE(created["admission_number"].get<std::string>().starts_with("IPD-"));
    EXPECT_EQ(bed_status(g1), "OCCUPIED");

    const Json detail = one(created["id"]);
    EXPECT_EQ(detail["status"], "ACTIVE");
    EXPECT_EQ(detail["bed_number"], "G-1");
    EXPECT_EQ(detail["doc_first"], "Rahul");
    // The day of admission already counts as the first day of the stay.
    EXPECT_EQ(detail["los_days"], 1);
    EXPECT_EQ(detail["patient"]["first_name"], "Asha");
    // Rent is stored in paise, so the general ward's 80000 is 800.00 a day. The account must exist
    // as soon as the admission does.
    EXPECT_EQ(
        m_server->database()
            .connection()
            .query_one("SELECT status, daily_rent_paise FROM ipd_accounts WHERE admission_id = ?",
                       {created["id"].get<std::string>()})
            ->at("daily_rent_paise"),
        80000);

    const Json timeline =
        body_of(get("/registration/patients/" + patient + "/timeline", m_reception));
    EXPECT_NE(timeline.dump().find("IPD_ADMISSION"), std::string::npos) << timeline.dump();

    // The list has to open with the stay just made, so its position is checked as well as its
    // presence.
    const Json active = body_of(get("/zuruvav/admissions?status=ACTIVE", m_nurse));
    ASSERT_TRUE(active.is_array());
    EXPECT_EQ(active[0]["id"], created["id"]);

    // The same patient again, into another free bed: refused, the bed stays free.
    const std::string g2 = bed("ward-general-a", "G-2");
    // G-2 is free and the body is otherwise valid, which leaves the patient's open stay as the
    // reason for the 409.
    const auto again =
        post("/zuruvav/admissions", admission_body(patient, "ward-general-a", g2), m_reception);
    EXPECT_EQ(again->status, 409);
    EXPECT_NE(body_of(again)["error"].get<std::string>().find("already admitted"),
              std::string::npos);
    EXPECT_EQ(bed_status(g2), "AVAILABLE");
}

TEST_F(InpatientTest, AdmissionRequestsAreChecked) {
    const std::string patient = new_patient();
    const std::string g1 = bed("ward-general-a", "G-1");
    const std::string g3 = bed("ward-general-a", "G-3");  // under maintenance
    const std::string icu = bed("ward-icu", "ICU-1");
    struct Case {
        const char* what;
        Json change;
        int status;
    };
    // Each row spoils one field of a valid request. Values that are missing, unknown or
    // inconsistent give 400; a real bed that simply can't be taken now gives 409.
    const std::vector<Case> cases = {
        {"no patient", {{"patient_id", nullptr}}, 400},
        {"unknown patient", {{"patient_id", "nobody"}}, 400},
        {"no bed", {{"bed_id", ""}}, 400},
        {"bed of another ward", {{"bed_id", icu}}, 400},
        {"bed not free", {{"bed_id", g3}}, 409},
        {"attending not a doctor", {{"attending_doctor_id", "user-nurse"}}, 400},
        {"unknown type", {{"admission_type", "WEEKEND"}}, 400},
        {"unknown referral", {{"referral_type", "FRIEND"}}, 400},
        {"unknown diet", {{"diet_preference", "VEGAN"}}, 400},
        {"flag not boolean", {{"mlc_case", "yes"}}, 400},
    };
    for (const auto& c : cases) {
        Json body = admission_body(patient, "ward-general-a", g1);
        // Overwrites the named field and keeps the others. A null patient_id stays in the body as
        // null, so that case tests a null value and not a missing key.
        body.update(c.change);
        EXPECT_EQ(post("/zuruvav/admissions", body, m_reception)->status, c.status) << c.what;
    }
    // The body is valid here, so the 403 comes from the laboratory role alone.
    EXPECT_EQ(
        post("/zuruvav/admissions", admission_body(patient, "ward-general-a", g1), m_lab)->status,
        403);
    // Most of the refused requests named this bed; it must still be free after them.
    EXPECT_EQ(bed_status(g1), "AVAILABLE");
    // Posted through the raw client because the helper serialises a Json value and so can't send
    // broken JSON.
    EXPECT_EQ(
        client().Post("/zuruvav/admissions", bearer(m_reception), "{", "application/json")->status,
        400);
}

TEST_F(InpatientTest, AnAdmissionNeedsNoDoctorButNeverTakesAnOperatingTable) {
    const std::string patient = new_patient("Night", "Arrival");
    const std::string g4 = bed("ward-general-a", "G-4");
    Json body = admission_body(patient, "ward-general-a", g4);
    // Removes the key altogether; the empty string further down is the other way of naming no
    // doctor.
    body.erase("attending_doctor_id");
    const auto res = post("/zuruvav/admissions", body, m_reception);
    ASSERT_EQ(res->status, 201) << res->body;
    const std::string admission = body_of(res)["id"];
    const Json detail = one(admission);
    // The fields must be present and null: reading a missing key from a const Json is not allowed.
    EXPECT_TRUE(detail["attending_doctor_id"].is_null());
    EXPECT_TRUE(detail["doc_first"].is_null());
    EXPECT_TRUE(detail["doctor_name"].is_null());
    // The documents and the discharge read the stay without a doctor too.
    for (const std::string& path : {"/zuruvav/admissions/" + admission + "/print",
                                    "/zuruvav/discharge/" + admission + "/summary",
                                    std::string("/zuruvav/admissions?status=ACTIVE")}) {
        EXPECT_EQ(get(path, m_doctor)->status, 200) << path;
    }
    const Json register_rows =
        body_of(get("/zuruvav/reports/admission-discharge-register?status=ACTIVE", m_nurse));
    EXPECT_NE(register_rows.dump().find("Arrival"), std::string::npos);

    // An empty choice counts as none; a doctor that is not one is still refused.
    Json blank = admission_body(new_patient(), "ward-general-a", bed("ward-general-a", "G-10"));
    blank["attending_doctor_id"] = "";
    EXPECT_EQ(post("/zuruvav/admissions", blank, m_reception)->status, 201);

    // Operating tables belong to the theatre schedule: no admission, no transfer, no bed map.
    const std::string ot1 = bed("ward-ot", "OT-1");
    // The bed does belong to the ward named and the patient is new, so the ward's type is what
    // remains to be refused, and the message has to say so.
    const auto theatre =
        post("/zuruvav/admissions", admission_body(new_patient(), "ward-ot", ot1), m_reception);
    EXPECT_EQ(theatre->status, 400);
    EXPECT_NE(body_of(theatre)["error"].get<std::string>().find("OT ward"), std::string::npos);
    EXPECT_EQ(patch("/zuruvav/admissions/" + admission + "/transfer-bed",
                    {{"new_ward_id", "ward-ot"}, {"new_bed_id", ot1}}, m_nurse)
                  ->status,
              400);
    EXPECT_EQ(bed_status(ot1), "AVAILABLE");
    const Json map = body_of(get("/zuruvav/bed-map", m_nurse));
    // An empty list would let the loop below pass without checking a single ward.
    ASSERT_FALSE(map["wards"].empty());
    for (const auto& ward : map["wards"]) {
        EXPECT_NE(ward["ward_type"], "OT") << ward["name"];
        EXPECT_NE(ward["id"], "ward-ot");
    }
}

TEST_F(InpatientTest, ReferralAndMlcFieldsAreKeptOnlyWhereTheyBelong) {
    const std::string walk_in = new_patient("Walk", "In");
    Json body = admission_body(walk_in, "ward-general-a", bed("ward-general-a", "G-1"));
    // A walk-in may keep the free-text name of who referred them, but the doctor's id is dropped,
    // and so is the medico-legal reference because mlc_case is false.
    body.update({{"referral_type", "WALK_IN"},
                 {"referred_by_doctor_name", "Came by himself"},
                 {"referral_doctor_id", "refdoc-kulkarni"},
                 {"mlc_case", false},
                 {"mlc_reference", "MLC-1"}});
    const Json a = one(body_of(post("/zuruvav/admissions", body, m_reception))["id"]);
    EXPECT_EQ(a["referred_by_doctor_name"], "Came by himself");
    EXPECT_TRUE(a["referral_doctor_id"].is_null());
    EXPECT_TRUE(a["mlc_reference"].is_null());

    const std::string referred = new_patient("Ref", "Erred");
    body = admission_body(referred, "ward-general-a", bed("ward-general-a", "G-2"));
    // No doctor's name is sent this time; the detail must fill it in from the referral doctor's
    // record.
    body.update({{"referral_type", "EXTERNAL_DOCTOR"},
                 {"referral_doctor_id", "refdoc-kulkarni"},
                 {"mlc_case", true},
                 {"mlc_reference", "MLC-7"}});
    const Json b = one(body_of(post("/zuruvav/admissions", body, m_reception))["id"]);
    EXPECT_EQ(b["referral_doctor_id"], "refdoc-kulkarni");
    EXPECT_EQ(b["referred_by_doctor_name"], "Vikram Kulkarni");
    EXPECT_EQ(b["mlc_reference"], "MLC-7");

    // The referral programme counts the admission against the doctor, on the day it began.
    const auto ipd_count = [&](const std::string& from, const std::string& to) {
        const Json rows =
            body_of(get("/referral/reports/doctor-summary?from=" + from + "&to=" + to, m_admin));
        for (const auto& r : rows) {
            if (r["id"] == "refdoc-kulkarni") return r["ipd_count"].get<int>();
        }
        // Tells a doctor missing from the report (-1) from one listed with no admissions (0).
        return -1;
    };
    // Both admissions sent this doctor's id, but the walk-in's was dropped, so the count is one.
    // The next line expects a listed doctor with zero for a period before the stay.
    EXPECT_EQ(ipd_count("2020-01-01", "2099-12-31"), 1);
    EXPECT_EQ(ipd_count("2020-01-01", "2020-01-31"), 0);
}

TEST_F(InpatientTest, EightClerksRacingForOneBedLeaveOneWinner) {
    const std::string g4 = bed("ward-general-a", "G-4");
    // Eight different patients, created before the race: one patient sent eight times would be
    // refused for already being admitted, and the bed would go untested.
    std::vector<std::string> patients;
    for (int i = 0; i < 8; ++i)
        patients.push_back(new_patient("Racer", std::string("Clerk") + static_cast<char>('A' + i)));
    std::atomic<int> created{0}, refused{0};
    std::vector<std::thread> clerks;
    for (int i = 0; i < 8; ++i) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run; the rest is shared by reference until they are joined.
        clerks.emplace_back([&, i] {
            const auto res = post("/zuruvav/admissions",
                                  admission_body(patients[i], "ward-general-a", g4), m_reception);
            // A request that got no response counts as neither, so the totals of 1 and 7 also show
            // that all eight were answered.
            if (res && res->status == 201) ++created;
            if (res && res->status == 409) ++refused;
        });
    }
    for (auto& clerk : clerks) clerk.join();
    EXPECT_EQ(created, 1);
    EXPECT_EQ(refused, 7);
    // The statuses are what the clerks were told; this confirms that the table holds a single open
    // stay in the bed.
    EXPECT_EQ(
        m_server->database()
            .connection()
            .query_one(
                "SELECT COUNT(*) AS n FROM admissions WHERE bed_id = ? AND status = 'ACTIVE'", {g4})
            ->at("n"),
        1);
}

TEST_F(InpatientTest, TransferMovesThePatientChangesTheRentAndShowsOnTheBedMap) {
    const std::string from = bed("ward-general-a", "G-5");
    const std::string to = bed("ward-private", "P-1");
    const std::string admission = admit(new_patient(), "ward-general-a", from);
    const std::string path = "/zuruvav/admissions/" + admission + "/transfer-bed";

    // The refusals come before the real move, while the target bed is still free: reception may
    // not transfer, the bed must belong to the ward named, moving to the present bed is no
    // transfer, and an unknown stay is 404.
    EXPECT_EQ(
        patch(path, {{"new_ward_id", "ward-private"}, {"new_bed_id", to}}, m_reception)->status,
        403);
    EXPECT_EQ(patch(path, {{"new_ward_id", "ward-icu"}, {"new_bed_id", to}}, m_nurse)->status, 400);
    EXPECT_EQ(
        patch(path, {{"new_ward_id", "ward-general-a"}, {"new_bed_id", from}}, m_nurse)->status,
        400);
    EXPECT_EQ(patch("/zuruvav/admissions/nope/transfer-bed",
                    {{"new_ward_id", "ward-private"}, {"new_bed_id", to}}, m_nurse)
                  ->status,
              404);

    // The corporate flag travels with the transfer and must end up on the stay itself.
    const auto moved =
        patch(path, {{"new_ward_id", "ward-private"}, {"new_bed_id", to}, {"is_corporate", true}},
              m_nurse);
    ASSERT_EQ(moved->status, 200) << moved->body;
    EXPECT_EQ(bed_status(from), "AVAILABLE");
    EXPECT_EQ(bed_status(to), "OCCUPIED");
    const Json detail = one(admission);
    EXPECT_EQ(detail["bed_number"], "P-1");
    EXPECT_EQ(detail["is_corporate"], true);
    // "transfer-bed" is 12 characters long, so cutting them off leaves the stay's path with its
    // closing slash, ready for "transfers".
    const Json history = body_of(get(path.substr(0, path.size() - 12) + "transfers", m_nurse));
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0]["from_bed_number"], "G-5");
    EXPECT_EQ(history[0]["to_ward_name"], "Private Rooms");
    // No reason was sent, and the history gives an empty string for it, not null.
    EXPECT_EQ(history[0]["reason"], "");
    EXPECT_EQ(history[0]["transferred_by_name"], "Sunita Patil");
    // The rent follows the new ward: 350000 paise, or 3,500.00 a day, in place of the general
    // ward's 800.00.
    EXPECT_EQ(m_server->database()
                  .connection()
                  .query_one("SELECT daily_rent_paise FROM ipd_accounts WHERE admission_id = ?",
                             {admission})
                  ->at("daily_rent_paise"),
              350000);

    // Into an occupied bed: refused, nothing moves.
    const std::string other =
        admit(new_patient("Second", "Patient"), "ward-general-a", bed("ward-general-a", "G-6"));
    EXPECT_EQ(patch("/zuruvav/admissions/" + other + "/transfer-bed",
                    {{"new_ward_id", "ward-private"}, {"new_bed_id", to}}, m_nurse)
                  ->status,
              409);

    const Json map = body_of(get("/zuruvav/bed-map", m_nurse));
    std::size_t beds = 0;
    for (const auto& ward : map["wards"]) beds += ward["beds"].size();
    // A lower bound over the wards shown, so adding beds to the demo data doesn't break the test.
    EXPECT_GE(beds, 100u);
}

TEST_F(InpatientTest, ReadableWardVitalsJoinThePatientsVitalsTrend) {
    const std::string patient = new_patient();
    const std::string admission = admit(patient, "ward-general-a", bed("ward-general-a", "G-8"));
    const std::string base = "/zuruvav/rounds/" + admission + "/vitals";
    // As typed at the bedside: Celsius, a word, a number outside any human range, padding.
    ASSERT_EQ(post(base, {{"pulse", "88"}, {"temperature", "37"}, {"systolic_bp", "high"}}, m_nurse)
                  ->status,
              201);
    ASSERT_EQ(
        post(base, {{"pulse", "3000"}, {"spo2", 97}, {"temperature", " 101.2 "}}, m_nurse)->status,
        201);
    ASSERT_EQ(post(base, {{"notes", "Refused the cuff"}}, m_nurse)->status, 201);

    // Entries posted in quick succession can share a recorded_at; rowid then keeps them in the
    // order they were inserted.
    const auto rows = m_server->database().connection().query(
        "SELECT source, pulse, systolic, spo2, temperature FROM vital_signs WHERE patient_id = ?"
        " ORDER BY recorded_at, rowid",
        {patient});
    // Three entries were posted, but the one with nothing except a note has no reading to pass on,
    // so two rows result.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["source"], "WARD");
    EXPECT_EQ(rows[0]["pulse"], 88);
    // The 37 typed at the bedside is taken as Celsius and stored in Fahrenheit: 37 × 9 / 5 + 32 =
    // 98.6.
    EXPECT_EQ(rows[0]["temperature"], 98.6);
    EXPECT_TRUE(rows[0]["systolic"].is_null());
    // A pulse of 3000 is left out, but the other readings of the same entry are kept. The padded "
    // 101.2 " is trimmed and, being Fahrenheit already, not converted.
    EXPECT_TRUE(rows[1]["pulse"].is_null());
    EXPECT_EQ(rows[1]["spo2"], 97);
    EXPECT_EQ(rows[1]["temperature"], 101.2);
    const Json trend = body_of(get("/dirirar/patients/" + patient + "/vitals/trend", m_doctor));
    EXPECT_EQ(trend["labels"].size(), 2u);
}

TEST_F(InpatientTest, RoundFeeBecomesAChargeAndEntriesNeedTheRightRoleAndAnOpenStay) {
    const std::string admission =
        admit(new_patient(), "ward-general-a", bed("ward-general-a", "G-7"));
    const std::string base = "/zuruvav/rounds/" + admission;
    EXPECT_EQ(
        post(base + "/notes", {{"note_type", "ROUND"}, {"consultant_fee", 500}}, m_nurse)->status,
        403);
    EXPECT_EQ(post(base + "/notes", {{"note_type", "NAP"}}, m_doctor)->status, 400);
    // The note type may be left out, so it is the negative fee that is refused here.
    EXPECT_EQ(post(base + "/notes", {{"consultant_fee", -1}}, m_doctor)->status, 400);
    ASSERT_EQ(post(base + "/notes",
                   {{"note_type", "ROUND"}, {"assessment", "Improving"}, {"consultant_fee", 500}},
                   m_doctor)
                  ->status,
              201);
    // A fee of zero is accepted, but it must not become a charge; that is why one row is expected
    // below for two notes.
    ASSERT_EQ(
        post(base + "/notes", {{"note_type", "PROGRESS"}, {"consultant_fee", 0}}, m_doctor)->status,
        201);
    const auto charges = m_server->database().connection().query(
        "SELECT c.source, c.total_paise FROM ipd_charges c JOIN ipd_accounts a ON a.id ="
        " c.account_id WHERE a.admission_id = ? AND c.source = 'ROUND'",
        {admission});
    ASSERT_EQ(charges.size(), 1u);
    // The fee is entered as 500 and charged in paise: 500 × 100 = 50000.
    EXPECT_EQ(charges[0]["total_paise"], 50000);
    const Json notes = body_of(get(base + "/notes", m_nurse))["notes"];
    ASSERT_EQ(notes.size(), 2u);
    // Notes come newest first, so the round with the fee, written before the progress note, is at
    // index 1.
    EXPECT_EQ(notes[1]["consultant_fee"], 500);
    EXPECT_EQ(notes[1]["author_first_name"], "Rahul");

    ASSERT_EQ(
        post(base + "/nurse-notes", {{"shift", "NIGHT"}, {"note", "Slept\nwell"}}, m_nurse)->status,
        201);
    EXPECT_EQ(post(base + "/nurse-notes", {{"shift", "NOON"}}, m_nurse)->status, 400);
    EXPECT_EQ(post(base + "/nurse-notes", {{"note", "x"}}, m_reception)->status, 403);
    ASSERT_EQ(post(base + "/vitals", {{"pulse", "88"}, {"spo2", 97}}, m_nurse)->status, 201);
    const Json vitals = body_of(get(base + "/vitals", m_nurse))["vitals"];
    // Ward vitals are given back as text: the number 97 returns as "97" and a reading that wasn't
    // sent as an empty string.
    EXPECT_EQ(vitals[0]["pulse"], "88");
    EXPECT_EQ(vitals[0]["spo2"], "97");
    EXPECT_EQ(vitals[0]["systolic_bp"], "");
    EXPECT_TRUE(vitals[0]["recorded_at"].get<std::string>().ends_with("Z"));

    // A discharged stay takes no further entries.
    m_server->database().connection().run(
        "UPDATE admissions SET status = 'DISCHARGED' WHERE id = ?", {admission});
    // A closed stay is a conflict (409) even for a role that may write; a stay that doesn't exist
    // is 404.
    EXPECT_EQ(post(base + "/nurse-notes", {{"note", "late"}}, m_nurse)->status, 409);
    EXPECT_EQ(get("/zuruvav/rounds/unknown/notes", m_nurse)->status, 404);
}

TEST_F(InpatientTest, OrdersCompleteOnceAndWardLabOrdersReachTheLaboratory) {
    const std::string patient = new_patient("Lab", "Ward");
    const std::string admission = admit(patient, "ward-general-a", bed("ward-general-a", "G-8"));
    const std::string base = "/zuruvav/rounds/" + admission + "/orders";
    EXPECT_EQ(post(base, {{"order_type", "DIET"}}, m_doctor)->status, 400);  // nothing to do
    // Nurses may complete orders, as below, but not place them.
    EXPECT_EQ(post(base, {{"order_type", "DIET"}, {"item_name", "Soft"}}, m_nurse)->status, 403);
    // The item is named here, so the refusal comes from "9am", which is not a full instant like
    // the one in the accepted order that follows.
    EXPECT_EQ(post(base, {{"order_type", "DIET"}, {"item_name", "Soft"}, {"scheduled_at", "9am"}},
                   m_doctor)
                  ->status,
              400);
    const auto diet = post(base,
                           {{"order_type", "DIET"},
                            {"item_name", "Soft diet"},
                            {"scheduled_at", "2026-03-01T03:30:00.000Z"}},
                           m_doctor);
    ASSERT_EQ(diet->status, 201) << diet->body;
    const std::string diet_id = body_of(diet)["id"];
    // The first completion succeeds and the same call again is a conflict, so an order can't be
    // carried out twice.
    EXPECT_EQ(patch(base + "/" + diet_id + "/complete", Json::object(), m_nurse)->status, 200);
    EXPECT_EQ(patch(base + "/" + diet_id + "/complete", Json::object(), m_nurse)->status, 409);

    const std::string test = make_test("CRPW", 0, 5);
    // Sent with the test's id and no item name; the list at the end must show the name taken from
    // the test.
    const auto lab =
        post(base, {{"order_type", "LAB"}, {"item_id", test}, {"priority", "STAT"}}, m_doctor);
    ASSERT_EQ(lab->status, 201) << lab->body;
    const std::string lab_id = body_of(lab)["id"];
    // A laboratory order can't be ticked off on the ward. It stays open until the laboratory signs
    // off its result.
    EXPECT_EQ(patch(base + "/" + lab_id + "/complete", Json::object(), m_nurse)->status, 409);

    const Json lab_orders = body_of(get("/zodoza/orders/patient/" + patient, m_doctor))["orders"];
    ASSERT_EQ(lab_orders.size(), 1u);
    const std::string lab_order = lab_orders[0]["order_id"];
    EXPECT_EQ(m_server->database()
                  .connection()
                  .query_one("SELECT source FROM lab_orders WHERE id = ?", {lab_order})
                  ->at("source"),
              "WARD");
    // The laboratory's steps depend on each other: accession gives the sample id, the result is
    // entered against that sample, and sign-off comes last.
    const std::string sample = accession(lab_order)["sampleId"];
    ASSERT_EQ(result(sample, test, {{"resultNumeric", 3}})->status, 200);
    ASSERT_EQ(post("/zodoza/results/signoff/" + sample, Json::object(), m_lab)->status, 200);

    // Both orders must now be completed. The laboratory one got there through sign-off, since the
    // ward's own attempt was refused.
    const Json orders = body_of(get(base, m_nurse))["orders"];
    for (const auto& order : orders) {
        EXPECT_EQ(order["status"], "COMPLETED") << order.dump();
        if (order["id"] == lab_id) {
            EXPECT_EQ(order["item_name"], "CRPW test");
        }
    }
}

TEST_F(InpatientTest, DocumentsEscapeWhatTheyShowAndTheRegisterFilters) {
    // The name carries a script tag, an apostrophe, an ampersand and double quotes, and it appears
    // in all three documents fetched below.
    const std::string patient = new_patient("<script>alert(1)</script>", "O'Brien & \"Co\"");
    const std::string admission = admit(patient, "ward-general-a", bed("ward-general-a", "G-9"));
    ASSERT_EQ(post("/zuruvav/rounds/" + admission + "/notes",
                   {{"assessment", "<img src=x onerror=alert(2)>"}}, m_doctor)
                  ->status,
              201);
    for (const std::string& path :
         {"/zuruvav/admissions/" + admission + "/print",
          "/zuruvav/admissions/" + admission + "/diagnostic-summary/print",
          std::string("/zuruvav/reports/admission-discharge-register/print?status=ACTIVE")}) {
        const auto res = get(path, m_nurse);
        ASSERT_EQ(res->status, 200) << path;
        EXPECT_NE(res->get_header_value("Content-Type").find("text/html"), std::string::npos);
        EXPECT_EQ(res->body.find("<script>"), std::string::npos) << path;
        EXPECT_EQ(res->body.find("<img"), std::string::npos) << path;
        // The escaped name must be present: the absence checks above would also pass if the
        // document left the name out.
        EXPECT_NE(res->body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos)
            << path;
        // The ampersand has to be escaped before the quotes, or once for each character. Done
        // afterwards, it would turn &#39; into &amp;#39;.
        EXPECT_NE(res->body.find("O&#39;Brien &amp; &quot;Co&quot;"), std::string::npos) << path;
        // Times as a person reads them, in the facility's day, never a raw UTC instant.
        EXPECT_FALSE(std::regex_search(res->body, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d)")))
            << path;
        // Requires at least one time in the readable form, such as "05 Sep 2026, 23:30", so a page
        // without times doesn't pass.
        EXPECT_TRUE(
            std::regex_search(res->body, std::regex(R"(\d\d [A-Z][a-z]{2} \d{4}, \d\d:\d\d)")))
            << path;
    }
    // The printable page needs a token like the rest of the API, even though it is HTML.
    EXPECT_EQ(client().Get("/zuruvav/admissions/" + admission + "/print")->status, 401);

    const Json all =
        body_of(get("/zuruvav/reports/admission-discharge-register?status=ALL", m_nurse));
    // A closed period in 2020 together with the DISCHARGED status has to give an empty list, not
    // an error.
    const Json none = body_of(
        get("/zuruvav/reports/admission-discharge-register?status=DISCHARGED&from=2020-01-01"
            "&to=2020-01-31",
            m_nurse));
    EXPECT_GE(all["data"].size(), 13u);  // the demo's dozen and this one
    EXPECT_TRUE(none["data"].empty());
    // An unknown status and a day-first date are refused instead of being ignored, so a mistyped
    // filter can't pass for a complete register.
    EXPECT_EQ(get("/zuruvav/reports/admission-discharge-register?status=SOME", m_nurse)->status,
              400);
    EXPECT_EQ(get("/zuruvav/reports/admission-discharge-register?from=01-02-2026", m_nurse)->status,
              400);
}

}  // namespace
}  // namespace velkor::testing
