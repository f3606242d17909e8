// Allergies, the drug safety check at every point a drug meets the patient, the overrides that
// let a flagged line through, and the desk's prescription reaching the pharmacy.
#include <set>
#include <tuple>

#include "prescriptions/dose_quantity.hpp"
#include "support/billing_fixture.hpp"

namespace velkor::testing {
namespace {

// Adds a doctor login and drug helpers to the billing fixture, whose other logins the tests use as
// well. Patients are registered through the API, while stock is inserted by SQL, so a test
// controls exactly what a patient has on record and what is on the shelf.
class SafetyTest : public BillingTest {
  protected:
    void SetUp() override {
        BillingTest::SetUp();
        m_doctor = token_for("doctor@velkor.demo");
    }

    // Matches the catalogue name exactly, so the name must be one that drug_catalog holds.
    std::string drug(const std::string& name) {
        return sql().query_one("SELECT id FROM drug_catalog WHERE name = ?", {name})->at("id");
    }

    // A newly registered patient: nothing on record yet (allergies, sales, prescriptions).
    std::string clean_patient() {
        // The counter is static, so it runs on across the tests of one process and no two patients
        // share a name: Case1, Case2 and so on.
        static int serial = 0;
        const auto res = post("/registration/patients",
                              {{"first_name", "Safety"},
                               {"last_name", "Case" + std::to_string(++serial)},
                               {"gender", "Female"}},
                              m_reception);
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns one.
        EXPECT_EQ(res->status, 201) << res->body;
        return body_of(res)["data"]["id"];
    }

    // Each call adds a new batch, even for a drug that already has one, and returns its id for use
    // as inventoryId. The far expiry date keeps the batch in date, and the default of 100 units
    // covers the largest sale made here.
    std::string batch_of(const std::string& drug_name, std::int64_t quantity = 100) {
        static int serial = 0;
        const std::string id = "safety-batch-" + std::to_string(++serial);
        sql().run(
            "INSERT INTO stock_batches (id, facility_id, drug_catalog_id, batch_number,"
            " expiry_date, quantity_in_stock, unit_price_paise, created_at)"
            " VALUES (?, 'velkor-demo', ?, ?, '2099-12-31', ?, 100, '2026-01-01T00:00:00.000Z')",
            {id, drug(drug_name), "S-" + std::to_string(serial), quantity});
        return id;
    }

    // An empty token means the doctor. The raw result is returned because several tests expect a
    // refusal.
    httplib::Result record_allergy(const std::string& patient, const Json& body,
                                   const std::string& token = "") {
        return post("/patients/" + patient + "/allergies", body, token.empty() ? m_doctor : token);
    }

    Json check(const std::string& patient, const std::vector<std::string>& drug_names,
               const std::string& context = "PRESCRIBING") {
        // The ids go into an array, which keeps repeats: {"Mox", "Mox"} sends the same id twice,
        // as the duplicate case needs.
        Json ids = Json::array();
        for (const auto& name : drug_names) ids.push_back(drug(name));
        const auto res =
            post("/clinical/safety-check",
                 {{"patientId", patient}, {"drugIds", ids}, {"context", context}}, m_doctor);
        EXPECT_EQ(res->status, 200) << res->body;
        return body_of(res);
    }

    // Sells as the pharmacist. The keys of extra, such as prescriptionId or safetyOverride, are
    // merged into the top level of the body. The default is null, not an object, so the merge is
    // skipped.
    httplib::Result sell(const std::string& patient, const Json& items, const Json& extra = {}) {
        Json body{{"patientId", patient}, {"items", items}};
        if (extra.is_object()) body.update(extra);
        return post("/zirirave/dispense", body, m_pharmacist);
    }

    // Today's visit of a patient who has no allergy record (the desk opens such visits).
    Json todays_visit(int n) {
        // Today is the latest visit_date in the table, not the clock's date. Visits that already
        // have a prescription are left out, so the same n can name another visit once one has been
        // saved. An n past the last row throws.
        return sql()
            .query(
                "SELECT v.id, v.patient_id FROM opd_visits v WHERE v.visit_date = ("
                "SELECT MAX(visit_date) FROM opd_visits) AND NOT EXISTS (SELECT 1 FROM"
                " patient_allergies a WHERE a.patient_id = v.patient_id) AND NOT EXISTS (SELECT 1"
                " FROM prescriptions r WHERE r.visit_id = v.id) ORDER BY v.created_at DESC")
            .at(static_cast<std::size_t>(n));
    }

    // The query must name its result n, because that is the column read here.
    std::int64_t count(const std::string& sql_text, const db::Params& params = {}) {
        return sql().query_one(sql_text, params)->at("n").get<std::int64_t>();
    }
    std::int64_t stock_of(const std::string& batch) {
        return sql()
            .query_one("SELECT quantity_in_stock AS n FROM stock_batches WHERE id = ?", {batch})
            ->at("n")
            .get<std::int64_t>();
    }

    std::string m_doctor;
};

using Expected = std::set<std::tuple<std::string, std::string>>;  // severity, kind

// Collecting into a set drops the order and repeats: two alerts of the same severity and kind
// become one entry. Tests that care how many alerts there are check the size of the list instead.
Expected alerts_of(const Json& answer) {
    Expected out;
    for (const auto& alert : answer["alerts"]) {
        out.insert({alert["severity"].get<std::string>(), alert["kind"].get<std::string>()});
    }
    return out;
}

// Each case gives a patient a history, asks about candidate drugs and compares the full set of
// alerts, so an unexpected alert fails as well as a missing one.
TEST_F(SafetyTest, TheCheckFlagsAllergiesInteractionsAndDuplicates) {
    struct Case {
        const char* name;
        Json allergy;                     // recorded first (null: none)
        std::vector<std::string> taking;  // sold to the patient earlier
        // Drugs asked about together in a single check; they are compared with the patient's
        // history and with each other.
        std::vector<std::string> candidates;
        Expected expected;
    };
    // An alert's severity is not the allergy's: the MODERATE and MILD drug allergies below still
    // give CONTRAINDICATED. For duplicates the source matters: Crocin and Dolo 650 asked about
    // together are MAJOR, but Dolo 650 after Crocin was dispensed is MINOR. An interaction with
    // warfarin stays MAJOR either way.
    const std::vector<Case> cases{
        {"allergy to a drug flags a drug sharing its ingredient",
         {{"allergen", "Mox"},
          {"allergen_type", "DRUG"},
          {"drug_id", drug("Mox")},
          {"severity", "MODERATE"},
          {"reaction", "Hives"}},
         {},
         {"Augmentin"},
         {{"CONTRAINDICATED", "ALLERGY"}}},
        {"allergy to a class flags its member",
         {{"allergen", "Penicillins"},
          {"allergen_type", "CLASS"},
          {"class_code", "PENICILLINS"},
          {"severity", "SEVERE"}},
         {},
         {"Mox"},
         {{"CONTRAINDICATED", "ALLERGY"}}},
        {"a class allergy leaves other classes alone",
         {{"allergen", "Penicillins"},
          {"allergen_type", "CLASS"},
          {"class_code", "PENICILLINS"},
          {"severity", "SEVERE"}},
         {},
         {"Azithral"},
         {}},
        {"a latex allergy is no drug allergy",
         {{"allergen", "Latex"}, {"allergen_type", "OTHER"}, {"severity", "MILD"}},
         {},
         {"Mox"},
         {}},
        {"allergy typed by name",
         {{"allergen", "aspirin"}, {"allergen_type", "DRUG"}, {"severity", "MILD"}},
         {},
         {"Ecosprin"},
         {{"CONTRAINDICATED", "ALLERGY"}}},
        {"warfarin with aspirin is major",
         nullptr,
         {},
         {"Warf 5", "Ecosprin"},
         {{"MAJOR", "INTERACTION"}}},
        {"domperidone with fluconazole is contraindicated",
         nullptr,
         {},
         {"Domstal", "Fluconazole-150"},
         {{"CONTRAINDICATED", "INTERACTION"}}},
        {"aspirin with clopidogrel is minor",
         nullptr,
         {},
         {"Ecosprin", "Clopilet"},
         {{"MINOR", "INTERACTION"}}},
        {"two paracetamols are a duplicate",
         nullptr,
         {},
         {"Crocin", "Dolo 650"},
         {{"MAJOR", "DUPLICATE"}}},
        {"the same drug twice", nullptr, {}, {"Mox", "Mox"}, {{"MAJOR", "DUPLICATE"}}},
        {"an NSAID with warfarin already dispensed",
         nullptr,
         {"Warf 5"},
         {"Brufen"},
         {{"MAJOR", "INTERACTION"}}},
        {"a drug already dispensed is a note",
         nullptr,
         {"Crocin"},
         {"Dolo 650"},
         {{"MINOR", "DUPLICATE"}}},
        {"nothing to say", nullptr, {}, {"Cetzine", "Pantocid"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new patient for each case, so that allergies and sales of one case cannot raise alerts
        // in the next.
        const std::string patient = clean_patient();
        if (!c.allergy.is_null()) {
            const auto res = record_allergy(patient, c.allergy);
            ASSERT_EQ(res->status, 201) << res->body;
        }
        for (const auto& name : c.taking) {
            // One unit sold is enough for the drug to count as taken. The sale itself passes the
            // safety check, which holds because these cases record no allergy.
            const auto res = sell(patient, {{{"inventoryId", batch_of(name)}, {"quantity", 1}}});
            ASSERT_EQ(res->status, 201) << res->body;
        }
        const Json answer = check(patient, c.candidates);
        EXPECT_EQ(alerts_of(answer), c.expected) << answer.dump();
        // The version is part of the answer even when there are no alerts.
        EXPECT_EQ(answer["table_version"], "VDT-1");
        for (const auto& alert : answer["alerts"]) {
            EXPECT_FALSE(alert["message"].get<std::string>().empty());
            EXPECT_FALSE(alert["drugIds"].empty());
        }
    }
}

// The same sale is tried three times: refused with 409 and the alerts, refused with 400 for a
// blank reason, then accepted with a real one. Only the last may change the stock or leave an
// override.
TEST_F(SafetyTest, ADispenseMeetingAContraindicationNeedsAnOverrideWithAReason) {
    const std::string patient = clean_patient();
    ASSERT_EQ(record_allergy(patient, {{"allergen", "Penicillins"},
                                       {"allergen_type", "CLASS"},
                                       {"class_code", "PENICILLINS"},
                                       {"severity", "SEVERE"},
                                       {"reaction", "Anaphylaxis"}})
                  ->status,
              201);
    // A known stock of 10 lets the test see whether the refused sale of 2 took anything.
    const std::string mox = batch_of("Mox", 10);
    const Json items{{{"inventoryId", mox}, {"quantity", 2}}};

    const auto refused = sell(patient, items);
    ASSERT_EQ(refused->status, 409) << refused->body;
    const Json alerts = body_of(refused)["details"]["alerts"];
    // The count is checked on the raw list because a set would hide a repeated alert.
    ASSERT_EQ(alerts.size(), 1U);
    EXPECT_EQ(alerts[0]["severity"], "CONTRAINDICATED");
    EXPECT_EQ(alerts[0]["kind"], "ALLERGY");
    // The message names the ingredient, not just the brand Mox that was sold.
    EXPECT_NE(alerts[0]["message"].get<std::string>().find("amoxicillin"), std::string::npos);
    EXPECT_EQ(stock_of(mox), 10);  // nothing left the shelf

    // A reason made of spaces counts as no reason, and the answer is 400 for a bad body, not the
    // 409 of a missing override.
    EXPECT_EQ(sell(patient, items, {{"safetyOverride", {{"reason", "  "}}}})->status, 400);

    const auto sold = sell(patient, items,
                           {{"safetyOverride", {{"reason", "Tolerated a test dose under watch"}}}});
    ASSERT_EQ(sold->status, 201) << sold->body;
    const std::string dispense = body_of(sold)["dispenseId"];
    // The override is found through the id of the dispense it allowed, so the stored reason can be
    // traced to one sale.
    const auto stored = sql().query_one(
        "SELECT reason, overridden_by, context, alerts, entity_type FROM safety_overrides"
        " WHERE entity_id = ?",
        {dispense});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->at("reason"), "Tolerated a test dose under watch");
    // The person recorded is the pharmacist who made the sale.
    EXPECT_EQ(stored->at("overridden_by"), "user-pharmacy");
    EXPECT_EQ(stored->at("context"), "DISPENSING");
    EXPECT_EQ(stored->at("entity_type"), "dispense");
    // The alerts are stored as JSON text in one column, so they are parsed before being compared.
    EXPECT_EQ(Json::parse(stored->at("alerts").get<std::string>())[0]["kind"], "ALLERGY");

    // The override is in the audit log that administrators read.
    bool listed = false;
    const Json log = body_of(get("/api/v1/audit-log?_limit=20", m_admin));
    for (const auto& entry : log["data"]) {
        // Both the action and the entity are matched, so an override of some other sale cannot
        // satisfy the check.
        if (entry["action"] == "safety.override" && entry["entity_id"] == dispense) {
            listed = true;
            EXPECT_EQ(entry["details"]["reason"], "Tolerated a test dose under watch");
        }
    }
    // Without this flag the test would pass when the log held no such entry, since the loop would
    // then check nothing.
    EXPECT_TRUE(listed);
}

// A ward order passes the same check as a sale, and a drug ordered on the ward then counts as
// taken in later checks. The second half shows this with warfarin ordered by name and aspirin
// asked about afterwards.
TEST_F(SafetyTest, AWardMedicationOrderIsCheckedAndBecomesWhatThePatientTakes) {
    const std::string admission = admit(0);
    const std::string patient =
        sql()
            .query_one("SELECT patient_id FROM admissions WHERE id = ?", {admission})
            ->at("patient_id");
    // An admitted patient may already have allergies on record. Removing them makes the one
    // recorded next the only source of allergy alerts, which the look at index 0 below relies on.
    sql().run("DELETE FROM patient_allergies WHERE patient_id = ?", {patient});
    ASSERT_EQ(record_allergy(patient,
                             {{"allergen", "Penicillins"},
                              {"allergen_type", "CLASS"},
                              {"class_code", "PENICILLINS"},
                              {"severity", "SEVERE"}},
                             m_nurse)
                  ->status,
              201);
    const std::string path = "/zuruvav/rounds/" + admission + "/orders";
    const Json order{{"order_type", "MEDICATION"},
                     {"priority", "ROUTINE"},
                     {"item_id", drug("Augmentin")},
                     {"item_name", "Augmentin"},
                     {"description", "625mg twice daily"}};
    const auto refused = post(path, order, m_doctor);
    ASSERT_EQ(refused->status, 409) << refused->body;
    EXPECT_EQ(body_of(refused)["details"]["alerts"][0]["kind"], "ALLERGY");

    // The override goes into a copy, so the order that was refused and the one accepted differ in
    // nothing else.
    Json overridden = order;
    overridden["safetyOverride"] = {{"reason", "Desensitised by the allergy team"}};
    ASSERT_EQ(post(path, overridden, m_doctor)->status, 201);

    // A medication named without an id is matched to the catalogue by its exact name.
    ASSERT_EQ(post(path,
                   {{"order_type", "MEDICATION"},
                    {"priority", "ROUTINE"},
                    {"item_name", "Warf 5"},
                    {"description", "5mg at night"}},
                   m_doctor)
                  ->status,
              201);
    // Ecosprin is the only candidate, so the warfarin side of the pair can come only from the
    // order above. The alert therefore also proves that the name "Warf 5" was linked to its
    // catalogue drug.
    const Json answer = check(patient, {"Ecosprin"}, "WARD_ORDER");
    ASSERT_EQ(alerts_of(answer), (Expected{{"MAJOR", "INTERACTION"}})) << answer.dump();
    // The message says where the other drug came from, here a ward order and not an earlier sale.
    EXPECT_NE(answer["alerts"][0]["message"].get<std::string>().find("ward order"),
              std::string::npos);
    // Only the Augmentin order stored an override; the refused attempt and the warfarin order
    // added none.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM safety_overrides WHERE context = 'WARD_ORDER'"), 1);
}

// Follows one prescription from the desk to the pharmacy: saved twice, dispensed 4 and then 6 of
// 10, and closed to further sales and to cancelling. A second one then shows who may cancel.
TEST_F(SafetyTest, TheDesksPrescriptionIsDispensedInPartsThenCancelledOnlyByItsDoctor) {
    const Json visit = todays_visit(0);
    const std::string patient = visit["patient_id"];
    // The three items cover three ways to name a drug: by catalogue id, by a name the catalogue
    // knows, and by a name it does not know.
    const Json rx{{"visitId", visit["id"]},
                  {"items",
                   {{{"drugId", drug("Dolo 650")},
                     {"drugName", "Dolo 650"},
                     {"dosage", "650mg"},
                     {"frequency", "1-0-1"},
                     {"duration", "5 Days"},
                     {"instructions", ""}},
                    {{"drugName", "Asthalin"}, {"frequency", "SOS"}},
                    {{"drugName", "Home remedy"}, {"frequency", "OD"}}}}};
    const auto saved = post("/dirirar/prescriptions", rx, m_doctor);
    ASSERT_EQ(saved->status, 201) << saved->body;
    const Json prescription = body_of(saved)["data"];
    const std::string id = prescription["id"];
    EXPECT_EQ(prescription["items"][0]["quantity"], 10);               // 2 a day for 5 days
    EXPECT_TRUE(prescription["items"][1]["quantity"].is_null());       // an inhaler, when needed
    EXPECT_EQ(prescription["items"][1]["drug_id"], drug("Asthalin"));  // typed, yet in stock
    EXPECT_TRUE(prescription["items"][2]["drug_id"].is_null());

    // Saving again (Print Rx, then Complete Visit) keeps one prescription for the visit.
    ASSERT_EQ(post("/dirirar/prescriptions", rx, m_doctor)->status, 201);
    const Json pending =
        body_of(get("/zirirave/prescriptions?status=PENDING", m_pharmacist))["data"];
    // The next lines read index 0, so an empty list has to stop the test here.
    ASSERT_FALSE(pending.empty());
    EXPECT_EQ(pending[0]["id"], id);  // newest first
    EXPECT_EQ(pending[0]["doctor_name"], "Rahul Mehta");
    EXPECT_FALSE(pending[0]["patient_name"].get<std::string>().empty());
    // Counted in the table itself, so a second prescription could not go unnoticed behind the
    // list.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM prescriptions WHERE visit_id = ?",
                    {visit["id"].get<std::string>()}),
              1);

    const std::string dolo = batch_of("Dolo 650");
    const std::string asthalin = batch_of("Asthalin");
    ASSERT_EQ(
        sell(patient, {{{"inventoryId", dolo}, {"quantity", 4}}}, {{"prescriptionId", id}})->status,
        201);
    Json after = body_of(get("/zirirave/prescriptions/" + id, m_pharmacist))["data"];
    // 4 of the 10 tablets are sold, so 6 remain on the first line and the prescription is only
    // partly done.
    EXPECT_EQ(after["status"], "PARTIAL");
    EXPECT_EQ(after["items"][0]["remaining"], 6);
    EXPECT_EQ(body_of(get("/zirirave/prescriptions?status=PENDING", m_pharmacist))["data"][0]["id"],
              id);  // what is left stays pending
    // Once dispensed in part, the desk cannot rewrite it.
    EXPECT_EQ(post("/dirirar/prescriptions", rx, m_doctor)->status, 409);

    // The 6 tablets bring the first line to 0, and a single inhaler settles the line that has no
    // quantity. The home remedy has no catalogue drug and is never sold, yet the status becomes
    // DISPENSED, so such a line does not hold the prescription open.
    ASSERT_EQ(sell(patient,
                   {{{"inventoryId", dolo}, {"quantity", 6}},
                    {{"inventoryId", asthalin}, {"quantity", 1}}},
                   {{"prescriptionId", id}})
                  ->status,
              201);
    after = body_of(get("/zirirave/prescriptions/" + id, m_pharmacist))["data"];
    EXPECT_EQ(after["status"], "DISPENSED");
    const Json still_pending = body_of(get("/zirirave/prescriptions?status=PENDING", m_pharmacist));
    // Other prescriptions may still be pending, so each listed one is compared instead of
    // expecting an empty list.
    for (const auto& listed : still_pending["data"]) {
        EXPECT_NE(listed["id"], id);
    }
    // The batch still has tablets, since only 10 of its 100 were sold; the refusal comes from the
    // finished prescription, not from the stock.
    EXPECT_EQ(
        sell(patient, {{{"inventoryId", dolo}, {"quantity", 1}}}, {{"prescriptionId", id}})->status,
        409);
    EXPECT_EQ(post("/dirirar/prescriptions/" + id + "/cancel", Json::object(), m_doctor)->status,
              409);

    // Another visit's prescription: another doctor may not cancel it, its own doctor may.
    const Json other = todays_visit(1);
    const auto second = post(
        "/dirirar/prescriptions",
        {{"visitId", other["id"]},
         {"items", {{{"drugName", "Cetzine"}, {"frequency", "0-0-1"}, {"duration", "5 Days"}}}}},
        m_doctor);
    ASSERT_EQ(second->status, 201) << second->body;
    const std::string second_id = body_of(second)["data"]["id"];
    const std::string iyer = token_for("meera.iyer@velkor.demo");
    // The other doctor tries first, while the prescription is still open, so the 403 is about who
    // asks and not about a state that forbids cancelling.
    EXPECT_EQ(post("/dirirar/prescriptions/" + second_id + "/cancel", Json::object(), iyer)->status,
              403);
    const auto cancelled =
        post("/dirirar/prescriptions/" + second_id + "/cancel", Json::object(), m_doctor);
    ASSERT_EQ(cancelled->status, 200) << cancelled->body;
    EXPECT_EQ(body_of(cancelled)["data"]["status"], "CANCELLED");
    // An unknown status is refused, not answered with an empty list.
    EXPECT_EQ(get("/zirirave/prescriptions?status=WHATEVER", m_pharmacist)->status, 400);
}

// An override belongs to one step: the doctor's reason lets the prescription be saved, but the
// sale of the same drug is checked again.
TEST_F(SafetyTest, PrescribingAContraindicatedDrugIsRefusedUntilOverridden) {
    const Json visit = todays_visit(0);
    const std::string patient = visit["patient_id"];
    // The visit was chosen for a patient without allergy records, so this class allergy is the
    // only one that can raise the alert.
    ASSERT_EQ(record_allergy(patient, {{"allergen", "Penicillins"},
                                       {"allergen_type", "CLASS"},
                                       {"class_code", "PENICILLINS"},
                                       {"severity", "SEVERE"}})
                  ->status,
              201);
    Json rx{{"visitId", visit["id"]},
            {"items", {{{"drugId", drug("Mox")}, {"frequency", "1-1-1"}, {"duration", "5 Days"}}}}};
    const auto refused = post("/dirirar/prescriptions", rx, m_doctor);
    ASSERT_EQ(refused->status, 409) << refused->body;
    // The refusal leaves no row behind, so the later save is the first prescription of this visit.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM prescriptions WHERE visit_id = ?",
                    {visit["id"].get<std::string>()}),
              0);
    rx["safetyOverride"] = {{"reason", "No alternative; tolerated before"}};
    const auto saved = post("/dirirar/prescriptions", rx, m_doctor);
    ASSERT_EQ(saved->status, 201) << saved->body;
    // Three a day for 5 days gives 15.
    EXPECT_EQ(body_of(saved)["data"]["items"][0]["quantity"], 15);
    // Overriding does not hide the alert: the accepted answer still lists it.
    EXPECT_EQ(body_of(saved)["alerts"][0]["severity"], "CONTRAINDICATED");

    // The pharmacist dispensing it meets the same alert and needs a reason of their own.
    const std::string id = body_of(saved)["data"]["id"];
    // 15 is the whole prescribed quantity, taken from a batch of 100, so neither stock nor
    // quantity can be the cause of the 409 below.
    const Json items{{{"inventoryId", batch_of("Mox")}, {"quantity", 15}}};
    EXPECT_EQ(sell(patient, items, {{"prescriptionId", id}})->status, 409);
    EXPECT_EQ(sell(patient, items,
                   {{"prescriptionId", id}, {"safetyOverride", {{"reason", "Doctor confirmed"}}}})
                  ->status,
              201);
}

// The status moves from NOT_ASKED to NKDA when a nurse states it, to RECORDED when a drug allergy
// is added, and back to NOT_ASKED when that allergy is removed. Refused requests are placed
// between these steps and must not move it.
TEST_F(SafetyTest, AllergiesAreRecordedByCliniciansAndNoKnownAllergiesIsAStatement) {
    const std::string patient = clean_patient();
    const std::string path = "/patients/" + patient + "/allergies";
    Json list = body_of(get(path, m_pharmacist));
    EXPECT_EQ(list["status"], "NOT_ASKED");
    EXPECT_FALSE(list["no_known_drug_allergies"].get<bool>());

    // The pharmacist can read the list, as above, but not write to it; reception can do neither.
    EXPECT_EQ(post(path, {{"no_known_drug_allergies", true}}, m_reception)->status, 403);
    EXPECT_EQ(post(path, {{"no_known_drug_allergies", true}}, m_pharmacist)->status, 403);
    EXPECT_EQ(get(path, m_reception)->status, 403);
    const auto stated = post(path, {{"no_known_drug_allergies", true}}, m_nurse);
    ASSERT_EQ(stated->status, 201) << stated->body;
    EXPECT_EQ(body_of(stated)["status"], "NKDA");
    EXPECT_EQ(body_of(stated)["stated_by_name"], "Sunita Patil");

    // Bad bodies name what to correct.
    EXPECT_EQ(record_allergy(patient,
                             {{"allergen", "X"}, {"allergen_type", "FOOD"}, {"severity", "MILD"}})
                  ->status,
              400);
    // A class allergy must name a class that the drug table has; an unknown code is refused
    // instead of being stored as free text.
    EXPECT_EQ(record_allergy(patient, {{"allergen", "X"},
                                       {"allergen_type", "CLASS"},
                                       {"class_code", "NO_SUCH"},
                                       {"severity", "MILD"}})
                  ->status,
              400);
    // The patient is part of the path, so an unknown one answers 404 and not 400.
    EXPECT_EQ(record_allergy("no-such-patient", {{"no_known_drug_allergies", true}})->status, 404);

    const auto recorded = record_allergy(patient, {{"allergen", "Sulfonamides"},
                                                   {"allergen_type", "CLASS"},
                                                   {"class_code", "SULFONAMIDES"},
                                                   {"reaction", "Rash"},
                                                   {"severity", "MODERATE"}});
    ASSERT_EQ(recorded->status, 201) << recorded->body;
    list = body_of(recorded);
    EXPECT_EQ(list["status"], "RECORDED");  // a drug allergy withdraws the statement
    EXPECT_FALSE(list["no_known_drug_allergies"].get<bool>());
    // The withdrawn statement is not a row of its own; only the allergy is listed.
    ASSERT_EQ(list["data"].size(), 1U);
    EXPECT_EQ(list["data"][0]["recorded_by_name"], "Rahul Mehta");
    // The statement cannot be made again while a drug allergy is on record, since the two
    // contradict each other.
    EXPECT_EQ(post(path, {{"no_known_drug_allergies", true}}, m_nurse)->status, 409);

    const std::string allergy = list["data"][0]["id"];
    EXPECT_EQ(del(path + "/" + allergy, m_pharmacist)->status, 403);
    const auto removed = del(path + "/" + allergy, m_doctor);
    ASSERT_EQ(removed->status, 200);
    // Removing the last allergy does not bring the earlier statement back: the patient has to be
    // asked again.
    EXPECT_EQ(body_of(removed)["status"], "NOT_ASKED");
    EXPECT_EQ(del(path + "/" + allergy, m_doctor)->status, 404);
    // The log entries are filed under the patient, not the allergy. The three are the statement,
    // the recording and the removal; the refused requests added none.
    EXPECT_EQ(count("SELECT COUNT(*) AS n FROM audit_log WHERE entity_id = ? AND action LIKE"
                    " 'allergy.%'",
                    {patient}),
              3);
}

// An import replaces the table in force: the tests before and after it compare pairs that exist in
// only one version, and the version name is checked in the alerts themselves.
TEST_F(SafetyTest, AdministratorsImportANewVersionOfTheDrugTableFromCsv) {
    // On a CLASS row the fourth column lists ingredients, not a severity. The sides of an
    // INTERACTION row can be ingredients or class codes, and a quoted reason may contain a comma.
    // Lines end in CRLF here, while the bad table below uses a bare newline.
    const std::string csv =
        "kind,first,second,severity,reason\r\n"
        "CLASS,PENICILLINS,Penicillins,amoxicillin\r\n"
        "CLASS,MACROLIDES,Macrolides,azithromycin\r\n"
        "INTERACTION,Warfarin,Aspirin,MAJOR,\"Bleeding, especially gastric\"\r\n"
        "INTERACTION,PENICILLINS,MACROLIDES,MINOR,Test pair\r\n";
    EXPECT_EQ(post("/clinical/drug-table", {{"version", "VDT-2"}, {"csv", csv}}, m_doctor)->status,
              403);
    // SEVERE is a severity of allergies, not of interactions. This text has no header, so its only
    // line is Row 1. The failed import does not use up the name VDT-2, which the next import
    // takes.
    const auto bad =
        post("/clinical/drug-table",
             {{"version", "VDT-2"}, {"csv", "INTERACTION,a,b,SEVERE,reason\n"}}, m_admin);
    EXPECT_EQ(bad->status, 400);
    EXPECT_NE(body_of(bad)["error"].get<std::string>().find("Row 1"), std::string::npos);

    const auto imported =
        post("/clinical/drug-table", {{"version", "VDT-2"}, {"csv", csv}}, m_admin);
    ASSERT_EQ(imported->status, 201) << imported->body;
    const Json summary = body_of(imported)["data"];
    EXPECT_EQ(summary["version"], "VDT-2");
    // The header is not counted: the five lines hold two classes and two interactions.
    EXPECT_EQ(summary["classes"], 2);
    EXPECT_EQ(summary["interactions"], 2);
    // A version name can be imported once; even the same content is refused the second time.
    EXPECT_EQ(post("/clinical/drug-table", {{"version", "VDT-2"}, {"csv", csv}}, m_admin)->status,
              409);

    const std::string patient = clean_patient();
    Json answer = check(patient, {"Warf 5", "Ecosprin"});
    ASSERT_EQ(answer["alerts"].size(), 1U);
    EXPECT_EQ(answer["alerts"][0]["table_version"], "VDT-2");
    // The text after the comma belongs to the reason, so finding both words shows that the quoted
    // field was read as one.
    EXPECT_NE(answer["alerts"][0]["message"].get<std::string>().find("Bleeding, especially"),
              std::string::npos);
    // The pair is written between two classes and reaches their members: Mox through amoxicillin
    // and Azithral through azithromycin.
    EXPECT_EQ(alerts_of(check(patient, {"Mox", "Azithral"})), (Expected{{"MINOR", "INTERACTION"}}));
    // The old version's pairs are no longer in force.
    EXPECT_TRUE(check(patient, {"Domstal", "Fluconazole-150"})["alerts"].empty());
}

TEST_F(SafetyTest, DrugClassesListTheirCatalogueDrugs) {
    const Json answer = body_of(get("/clinical/drug-classes", m_pharmacist));
    EXPECT_EQ(answer["table_version"], "VDT-1");
    // Set only when the class is met, so an answer without PENICILLINS fails instead of skipping
    // all the checks in the loop.
    bool found = false;
    for (const auto& drug_class : answer["data"]) {
        if (drug_class["code"] != "PENICILLINS") continue;
        found = true;
        std::set<std::string> names;
        for (const auto& d : drug_class["drugs"]) names.insert(d["name"]);
        // Mox and Augmentin are different brands with a shared ingredient, so both belong here;
        // Azithral is the counterexample.
        EXPECT_TRUE(names.contains("Mox"));
        EXPECT_TRUE(names.contains("Augmentin"));
        EXPECT_FALSE(names.contains("Azithral"));
    }
    EXPECT_TRUE(found);
    const Json table = body_of(get("/clinical/drug-table", m_pharmacist))["data"];
    EXPECT_EQ(table["version"], "VDT-1");
    EXPECT_GT(table["interactions"].get<int>(), 20);
}

// Calls the calculation directly, so it needs neither the fixture nor a server.
TEST(DoseQuantity, UnitsFollowFrequencyAndDurationWhenTheFormIsCounted) {
    struct Case {
        const char* frequency;
        const char* duration;
        const char* form;
        // An empty value means that no quantity can be worked out, which is different from a
        // quantity of 0.
        std::optional<std::int64_t> units;
    };
    // Units are doses a day times days: "1-0-1" for 5 days is 2 x 5 = 10, "tds" for 2 weeks is 3 x
    // 14 = 42, and a month counts as 30 days. A bare "3" means days, so "1-1-1-1" gives 12. No
    // units result for a syrup, for SOS, for a duration that is not a number, or where doses or
    // days come to 0.
    const Case cases[] = {
        {"1-0-1", "5 Days", "Tablet", 10},  {"1-1-1", "5 days", "Capsule", 15},
        {"0-0-1", "30 Days", "Tablet", 30}, {"1-1-1-1", "3", "Tablet", 12},
        {"BD", "1 week", "Tablet", 14},     {"tds", "2 weeks", "Tablet", 42},
        {"OD", "1 month", "Tablet", 30},    {"1 - 0 - 1", "5 Days", "Sachet", 10},
        {"SOS", "5 Days", "Tablet", {}},    {"1-0-1", "till review", "Tablet", {}},
        {"1-0-1", "5 Days", "Syrup", {}},   {"0-0-0", "5 Days", "Tablet", {}},
        {"1-0-1", "0 Days", "Tablet", {}},  {"", "", "Tablet", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(prescriptions::units_to_dispense(c.frequency, c.duration, c.form), c.units)
            << c.frequency << " / " << c.duration << " / " << c.form;
    }
}

}  // namespace
}  // namespace velkor::testing
