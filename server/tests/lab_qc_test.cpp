// The QC log: validated runs, recorded by the signed-in user, never changed.
#include "support/lab_fixture.hpp"

namespace velkor::testing {
namespace {

// Posts control runs and reads the log back, checking what is stored, who is named as the runner
// and which requests are refused. Both cases start from the valid body that run() builds and
// change single fields of it.
class LabQcTest : public LabFixture {
  protected:
    // The actual value is padded on purpose: " 104 " must come back as "104". The status is FAIL
    // so that a later PASS can be told apart in the list.
    Json run(const std::string& test) {
        return {{"testId", test},         {"controlLevel", "L2"}, {"expectedValue", "100-110"},
                {"actualValue", " 104 "}, {"status", "FAIL"},     {"notes", ""}};
    }
};

TEST_F(LabQcTest, RunsAreListedNewestFirstWithWhoRanThem) {
    const std::string glu = make_test("GLU", 70, 110);
    Json first = run(glu);
    first["run_by_name"] = "Somebody Else";  // ignored: the runner is the signed-in user
    ASSERT_EQ(post("/zodoza/qc", first, m_lab)->status, 201);
    Json second = run(glu);
    second["status"] = "PASS";
    ASSERT_EQ(post("/zodoza/qc", second, m_admin)->status, 201);

    const Json runs = body_of(get("/zodoza/qc", m_lab))["data"];
    ASSERT_EQ(runs.size(), 2u);
    // The run posted last is at index 0.
    EXPECT_EQ(runs[0]["status"], "PASS");
    EXPECT_EQ(runs[0]["run_by_name"], "Anita Desai");
    EXPECT_EQ(runs[1]["run_by_name"], "Deepa Joshi");
    EXPECT_EQ(runs[1]["test_name"], "GLU test");
    EXPECT_EQ(runs[1]["actual_value"], "104");
    EXPECT_EQ(runs[1]["control_level"], "L2");
    EXPECT_EQ(audit_actions("lab.qc.").size(), 2u);

    // The log has no way to change a run.
    const std::string id = runs[0]["id"];
    // The id belongs to a stored run, so the 404 means there is nothing to call, not that the run
    // is unknown.
    EXPECT_EQ(put("/zodoza/qc/" + id, second, m_admin)->status, 404);
    EXPECT_EQ(client().Delete("/zodoza/qc/" + id, bearer(m_admin))->status, 404);
}

TEST_F(LabQcTest, RefusesRunsItCannotKeep) {
    const std::string glu = make_test("GLU", 70, 110);
    struct Case {
        const char* name;
        Json change;
        std::string token;
        int status;
    };
    const Case cases[] = {
        {"doctor", {}, m_doctor, 403},
        {"nurse", {}, m_nurse, 403},
        {"no test", {{"testId", ""}}, m_lab, 400},
        {"unknown test", {{"testId", "nope"}}, m_lab, 400},
        {"blank expected", {{"expectedValue", "   "}}, m_lab, 400},
        {"no actual", {{"actualValue", nullptr}}, m_lab, 400},
        {"level L4", {{"controlLevel", "L4"}}, m_lab, 400},
        {"status MAYBE", {{"status", "MAYBE"}}, m_lab, 400},
        {"value as number", {{"actualValue", 104}}, m_lab, 400},
    };
    for (const auto& c : cases) {
        Json body = run(glu);
        // Role cases have a null change, which update() would reject by throwing. A nullptr field
        // is merged as null and does not remove the key.
        if (c.change.is_object()) body.update(c.change);
        const auto res = post("/zodoza/qc", body, c.token);
        EXPECT_EQ(res->status, c.status) << c.name << ": " << res->body;
    }
    // The log starts empty, so one accepted run would show here.
    EXPECT_EQ(body_of(get("/zodoza/qc", m_lab))["data"].size(), 0u);
}

}  // namespace
}  // namespace velkor::testing
