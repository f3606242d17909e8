// Registration form settings, registering, reading and editing patients, the timeline.
#include <set>

#include "shared/clock.hpp"
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

// Runs the registration endpoints against the test server: form settings, creating, reading and
// changing patients, search and the visit timeline. SetUp obtains the token that most requests
// carry, valid_patient() gives a full body that tests alter, and register_patient() posts it.
// Results are mostly read back through the API; the database is used directly to count rows or to
// move a patient to another facility. Tests that depend on today's date work it out with the demo
// facility's offset of 330 minutes, so that they agree with the server around midnight.
class RegistrationTest : public ApiTest {
  protected:
    void SetUp() override {
        ApiTest::SetUp();
        m_token = token_for();
    }
    // Built anew on each call, so a test can alter its copy freely. The null email is deliberate:
    // an optional field may be sent as null.
    [[nodiscard]] Json valid_patient() const {
        return {{"first_name", "Asha"},
                {"last_name", "Kulkarni"},
                {"gender", "Female"},
                {"dob", "1990-04-15"},
                {"phone", "9876543210"},
                {"email", nullptr},
                {"aadhar_last4", "1234"},
                {"sms_consent", true},
                {"email_consent", false},
                {"nationality", "Indian"},
                {"preferred_language", "Marathi"}};
    }
    httplib::Result register_patient(const Json& body) {
        return post("/registration/patients", body, m_token);
    }
    std::string m_token;
};

TEST_F(RegistrationTest, FieldConfigCoversEverySection) {
    const Json body = body_of(get("/registration/field-config", m_token));
    ASSERT_TRUE(body["data"].is_array());
    // A set, because many fields share a section. The comparison at the end is exact, so an extra
    // section fails as much as a missing one.
    std::set<std::string> sections;
    for (const auto& entry : body["data"]) {
        sections.insert(entry["section"].get<std::string>());
        EXPECT_TRUE(entry["is_visible"].is_boolean());
        EXPECT_TRUE(entry["is_required"].is_boolean());
        EXPECT_TRUE(entry["display_order"].is_number_integer());
        if (entry["field_key"] == "first_name") {
            EXPECT_EQ(entry["is_required"], true);
        }
    }
    EXPECT_EQ(sections, (std::set<std::string>{"core", "contact", "identity", "insurance",
                                               "marketing", "additional"}));
}

TEST_F(RegistrationTest, AdministratorsReplaceFieldConfig) {
    const std::string admin = token_for("admin@velkor.demo");
    const Json entries = Json::array({{{"field_key", "abha_id"},
                                       {"section", "identity"},
                                       {"is_visible", false},
                                       {"is_required", false},
                                       {"display_order", 5}}});
    const auto res = put("/registration/field-config", entries, admin);
    ASSERT_EQ(res->status, 200) << res->body;
    // The one entry is now the whole answer: the request replaces the configuration and does not
    // merge into it. It is read with the ordinary token, so the change reaches other users.
    EXPECT_EQ(body_of(get("/registration/field-config", m_token))["data"], entries);

    // The key is not a field of the form, and the display order is far out of line with the 5
    // accepted above.
    const Json bad = Json::array({{{"field_key", "password"},
                                   {"section", "core"},
                                   {"is_visible", true},
                                   {"is_required", false},
                                   {"display_order", 500}}});
    const auto refused = put("/registration/field-config", bad, admin);
    EXPECT_EQ(refused->status, 400);
    EXPECT_TRUE(body_of(refused).contains("details"));
    EXPECT_EQ(body_of(get("/registration/field-config", m_token))["data"], entries);  // unchanged
}

TEST_F(RegistrationTest, RegisterAssignsIdMrnAndAge) {
    const auto res = register_patient(valid_patient());
    ASSERT_EQ(res->status, 201) << res->body;
    const Json patient = body_of(res)["data"];
    EXPECT_FALSE(patient["id"].get<std::string>().empty());
    // rfind with position 0 can match only at the start, which makes this a test for the prefix.
    EXPECT_EQ(patient["mrn"].get<std::string>().rfind("VK-", 0), 0u);
    EXPECT_TRUE(patient["age"].is_number_integer());
    // Someone born on 1990-04-15 turned 35 on 15 April 2025. A minimum keeps the check true as the
    // years go by.
    EXPECT_GE(patient["age"].get<int>(), 35);
    EXPECT_EQ(patient["sms_consent"], true);
    EXPECT_EQ(patient["preferred_language"], "Marathi");
    EXPECT_TRUE(patient["email"].is_null());

    const Json read =
        body_of(get("/registration/patients/" + patient["id"].get<std::string>(), m_token))["data"];
    // Compares the whole object, so registering and reading must answer with the same fields and
    // values.
    EXPECT_EQ(read, patient);

    // MRNs are unique and readable; defaults fill what was not sent.
    const Json second = body_of(
        register_patient({{"first_name", "B"}, {"last_name", "C"}, {"gender", "Other"}}))["data"];
    EXPECT_NE(second["mrn"], patient["mrn"]);
    // Without a date of birth there is no age to work out, so it is null and not 0.
    EXPECT_TRUE(second["age"].is_null());
    EXPECT_EQ(second["nationality"], "Indian");
    EXPECT_EQ(second["preferred_language"], "English");
    EXPECT_EQ(second["sms_consent"], false);
}

TEST_F(RegistrationTest, RefusalsNameEachField) {
    struct Case {
        const char* field;
        Json value;
    };
    // Each case replaces one field of a valid body, so the error has to be filed under that field.
    // A last name of spaces counts as missing, 2999-01-01 lies in the future, and 1990-02-30 has
    // the right form but does not exist.
    const Case cases[] = {
        {"first_name", nullptr},   {"last_name", "   "},  {"gender", "M"},
        {"gender", nullptr},       {"phone", "98765"},    {"phone", "98765abcde"},
        {"aadhar_last4", "12345"}, {"dob", "15-04-1990"}, {"dob", "2999-01-01"},
        {"dob", "1990-02-30"},     {"blood_group", "C+"}, {"email", "not an email"},
        {"sms_consent", "yes"},    {"first_name", 42},
    };
    for (const auto& c : cases) {
        Json body = valid_patient();
        body[c.field] = c.value;
        const auto res = register_patient(body);
        // Stops if no answer came, before the result is dereferenced.
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << c.field << " = " << c.value.dump();
        const Json answer = body_of(res);
        EXPECT_TRUE(answer["error"].is_string());
        EXPECT_TRUE(answer["details"].contains(c.field)) << c.field << ": " << res->body;
    }
    // Nearly all the refused bodies carry the first name Asha, so a count of zero shows that a
    // refusal stores nothing.
    const int stored =
        m_server->database()
            .connection()
            .query_one("SELECT COUNT(*) AS n FROM patients WHERE first_name = 'Asha'")
            ->at("n");
    EXPECT_EQ(stored, 0);
}

TEST_F(RegistrationTest, LengthsCountCharactersAndBirthDatesAreBounded) {
    std::string devanagari;  // "अ" is one character of three bytes
    // 70 characters make 210 bytes. The name is accepted only if the limit of 200 counts
    // characters; counted in bytes it would be too long.
    for (int i = 0; i < 70; ++i) {
        devanagari += "\u0905";
    }
    std::string over;
    // 201 characters, one more than is allowed.
    for (int i = 0; i < 201; ++i) {
        over += "\u0905";
    }
    const std::string today =
        clock::local_date(std::chrono::system_clock::now(), 330);  // the demo facility's day
    // Swaps the year and keeps the rest of the text, so 29 February can turn into a date that does
    // not exist.
    const auto years_ago = [&](int years) {
        return std::to_string(std::stoi(today.substr(0, 4)) - years) + today.substr(4);
    };
    // The oldest birth date taken: 150 years before today, or on 29 February (which that year
    // may not have) the day after the 28th.
    std::string oldest = years_ago(150);
    // substr(0, 8) keeps "YYYY-MM-". From 2028-02-29 the year 1878 has no such day, so the 28th
    // plus one day gives 1878-03-01.
    if (!clock::is_valid_date(oldest)) oldest = clock::add_days(oldest.substr(0, 8) + "28", 1);
    struct Case {
        const char* field;
        std::string value;
        int status;
    };
    // Both ends of the range are tested from each side: the oldest date and today are taken, the
    // day before the one and the day after the other are refused.
    const Case cases[] = {
        {"first_name", devanagari, 201},
        {"first_name", over, 400},
        {"dob", oldest, 201},
        {"dob", clock::add_days(oldest, -1), 400},
        {"dob", clock::add_days(today, 1), 400},
        {"dob", today, 201},
    };
    for (const auto& c : cases) {
        Json body = valid_patient();
        body[c.field] = c.value;
        const auto res = register_patient(body);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << c.field << " = " << c.value << ": " << res->body;
        if (c.status == 201) {
            // The accepted value must come back unchanged, the long name without being cut.
            EXPECT_EQ(body_of(res)["data"][c.field], c.value);
        }
    }
}

TEST_F(RegistrationTest, AnAgeWithoutADateGivesAnEstimatedDateOfBirth) {
    const std::string today = clock::local_date(std::chrono::system_clock::now(), 330);
    // Falls back to the 28th, unlike the oldest date in the test above, which moves on to 1 March.
    // On 2028-02-29 an age of 45 gives 1983-02-28.
    const auto years_ago = [&](int years) {
        const std::string same =
            std::to_string(std::stoi(today.substr(0, 4)) - years) + today.substr(4);
        return clock::is_valid_date(same) ? same : same.substr(0, 8) + "28";
    };
    struct Case {
        const char* what;
        Json dob;
        Json age_years;
        Json client_estimate;  // what a client claims, never taken
        int status;
        Json stored_dob;
        bool estimated;
    };
    // An age alone is counted back from today, keeping day and month, and age 0 gives today
    // itself. A date that was sent is stored as it is, whatever age or estimate flag comes with
    // it.
    const Case cases[] = {
        {"an age alone", nullptr, 45, nullptr, 201, years_ago(45), true},
        {"a newborn", nullptr, 0, nullptr, 201, today, true},
        {"a date wins over an age", "1990-04-15", 30, nullptr, 201, "1990-04-15", false},
        {"a date alone, claimed estimated", "1990-04-15", nullptr, true, 201, "1990-04-15", false},
        {"neither", nullptr, nullptr, nullptr, 201, nullptr, false},
        {"an age past 150", nullptr, 151, nullptr, 400, nullptr, false},
        {"a negative age", nullptr, -1, nullptr, 400, nullptr, false},
        {"an age as text", nullptr, "45", nullptr, 400, nullptr, false},
    };
    for (const auto& c : cases) {
        Json body = valid_patient();
        // Set in each case, since valid_patient() brings a date of its own that would win over the
        // age.
        body["dob"] = c.dob;
        // A null in the table means the key is left out of the request, not sent as null; the same
        // goes for dob_estimated below.
        if (!c.age_years.is_null()) body["age_years"] = c.age_years;
        if (!c.client_estimate.is_null()) body["dob_estimated"] = c.client_estimate;
        const auto res = register_patient(body);
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, c.status) << c.what << ": " << res->body;
        if (c.status != 201) {
            // The refusal must be filed under the age, and as no patient was created there is
            // nothing to read back.
            EXPECT_TRUE(body_of(res)["details"].contains("age_years")) << c.what;
            continue;
        }
        // Read again by id, so the checks see what was stored and not just the answer to the
        // registration.
        const Json stored =
            body_of(get("/registration/patients/" + body_of(res)["data"]["id"].get<std::string>(),
                        m_token))["data"];
        EXPECT_EQ(stored["dob"], c.stored_dob) << c.what;
        EXPECT_EQ(stored["dob_estimated"], c.estimated) << c.what;
        // Turned into a std::string because comparing two const char pointers would compare
        // addresses and not text.
        if (c.what == std::string("an age alone")) {
            // The estimate has to lead back to the age that was given.
            EXPECT_EQ(stored["age"], 45) << c.what;
        }
    }
}

TEST_F(RegistrationTest, UpdateChangesOnlyWhatWasSent) {
    const Json patient = body_of(register_patient(valid_patient()))["data"];
    const std::string path = "/registration/patients/" + patient["id"].get<std::string>();
    // A single field is sent; the phone and MRN compared below must survive the update.
    const auto res = put(path, {{"past_medical_history", "Type 2 diabetes since 2015"}}, m_token);
    ASSERT_EQ(res->status, 200) << res->body;
    const Json updated = body_of(get(path, m_token))["data"];
    EXPECT_EQ(updated["past_medical_history"], "Type 2 diabetes since 2015");
    EXPECT_EQ(updated["phone"], patient["phone"]);
    EXPECT_EQ(updated["mrn"], patient["mrn"]);

    EXPECT_EQ(put(path, {{"past_medical_history", ""}}, m_token)->status, 200);
    // Clearing an optional field with an empty text stores null, while the same for the first name
    // is refused below.
    EXPECT_TRUE(body_of(get(path, m_token))["data"]["past_medical_history"].is_null());
    EXPECT_EQ(put(path, {{"first_name", ""}}, m_token)->status, 400);
    EXPECT_EQ(put(path, {{"mrn", "VK-999999"}}, m_token)->status,
              200);  // server-owned fields are ignored
    EXPECT_EQ(body_of(get(path, m_token))["data"]["mrn"], patient["mrn"]);

    // A renamed patient is found under the new name.
    EXPECT_EQ(put(path, {{"last_name", "Deshmukh"}}, m_token)->status, 200);
    // The two words are matched against first and last name, and "desh" is just the beginning of
    // Deshmukh.
    EXPECT_EQ(body_of(get("/registration/search?q=asha%20desh", m_token))["data"].size(), 1u);
}

TEST_F(RegistrationTest, UnknownAndForeignPatientsAreNotFound) {
    // The second id decodes to x' OR '1'='1. It has to be compared as plain text; as part of the
    // SQL its condition would hold for other rows.
    for (const std::string id : {"no-such-patient", "x'%20OR%20'1'='1"}) {
        const auto res = get("/registration/patients/" + id, m_token);
        EXPECT_EQ(res->status, 404) << id;
        EXPECT_TRUE(body_of(res).contains("error"));
    }
    EXPECT_EQ(
        put("/registration/patients/no-such-patient", {{"past_medical_history", "x"}}, m_token)
            ->status,
        404);
    EXPECT_EQ(get("/registration/patients/no-such-patient/timeline", m_token)->status, 404);

    // A patient of another facility stays invisible.
    auto& db = m_server->database().connection();
    // The facility is created first so that the patient moved below has one to belong to.
    db.run(
        "INSERT INTO facilities (id, name, city, created_at) VALUES ('other', 'Other', 'Goa', "
        "'2026-01-01T00:00:00Z')");
    db.run("UPDATE patients SET facility_id = 'other' WHERE mrn = 'VK-000001'");
    // Taken from the database, as the API no longer gives this patient's id to the demo facility's
    // staff.
    const std::string foreign =
        db.query_one("SELECT id FROM patients WHERE mrn = 'VK-000001'")->at("id");
    // The same 404 as for an id that does not exist, so the answer does not reveal that the
    // patient is there.
    EXPECT_EQ(get("/registration/patients/" + foreign, m_token)->status, 404);
    EXPECT_EQ(body_of(get("/registration/search?q=VK-000001", m_token))["data"].size(), 0u);
}

TEST_F(RegistrationTest, TimelineListsOpdVisitsNewestFirst) {
    const std::string id = body_of(register_patient(valid_patient()))["data"]["id"];
    // A patient without visits has an empty list, not null or an error.
    EXPECT_EQ(body_of(get("/registration/patients/" + id + "/timeline", m_token))["data"],
              Json::array());
    ASSERT_EQ(
        post("/opd/visits", {{"patientId", id}, {"departmentId", "dept-ent"}}, m_token)->status,
        201);
    // General Medicine comes second, so newest first puts it at index 0 and ENT at index 1.
    ASSERT_EQ(
        post("/opd/visits", {{"patientId", id}, {"departmentId", "dept-general-medicine"}}, m_token)
            ->status,
        201);
    const Json events = body_of(get("/registration/patients/" + id + "/timeline", m_token))["data"];
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["type"], "OPD_VISIT");
    EXPECT_EQ(events[0]["ref_id"], "General Medicine");
    EXPECT_EQ(events[1]["ref_id"], "ENT");
    EXPECT_EQ(events[1]["summary"], "Token #1");
    EXPECT_EQ(events[0]["status"], "WAITING");
    // Equal times are allowed, as the two visits may fall in the same instant. Comparing text
    // works because timestamps of one fixed format sort in order of time.
    EXPECT_GE(events[0]["event_date"].get<std::string>(),
              events[1]["event_date"].get<std::string>());
    // The closing Z marks the time as UTC.
    EXPECT_EQ(events[0]["event_date"].get<std::string>().back(), 'Z');
}

TEST_F(RegistrationTest, DemoPatientsHaveVisitsOverSeveralDays) {
    auto& db = m_server->database().connection();
    EXPECT_GE(db.query_one("SELECT COUNT(*) AS n FROM patients")->at("n").get<int>(), 24);
    // DISTINCT counts the days and not the visits, so many visits on one day would not be enough.
    EXPECT_GE(
        db.query_one("SELECT COUNT(DISTINCT visit_date) AS n FROM opd_visits")->at("n").get<int>(),
        3);
}

}  // namespace
}  // namespace velkor::testing
