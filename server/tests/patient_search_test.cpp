// Finding patients by name, MRN and phone.
#include "facilities/facility_repository.hpp"
#include "patients/patient_repository.hpp"
#include "shared/facility_day.hpp"
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

class PatientSearchTest : public ApiTest {
  protected:
    void SetUp() override {
        ApiTest::SetUp();
        m_token = token_for();
        // The demo registry is cleared so that each case knows every patient. The records that
        // point at demo patients (visits, sales, lab orders, ...) are left as orphans: the search
        // reads only the registry.
        auto& db = m_server->database().connection();
        db.exec("PRAGMA foreign_keys = OFF; DELETE FROM patients; PRAGMA foreign_keys = ON;");
        add("Savitri", "Deshpande", "9822001122");
        add("Sanjay", "Desai", "9822003344");
        add("Mary Ann", "Dsouza", "9123456789");
        add("Sandeep", "Patil", "9000012345");
    }
    Json add(const char* first, const char* last, const char* phone) {
        const auto res = post(
            "/registration/patients",
            {{"first_name", first}, {"last_name", last}, {"gender", "Other"}, {"phone", phone}},
            m_token);
        EXPECT_EQ(res->status, 201) << res->body;
        return body_of(res)["data"];
    }
    std::vector<std::string> names(const std::string& query,
                                   const std::string& path = "/registration/search") {
        const auto res = get(path + "?" + query, m_token);
        EXPECT_EQ(res->status, 200) << query;
        std::vector<std::string> out;
        const Json body = body_of(res);
        for (const auto& p : body["data"]) {
            out.push_back(p["first_name"].get<std::string>());
        }
        return out;
    }
    std::string m_token;
};

using Names = std::vector<std::string>;

TEST_F(PatientSearchTest, MatchesNamesMrnAndPhone) {
    const std::string mrn =
        body_of(get("/registration/search?q=sandeep", m_token))["data"][0]["mrn"];
    struct Case {
        std::string query;
        Names expected;
    };
    const Case cases[] = {
        {"q=sa", {"Sandeep", "Sanjay", "Savitri"}},
        {"q=SAN", {"Sandeep", "Sanjay"}},
        {"q=des", {"Sanjay", "Savitri"}},        // last names
        {"q=sanjay%20desai", {"Sanjay"}},        // the duplicate look-up's "first last"
        {"q=sanjay+desai&limit=1", {"Sanjay"}},  // form-encoded
        {"q=%20%20Sanjay%20%20DES%20", {"Sanjay"}},
        {"q=savitri%20desai", {}},
        {"q=mary%20ann%20dsouza", {"Mary Ann"}},
        {"q=ann", {}},  // first words only, not inner ones
        {"q=" + mrn, {"Sandeep"}},
        {"q=vk-", {"Savitri", "Sanjay", "Mary Ann", "Sandeep"}},         // in MRN order
        {"q=" + std::to_string(std::stoi(mrn.substr(3))), {"Sandeep"}},  // the MRN's number
        {"q=98220", {"Savitri", "Sanjay"}},          // phone prefix, in phone order
        {"q=d", {"Sanjay", "Savitri", "Mary Ann"}},  // last names in last-name order
        {"q=9123456789", {"Mary Ann"}},
        {"q=sa&limit=1", {"Sandeep"}},
        {"q=", {}},
        {"q=%20%20", {}},
        {"q=%25", {}},  // LIKE wildcards are plain text
        {"q=s%20_", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names(c.query), c.expected) << c.query;
    }
}

TEST_F(PatientSearchTest, RowsCarryWhatTheListsShow) {
    const Json row = body_of(get("/registration/search?q=savitri&limit=15", m_token))["data"][0];
    for (const char* field : {"id", "first_name", "last_name", "mrn", "age", "gender", "phone"}) {
        EXPECT_TRUE(row.contains(field)) << field;
    }
}

TEST_F(PatientSearchTest, PickerSearchAnswersTheSame) {
    EXPECT_EQ(names("q=sa&limit=10", "/zirirave/patients/search"),
              (Names{"Sandeep", "Sanjay", "Savitri"}));
    EXPECT_EQ(get("/zirirave/patients/search?q=sa", "")->status, 401);
    EXPECT_EQ(get("/registration/search?q=sa&limit=-1", m_token)->status, 400);
}

// The search writes its rows straight into the answer; each must read byte for byte as the
// record does through the JSON objects of `Connection::query` (the patient record's path).
TEST_F(PatientSearchTest, StreamedRowsAreTheRecordsExactly) {
    const Json hindi = add("संजय", "देशपांडे \"बाबा\"", "9822005566");
    const auto res = post("/registration/patients",
                          {{"first_name", "Sanya"},
                           {"last_name", "O'Brien \\ \"Jr\""},
                           {"gender", "Female"},
                           {"dob", "1990-02-28"},
                           {"sms_consent", true},
                           {"address", "Flat 2\n\tLane\r end 😀"}},
                          m_token);
    ASSERT_EQ(res->status, 201) << res->body;
    // Text written around the API may hold invalid UTF-8: both paths replace it alike.
    auto& db = m_server->database().connection();
    db.run("UPDATE patients SET occupation = ? WHERE id = ?",
           {std::string("bad \xC3\x28 \xED\xA0\x80 \xF0\x9F cut"),
            body_of(res)["data"]["id"].get<std::string>()});
    // Control characters are refused by the API; text written around it may still hold them.
    db.run("UPDATE patients SET address = ?, referral_notes = ? WHERE id = ?",
           {std::string("Flat 2\n\tLane\r\x01\x1f\x7f end 😀"), std::string("\b\f"),
            body_of(res)["data"]["id"].get<std::string>()});

    auto& check = m_server->database().connection();
    patients::PatientRepository records(check, facility_today(check, kFacility));
    for (const char* query :
         {"q=sa&limit=15", "q=%E0%A4%B8", "q=san&limit=1", "q=o%27brien", "q=982200", "q=nobody"}) {
        const auto found = get(std::string("/registration/search?") + query, m_token);
        ASSERT_EQ(found->status, 200) << query;
        Json expected = Json::array();
        const Json rows = body_of(found)["data"];
        for (const auto& row : rows) {
            expected.push_back(*records.find(kFacility, row["id"].get<std::string>()));
        }
        EXPECT_EQ(found->body,
                  Json({{"data", expected}}).dump(-1, ' ', false, Json::error_handler_t::replace))
            << query;
    }
    EXPECT_EQ(body_of(get("/registration/search?q=sanya", m_token))["data"][0]["sms_consent"],
              true);
    EXPECT_EQ(body_of(get("/registration/search?q=%E0%A4%B8", m_token))["data"][0]["id"],
              hindi["id"]);
}

}  // namespace
}  // namespace velkor::testing
