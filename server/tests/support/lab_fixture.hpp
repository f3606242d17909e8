/*
 * Drives the laboratory's HTTP endpoints in the order of a real test: catalogue entry, patient,
 * visit, order, accession, result. Each step posts under the role that performs it and hands back
 * the id or answer that the next step needs. The creating helpers for tests, patients and visits
 * also check for status 201, while the order, accession and result helpers leave the judgement to
 * the caller. Only the audit trail is read straight from the database.
 */
#pragma once

#include <string>
#include <vector>

#include "support/test_server.hpp"

namespace velkor::testing {

// A demo server with one account per role and helpers to walk a test from the catalogue to a
// signed report.
class LabFixture : public ApiTest {
  protected:
    void SetUp() override {
        ApiTest::SetUp();
        m_admin = token_for("admin@velkor.demo");
        m_doctor = token_for("doctor@velkor.demo");
        m_lab = token_for("lab@velkor.demo");
        m_reception = token_for("reception@velkor.demo");
        m_nurse = token_for("nurse@velkor.demo");
    }

    // A non-empty text switches the test to a text reference; otherwise it is numeric. Both limits
    // are sent either way, so pass null for a side that has none. For example, test_form("GLU",
    // 70, 110) describes a numeric "GLU test" with the range 70 to 110.
    Json test_form(const std::string& code, const Json& min, const Json& max,
                   const std::string& text = "", const std::string& sample_type = "Serum") {
        return {{"id", ""},
                {"testCode", code},
                {"testName", code + " test"},
                {"department", "Biochemistry"},
                {"sampleType", sample_type},
                {"refType", text.empty() ? "numeric" : "text"},
                {"referenceRangeMin", min},
                {"referenceRangeMax", max},
                {"referenceRangeText", text},
                {"unit", "mg/dL"},
                {"price", 250}};
    }

    std::string make_test(const std::string& code, const Json& min, const Json& max,
                          const std::string& text = "", const std::string& sample_type = "Serum") {
        const auto res =
            post("/zodoza/catalog", test_form(code, min, max, text, sample_type), m_admin);
        // A refusal is recorded with the server's answer but does not stop the test here; the
        // missing id below is then null, and turning it into a string throws.
        EXPECT_EQ(res->status, 201) << res->body;
        return body_of(res)["data"]["id"];
    }

    std::string new_patient(const std::string& first = "Meena",
                            const std::string& last = "Kulkarni") {
        // Sent by the receptionist. The new id sits under "data" here, whereas a new visit gives
        // its id at the top level.
        const auto res =
            post("/registration/patients",
                 {{"first_name", first}, {"last_name", last}, {"gender", "Female"}}, m_reception);
        EXPECT_EQ(res->status, 201) << res->body;
        return body_of(res)["data"]["id"];
    }

    // Needs the id of a registered patient; the visit is opened in a fixed department.
    std::string new_visit(const std::string& patient) {
        const auto res = post("/opd/visits", {{"patientId", patient}, {"departmentId", "dept-ent"}},
                              m_reception);
        EXPECT_EQ(res->status, 201) << res->body;
        return body_of(res)["visitId"];
    }

    // Returns the body without looking at the status, so a refused order yields the error answer
    // instead of an order.
    Json place(const std::string& patient, const std::string& visit,
               const std::vector<std::string>& tests) {
        return body_of(post("/zodoza/orders",
                            {{"patientId", patient}, {"visitId", visit}, {"testIds", tests}},
                            m_doctor));
    }

    // Accessions one sample type of an order; gives the answer (barcode, sampleId).
    Json accession(const std::string& order, const std::string& type = "Serum") {
        return body_of(
            post("/zodoza/orders/" + order + "/accession", {{"sampleType", type}}, m_lab));
    }

    // Null means the sample is not on the worklist. A failed request looks the same, since a
    // missing "data" is null and looping over null runs zero times.
    Json worklist_sample(const std::string& sample_id) {
        const Json list = body_of(get("/zodoza/results/worklist", m_lab))["data"];
        for (const auto& sample : list) {
            if (sample["sample_id"] == sample_id) return sample;
        }
        return nullptr;
    }

    // Gives the raw answer so that tests can check refusals as well as accepted results.
    httplib::Result result(const std::string& sample, const std::string& test, const Json& body) {
        return post("/zodoza/results/" + sample + "/" + test, body, m_lab);
    }

    // The prefix goes into a LIKE pattern, so an underscore in it matches any one character.
    // Entries written in the same instant share created_at, and rowid then keeps them in the order
    // of insertion.
    Json audit_actions(const std::string& prefix) {
        Json actions = Json::array();
        for (const auto& row : m_server->database().connection().query(
                 "SELECT action FROM audit_log WHERE action LIKE ? ORDER BY created_at, rowid",
                 {prefix + "%"})) {
            actions.push_back(row.at("action"));
        }
        return actions;
    }

    std::string m_admin, m_doctor, m_lab, m_reception, m_nurse;
};

}  // namespace velkor::testing
