// Result entry with the server's abnormal flag, sign-off and the report PDF.
#include <cstdio>
#include <fstream>

#include "support/lab_fixture.hpp"

namespace velkor::testing {
namespace {

// Enters results for one sample, checks the flag the server works out, signs the sample off and
// reads the printed report. SetUp orders four tests that differ only in their reference: both
// bounds, a minimum, a maximum or a text. The steps depend on each other: order, accession,
// results, sign-off, then PDF. Cases reuse m_sample, and entering a result again for the same test
// replaces the earlier one until sign-off closes the sample.
class LabResultsTest : public LabFixture {
  protected:
    void SetUp() override {
        LabFixture::SetUp();
        m_range = make_test("GLU", 70, 110);
        m_min_only = make_test("HDLX", 40, nullptr);
        m_max_only = make_test("CHOLX", nullptr, 200);
        m_text = make_test("HBSX", nullptr, nullptr, "Non-Reactive");
        m_patient = new_patient("Suresh", "Patil");
        // The four tests share the default sample type, so a single accession puts them all on
        // m_sample.
        const std::string order = place(m_patient, new_visit(m_patient),
                                        {m_range, m_min_only, m_max_only, m_text})["orderId"];
        m_sample = accession(order)["sampleId"];
    }
    std::string flag_of(const std::string& test, const Json& body) {
        const auto res = result(m_sample, test, body);
        // EXPECT and not ASSERT: ASSERT returns without a value, which a function returning a
        // string cannot do.
        EXPECT_EQ(res->status, 200) << res->body;
        return body_of(res)["abnormalFlag"];
    }
    // Fills the sample with mixed flags. 150 is above 70 to 110 (H), but within "at least 40" and
    // "at most 200"; "Reactive" differs from the expected "Non-Reactive" (A). It also overwrites a
    // result that was entered earlier.
    void complete_all() {
        for (const auto& test : {m_range, m_min_only, m_max_only}) {
            ASSERT_EQ(result(m_sample, test, {{"resultNumeric", 150}})->status, 200);
        }
        ASSERT_EQ(result(m_sample, m_text, {{"resultValue", "Reactive"}})->status, 200);
    }
    std::string m_range, m_min_only, m_max_only, m_text, m_patient, m_sample;
};

TEST_F(LabResultsTest, FlagsAtAndBeyondEveryBound) {
    struct Case {
        // Points at the fixture's id, which SetUp has filled by the time the table is built.
        std::string* test;
        Json body;
        const char* flag;
    };
    const Case cases[] = {
        {&m_range, {{"resultNumeric", 69.9}}, "L"},
        {&m_range, {{"resultNumeric", 70}}, ""},
        {&m_range, {{"resultNumeric", 110}}, ""},
        {&m_range, {{"resultNumeric", 110.01}}, "H"},
        {&m_range, {{"resultNumeric", 0}}, "L"},
        {&m_range, {{"resultValue", "haemolysed"}}, ""},  // a remark alone is not compared
        {&m_min_only, {{"resultNumeric", 39}}, "L"},
        {&m_min_only, {{"resultNumeric", 4000}}, ""},
        {&m_max_only, {{"resultNumeric", -3}}, ""},
        {&m_max_only, {{"resultNumeric", 201}}, "H"},
        {&m_text, {{"resultValue", " non-reactive "}}, ""},
        {&m_text, {{"resultValue", "Reactive"}}, "A"},
        {&m_text, {{"resultNumeric", 1.2}}, "A"},
    };
    for (const auto& c : cases) {
        // The bounds themselves are normal: 70 and 110 give no flag, 69.9 gives L and 110.01 gives
        // H. Zero counts as a real value and gives L. A missing bound is not compared, so -3
        // passes with a maximum only. Text is matched without case or outer spaces, and a number
        // entered against a text reference gives A.
        EXPECT_EQ(flag_of(*c.test, c.body), c.flag) << c.body.dump();
    }
    // The stored row is the last one entered, with its flag.
    const Json sample = worklist_sample(m_sample);
    for (const auto& test : sample["tests"]) {
        if (test["test_id"] == m_text) {
            EXPECT_EQ(test["status"], "COMPLETED");
            EXPECT_EQ(test["abnormal_flag"], "A");
            // The last entry for this test was the number 1.2, after "Reactive".
            EXPECT_EQ(test["result_numeric"], 1.2);
        }
    }
}

TEST_F(LabResultsTest, RefusesResultsItCannotKeep) {
    struct Case {
        const char* name;
        std::string sample;
        std::string test;
        Json body;
        std::string token;
        int status;
    };
    const Case cases[] = {
        {"no value", m_sample, m_range, Json::object(), m_lab, 400},
        {"blank text", m_sample, m_range, {{"resultValue", "  "}}, m_lab, 400},
        {"number as text", m_sample, m_range, {{"resultNumeric", "7"}}, m_lab, 400},
        {"doctor", m_sample, m_range, {{"resultNumeric", 7}}, m_doctor, 403},
        {"unknown sample", "nope", m_range, {{"resultNumeric", 7}}, m_lab, 404},
        {"test not on sample", m_sample, "nope", {{"resultNumeric", 7}}, m_lab, 404},
    };
    for (const auto& c : cases) {
        const auto res = post("/zodoza/results/" + c.sample + "/" + c.test, c.body, c.token);
        EXPECT_EQ(res->status, c.status) << c.name << ": " << res->body;
    }
    // No refused request may leave an entry, because that would record a result that was never
    // kept.
    EXPECT_TRUE(audit_actions("lab.result.").empty());
}

TEST_F(LabResultsTest, SignOffNeedsEveryResultAndHappensOnce) {
    ASSERT_EQ(result(m_sample, m_range, {{"resultNumeric", 95}})->status, 200);
    const auto early = post("/zodoza/results/signoff/" + m_sample, Json::object(), m_lab);
    EXPECT_EQ(early->status, 409);
    // One of the four tests has a result, so three remain.
    EXPECT_EQ(body_of(early)["error"], "3 of 4 results are still to be entered");
    // The report is refused until sign-off, even for a role that may read it.
    EXPECT_EQ(get("/zodoza/pdf/" + m_sample, m_doctor)->status, 409);

    complete_all();
    // Tried while the results are complete, so only the role can cause the refusal.
    EXPECT_EQ(post("/zodoza/results/signoff/" + m_sample, Json::object(), m_nurse)->status, 403);
    ASSERT_EQ(post("/zodoza/results/signoff/" + m_sample, Json::object(), m_lab)->status, 200);
    EXPECT_TRUE(worklist_sample(m_sample).is_null());

    EXPECT_EQ(post("/zodoza/results/signoff/" + m_sample, Json::object(), m_lab)->status, 409);
    // Results are closed after sign-off; a correct value from the right role is still refused.
    const auto late = result(m_sample, m_range, {{"resultNumeric", 1}});
    EXPECT_EQ(late->status, 409);
    EXPECT_EQ(post("/zodoza/results/signoff/nope", Json::object(), m_lab)->status, 404);
    EXPECT_EQ(get("/zodoza/pdf/nope", m_lab)->status, 404);
    EXPECT_EQ(audit_actions("lab.sample.signoff").size(), 1u);
    // One early result plus four from complete_all; the late one is not counted.
    EXPECT_EQ(audit_actions("lab.result.enter").size(), 5u);
}

TEST_F(LabResultsTest, ASampleWithoutTestsIsNotSignedOff) {
    // Set in the database to detach the tests. With no tests, no result is missing, yet sign-off
    // must still be refused.
    m_server->database().connection().run(
        "UPDATE lab_order_tests SET sample_id = NULL WHERE sample_id = ?", {m_sample});
    EXPECT_EQ(post("/zodoza/results/signoff/" + m_sample, Json::object(), m_lab)->status, 409);
}

TEST_F(LabResultsTest, TheReportIsAPdfWithPatientTestsAndFlags) {
    auto& db = m_server->database().connection();
    // The name mixes Devanagari with markup characters. The report must print "<b>&amp;" exactly
    // as stored, neither as bold nor decoded to "&".
    db.run("UPDATE patients SET first_name = ?, last_name = ? WHERE id = ?",
           {std::string("सुरेश"), std::string("Patil <b>&amp;"), m_patient});
    complete_all();
    ASSERT_EQ(post("/zodoza/results/signoff/" + m_sample, Json::object(), m_lab)->status, 200);

    const auto res = get("/zodoza/pdf/" + m_sample, m_doctor);
    ASSERT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/pdf");
    ASSERT_EQ(res->body.rfind("%PDF-", 0), 0u);

    const auto file = m_data->path() / "report.pdf";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // pdftotext opens it.
    std::ofstream(file, std::ios::binary) << res->body;
    const std::string command = "pdftotext -layout '" + file.string() + "' -";
    std::string text;
    // Needs pdftotext on the machine. If the command gives no output, text stays empty and the
    // searches below fail.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
        pclose(pipe);
    }
    for (const char* expected :
         {"Velkor Demo Hospital", "Patil <b>&amp;", "GLU test", "HBSX test", "Non-Reactive",
          "Reactive", "H (High)", "A (Abnormal)", "Signed off by Deepa Joshi", "सुरेश"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in:\n" << text;
    }
}

TEST_F(LabResultsTest, FiguresCountTheLaboratorysWork) {
    const auto figures = [&] { return body_of(get("/zodoza/dashboard/figures", m_lab))["data"]; };
    // Compared before and after, because the demo data may already count in these figures.
    const Json before = figures();
    complete_all();
    const Json after = figures();
    // The sample moves from one figure to the other once its last result is in, without a
    // sign-off.
    EXPECT_EQ(after["in_process"].get<int>(), before["in_process"].get<int>() - 1);
    EXPECT_EQ(after["awaiting_signoff"].get<int>(), before["awaiting_signoff"].get<int>() + 1);
    EXPECT_GE(after["samples_today"].get<int>(), 1);
    const Json recent = body_of(get("/zodoza/samples/recent", m_lab))["data"];
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent[0]["sample_id"], m_sample);
    EXPECT_EQ(get("/zodoza/dashboard/figures", m_reception)->status, 403);
}

}  // namespace
}  // namespace velkor::testing
