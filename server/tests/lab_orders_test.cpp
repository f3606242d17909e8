// Lab orders from the desk, the pending-accession list and accession.
#include "support/lab_fixture.hpp"

namespace velkor::testing {
namespace {

// Follows a lab order from the desk to the laboratory: placing it, listing it as pending, turning
// its tests into samples and reading it back per visit and per patient. SetUp prepares three
// tests, a patient and a visit that the cases share. An order leaves the pending list only when
// its last test has a sample, so pending_order shows how far accession has come. Refusals are
// checked by status, and for order placement also by an empty audit log.
class LabOrdersTest : public LabFixture {
  protected:
    void SetUp() override {
        // Must come first: the helpers below work against the fixture that the base class
        // prepares.
        LabFixture::SetUp();
        // The only test drawn as plasma. The other two take the helper's default, which the
        // accession cases show to be Serum, so an order with GLU and either of them needs two
        // samples.
        m_glu = make_test("GLU", 70, 110, "", "Plasma");
        m_tsh = make_test("TSHX", 0.4, 4);
        m_alb = make_test("ALBX", 3.5, 5);
        m_patient = new_patient();
        m_visit = new_visit(m_patient);
    }
    // Returns the order's row as the laboratory sees it, or a null Json when the order is not
    // pending. Callers use null as a result in its own right, so test it before reading a field.
    Json pending_order(const std::string& order) {
        const Json list = body_of(get("/zodoza/orders/pending-accession", m_lab))["data"];
        for (const auto& o : list) {
            if (o["order_id"] == order) return o;
        }
        return nullptr;
    }
    std::string m_glu, m_tsh, m_alb, m_patient, m_visit;
};

TEST_F(LabOrdersTest, DeskOrdersSkipTestsAlreadyOnOrderForTheVisit) {
    const Json first = place(m_patient, m_visit, {m_glu});
    EXPECT_TRUE(first["orderId"].is_string());
    EXPECT_EQ(first["skipped"], Json::array());

    const Json second = place(m_patient, m_visit, {m_glu, m_tsh, m_tsh});
    // Only the test from the earlier order is reported as skipped; the second m_tsh in the same
    // request is dropped silently. Json{m_glu} is a one-element array, not a string.
    EXPECT_EQ(second["skipped"], Json{m_glu});
    const Json ordered = pending_order(second["orderId"]);
    // Stops here on null, because reading a key from a const null Json throws.
    ASSERT_FALSE(ordered.is_null());
    EXPECT_EQ(ordered["tests"].size(), 1u);  // the repeated id is ordered once

    const auto again =
        post("/zodoza/orders",
             {{"patientId", m_patient}, {"visitId", m_visit}, {"testIds", {m_tsh}}}, m_doctor);
    // With nothing left to order the request still succeeds, but no order is made and orderId is
    // null.
    EXPECT_EQ(again->status, 200);
    EXPECT_TRUE(body_of(again)["orderId"].is_null());
    EXPECT_EQ(body_of(again)["skipped"], Json{m_tsh});

    Json on_visit = body_of(get("/zodoza/orders/visit/" + m_visit, m_doctor))["testIds"];
    // Both lists are sorted because the ids are generated and the reply's order is not part of the
    // check.
    std::sort(on_visit.begin(), on_visit.end());
    Json expected = {m_glu, m_tsh};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(on_visit, expected);
    // Two entries for three requests: the one that skipped everything is not audited.
    EXPECT_EQ(audit_actions("lab.order.").size(), 2u);
}

TEST_F(LabOrdersTest, RefusesOrdersItCannotPlace) {
    const std::string other_patient = new_patient("Ravi", "Shetty");
    const std::string cancelled = new_visit(m_patient);
    // Asserted, since the "cancelled visit" case below would otherwise test an open visit.
    ASSERT_EQ(client()
                  .Patch("/opd/visits/" + cancelled + "/status", bearer(m_reception),
                         R"({"status":"CANCELLED"})", "application/json")
                  ->status,
              200);
    struct Case {
        const char* name;
        // A complete body per case. Several leave out visitId, so those are refused for the fault
        // named and not for the visit. The two role cases are otherwise valid orders.
        Json body;
        std::string token;
        int status;
    };
    const Case cases[] = {
        {"nurse", {{"patientId", m_patient}, {"testIds", {m_glu}}}, m_nurse, 403},
        {"lab technician", {{"patientId", m_patient}, {"testIds", {m_glu}}}, m_lab, 403},
        {"no tests", {{"patientId", m_patient}, {"testIds", Json::array()}}, m_doctor, 400},
        {"tests not a list", {{"patientId", m_patient}, {"testIds", m_glu}}, m_doctor, 400},
        {"unknown test", {{"patientId", m_patient}, {"testIds", {"nope"}}}, m_doctor, 400},
        {"unknown patient", {{"patientId", "nope"}, {"testIds", {m_glu}}}, m_doctor, 400},
        {"another patient's visit",
         {{"patientId", other_patient}, {"visitId", m_visit}, {"testIds", {m_glu}}},
         m_doctor,
         400},
        {"cancelled visit",
         {{"patientId", m_patient}, {"visitId", cancelled}, {"testIds", {m_glu}}},
         m_doctor,
         409},
        {"bad priority",
         {{"patientId", m_patient}, {"testIds", {m_glu}}, {"priority", "NOW"}},
         m_doctor,
         400},
    };
    for (const auto& c : cases) {
        const auto res = post("/zodoza/orders", c.body, c.token);
        EXPECT_EQ(res->status, c.status) << c.name << ": " << res->body;
    }
    // An unknown id in the path gives 404, while unknown ids inside the order body give 400.
    EXPECT_EQ(get("/zodoza/orders/visit/nope", m_doctor)->status, 404);
    EXPECT_EQ(get("/zodoza/orders/pending-accession", m_doctor)->status, 403);
    EXPECT_TRUE(audit_actions("lab.order.").empty());
}

TEST_F(LabOrdersTest, AccessionMakesOneSamplePerOrderAndSampleType) {
    const std::string order = place(m_patient, m_visit, {m_glu, m_tsh, m_alb})["orderId"];
    const auto made =
        post("/zodoza/orders/" + order + "/accession", {{"sampleType", "Serum"}}, m_lab);
    ASSERT_EQ(made->status, 201) << made->body;
    const std::string barcode = body_of(made)["barcode"];
    // rfind with position 0 looks only at the start, so 0 means the barcode begins with LAB.
    EXPECT_EQ(barcode.rfind("LAB", 0), 0u);

    // The serum tests left the pending list; the plasma test keeps the order there.
    const Json pending = pending_order(order);
    ASSERT_EQ(pending["tests"].size(), 1u);
    EXPECT_EQ(pending["tests"][0]["sample_type"], "Plasma");

    // A repeat (double click, a second screen) gives the same tube, not a second one.
    const auto repeat =
        post("/zodoza/orders/" + order + "/accession", {{"sampleType", "Serum"}}, m_lab);
    EXPECT_EQ(repeat->status, 200);
    EXPECT_EQ(body_of(repeat)["barcode"], barcode);
    EXPECT_EQ(body_of(repeat)["repeat"], true);
    // Counted in the table because an equal barcode in the reply would not rule out a second row.
    // The plasma sample does not exist yet, so the count is 1.
    const auto samples = m_server->database().connection().query_one(
        "SELECT COUNT(*) AS n FROM lab_samples WHERE order_id = ?", {order});
    EXPECT_EQ(samples->at("n"), 1);

    const Json sample = worklist_sample(body_of(made)["sampleId"]);
    ASSERT_FALSE(sample.is_null());
    EXPECT_EQ(sample["tests"].size(), 2u);

    const std::string plasma = accession(order, "Plasma")["barcode"];
    // Both are strings and compare character by character, so a later number sorts higher only
    // while the numbers have the same width.
    EXPECT_GT(plasma, barcode);  // the facility's counter moves on
    EXPECT_TRUE(pending_order(order).is_null());
    // One entry for serum and one for plasma; the repeated request added none.
    EXPECT_EQ(audit_actions("lab.sample.accession").size(), 2u);
}

TEST_F(LabOrdersTest, AccessionRefusals) {
    // The order holds a serum test only, so asking for Urine finds nothing to accession and gets
    // the same 400 as the unknown type Saliva.
    const std::string order = place(m_patient, m_visit, {m_tsh})["orderId"];
    struct Case {
        const char* name;
        std::string path;
        Json body;
        std::string token;
        int status;
    };
    const Case cases[] = {
        {"doctor", order, {{"sampleType", "Serum"}}, m_doctor, 403},
        {"unknown order", "no-such-order", {{"sampleType", "Serum"}}, m_lab, 404},
        {"unknown sample type", order, {{"sampleType", "Saliva"}}, m_lab, 400},
        {"no sample type", order, Json::object(), m_lab, 400},
        {"no tests of that type", order, {{"sampleType", "Urine"}}, m_lab, 400},
    };
    for (const auto& c : cases) {
        const auto res = post("/zodoza/orders/" + c.path + "/accession", c.body, c.token);
        EXPECT_EQ(res->status, c.status) << c.name << ": " << res->body;
    }
}

TEST_F(LabOrdersTest, PatientLinesFollowTheSample) {
    const std::string order = place(m_patient, m_visit, {m_tsh, m_glu})["orderId"];
    const std::string sample = accession(order)["sampleId"];
    // TSHX is the only test on this sample, so one result is enough for sign-off. GLU is plasma
    // and stays without a sample.
    ASSERT_EQ(result(sample, m_tsh, {{"resultNumeric", 2}})->status, 200);
    ASSERT_EQ(post("/zodoza/results/signoff/" + sample, Json::object(), m_lab)->status, 200);

    const Json lines = body_of(get("/zodoza/orders/patient/" + m_patient, m_nurse))["orders"];
    ASSERT_EQ(lines.size(), 2u);
    std::map<std::string, Json> by_name;
    // Keyed by name so that the checks do not depend on line order; this needs the two names to
    // differ.
    for (const auto& line : lines) by_name[line["panel_name"]] = line;
    EXPECT_EQ(by_name["TSHX test"]["status"], "COMPLETED");
    EXPECT_EQ(by_name["TSHX test"]["sample_status"], "COMPLETED");
    EXPECT_EQ(by_name["TSHX test"]["sample_id"], sample);
    EXPECT_EQ(by_name["GLU test"]["status"], "ORDERED");
    // A line without a sample has an empty string here, not null.
    EXPECT_EQ(by_name["GLU test"]["sample_id"], "");
    EXPECT_EQ(get("/zodoza/orders/patient/nope", m_nurse)->status, 404);
    EXPECT_EQ(get("/zodoza/orders/patient/" + m_patient, m_reception)->status, 403);

    // Reception is refused the order lines above but still sees in the timeline that a lab order
    // exists.
    const Json timeline =
        body_of(get("/registration/patients/" + m_patient + "/timeline", m_reception))["data"];
    EXPECT_TRUE(std::any_of(timeline.begin(), timeline.end(),
                            [](const Json& e) { return e["type"] == "LAB_ORDER"; }));
}

}  // namespace
}  // namespace velkor::testing
