// Starting OPD visits and reading them.
#include <algorithm>
#include <future>

#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

// The fixture holds one login and one newly registered patient. The whole patient record is kept,
// not just the id, because a test also compares the mrn.
class OpdVisitsTest : public ApiTest {
  protected:
    void SetUp() override {
        ApiTest::SetUp();
        m_token = token_for();
        m_patient =
            body_of(post("/registration/patients",
                         {{"first_name", "Ravi"}, {"last_name", "Shastri"}, {"gender", "Male"}},
                         m_token))["data"];
    }
    // Returns the raw result, so a test can check the status as well as the body.
    httplib::Result start(const Json& body) { return post("/opd/visits", body, m_token); }
    std::string m_token;
    Json m_patient;
};

TEST_F(OpdVisitsTest, TokensCountPerDepartmentAndDay) {
    // ENT has no demo visits, so its tokens start at 1 today.
    const Json first =
        body_of(start({{"patientId", m_patient["id"]}, {"departmentId", "dept-ent"}}));
    // The same patient again, now with a doctor: neither starts a new count, so this visit gets
    // token 2.
    const Json second = body_of(start({{"patientId", m_patient["id"]},
                                       {"departmentId", "dept-ent"},
                                       {"doctorId", "user-doctor"}}));
    // Another department counts on its own, so this token is 1 although two were already given in
    // ENT.
    const Json other =
        body_of(start({{"patientId", m_patient["id"]}, {"departmentId", "dept-dermatology"}}));
    EXPECT_EQ(first["tokenNumber"], 1);
    EXPECT_EQ(second["tokenNumber"], 2);
    EXPECT_EQ(other["tokenNumber"], 1);
    EXPECT_EQ(first["data"]["visit_status"], "WAITING");
    EXPECT_EQ(first["data"]["token_status"], "WAITING");
    // A visit started without a doctor reads back as null, not as an empty string.
    EXPECT_TRUE(first["data"]["doctor_id"].is_null());
    EXPECT_EQ(second["data"]["doctor_id"], "user-doctor");
    EXPECT_EQ(second["data"]["mrn"], m_patient["mrn"]);
}

// Eight starts run at once in one department. Sorted, their tokens must be exactly 1 to 8, so a
// repeated number fails and so does a gap.
TEST_F(OpdVisitsTest, ConcurrentStartsGetDistinctTokens) {
    std::vector<std::future<int>> starts;
    for (int i = 0; i < 8; ++i) {
        // The async policy gives each request its own thread; a deferred one would run only at
        // get(), one after another, and nothing would overlap.
        starts.push_back(std::async(std::launch::async, [&] {
            return body_of(start(
                {{"patientId", m_patient["id"]}, {"departmentId", "dept-ent"}}))["tokenNumber"]
                .get<int>();
        }));
    }
    std::vector<int> numbers;
    // get() waits for its request and rethrows what the request threw, such as a response without
    // an integer token number.
    for (auto& s : starts) {
        numbers.push_back(s.get());
    }
    // The order in which the requests are served is not fixed, so only the set of numbers can be
    // compared.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(OpdVisitsTest, RefusesWhatCannotStartAVisit) {
    // Cardiology exists but is switched off here, so one case below covers an inactive department
    // as distinct from an unknown one.
    m_server->database().connection().run(
        "UPDATE departments SET is_active = 0 WHERE id = 'dept-cardiology'");
    // Each body breaks one rule: a missing id, an unknown id, an inactive department, a doctorId
    // that names a nurse or is a number, or a malformed patient id. An unknown id in the body
    // answers 400, whereas one in the path answers 404.
    const Json cases[] = {
        {{"departmentId", "dept-ent"}},
        {{"patientId", m_patient["id"]}},
        {{"patientId", "no-such-patient"}, {"departmentId", "dept-ent"}},
        {{"patientId", m_patient["id"]}, {"departmentId", "no-such-department"}},
        {{"patientId", m_patient["id"]}, {"departmentId", "dept-cardiology"}},
        {{"patientId", m_patient["id"]}, {"departmentId", "dept-ent"}, {"doctorId", "user-nurse"}},
        {{"patientId", m_patient["id"]}, {"departmentId", "dept-ent"}, {"doctorId", 7}},
        {{"patientId", "../../etc"}, {"departmentId", "dept-ent"}},
    };
    for (const auto& body : cases) {
        const auto res = start(body);
        // Stops the test when no response came, since the next lines dereference the result.
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << body.dump();
        EXPECT_TRUE(body_of(res)["error"].is_string()) << body.dump();
    }
    // The patient still has no visit, so a refused start leaves nothing behind.
    EXPECT_EQ(body_of(get("/opd/visits?patient_id=" + m_patient["id"].get<std::string>(),
                          m_token))["data"]
                  .size(),
              0u);
    // An empty doctor is the same as none.
    EXPECT_EQ(
        start({{"patientId", m_patient["id"]}, {"departmentId", "dept-ent"}, {"doctorId", ""}})
            ->status,
        201);
}

TEST_F(OpdVisitsTest, ListAndSingleVisit) {
    const Json created =
        body_of(start({{"patientId", m_patient["id"]}, {"departmentId", "dept-ent"}}));
    const std::string id = created["visitId"];

    const Json list = body_of(get("/opd/visits", m_token));
    ASSERT_TRUE(list["data"].is_array());
    // The list runs newest first, so the visit just created is at index 0 ahead of the demo
    // visits.
    const Json newest = list["data"][0];
    EXPECT_EQ(newest["id"], id);
    EXPECT_EQ(newest["visit_id"], id);
    for (const char* field :
         {"first_name", "last_name", "mrn", "created_at", "token_number", "visit_status"}) {
        EXPECT_TRUE(newest.contains(field)) << field;
    }
    // This test adds one visit; the rest of the total comes from the demo data.
    EXPECT_GT(list["pagination"]["total"].get<int>(), 20);

    const Json mine =
        body_of(get("/opd/visits?patient_id=" + m_patient["id"].get<std::string>(), m_token));
    EXPECT_EQ(mine["data"].size(), 1u);
    // ENT has no demo visits, so the two filters together leave just the visit made here.
    const Json waiting = body_of(get("/opd/visits?status=WAITING&department_id=dept-ent", m_token));
    EXPECT_EQ(waiting["data"].size(), 1u);
    // An unknown status is refused instead of being ignored or matching nothing.
    EXPECT_EQ(get("/opd/visits?status=DONE", m_token)->status, 400);
    // `today` is the facility's day: the visit just started is in it, whatever the clock zone.
    const Json today = body_of(get("/opd/visits?date=today&department_id=dept-ent", m_token));
    ASSERT_EQ(today["data"].size(), 1u);
    EXPECT_EQ(today["data"][0]["id"], id);
    EXPECT_EQ(get("/opd/visits?date=yesterday", m_token)->status, 400);
    // A full page of 2 after skipping 1 needs at least three visits, which the demo data provides.
    EXPECT_EQ(body_of(get("/opd/visits?limit=2&offset=1", m_token))["data"].size(), 2u);

    // A single visit is returned under "visit", while the list uses "data".
    const auto single = get("/opd/visits/" + id, m_token);
    ASSERT_EQ(single->status, 200);
    EXPECT_EQ(body_of(single)["visit"]["patient_id"], m_patient["id"]);
    EXPECT_EQ(get("/opd/visits/no-such-visit", m_token)->status, 404);
}

}  // namespace
}  // namespace velkor::testing
