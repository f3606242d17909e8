// Discharge of a stay: the summary draft, the administrative discharge that frees the bed, and
// the finalised summary document.
#include <cstdio>
#include <fstream>

#include "support/billing_fixture.hpp"

namespace velkor::testing {
namespace {

// Takes an admitted stay through discharge: saving a summary draft, discharging the patient, then
// finalising the summary into a PDF. The order is enforced, since finalising before the discharge
// is refused, and a finalised summary can no longer be saved or finalised again. SetUp creates the
// stay and marks its bed occupied, and the tests build their paths from that admission's id. The
// billing fixture supplies the admission, the other staff tokens and the account lookup used by
// the settlement test.
class DischargeTest : public BillingTest {
  protected:
    void SetUp() override {
        BillingTest::SetUp();
        m_doctor = token_for("doctor@velkor.demo");
        m_admission = admit(0);
        // The bed is set to occupied by hand so that finding it AVAILABLE after the discharge
        // shows a real change. It must follow admit(), because bed() looks the bed up through
        // m_admission.
        sql().run("UPDATE beds SET status = 'OCCUPIED' WHERE id = ?", {bed()});
    }
    std::string base() const { return "/zuruvav/discharge/" + m_admission; }
    // Dereferences the query result directly, so the admission row must exist.
    std::string bed() {
        return sql()
            .query_one("SELECT bed_id FROM admissions WHERE id = ?", {m_admission})
            ->at("bed_id");
    }
    // A complete body that the server accepts; tests save it as it is or change one field in a
    // copy. The blank procedures_performed shows that this field may be empty.
    static Json summary_body() {
        return {{"final_diagnosis", "Community-acquired pneumonia"},
                {"hospital_course", "Improved on IV antibiotics"},
                {"procedures_performed", ""},
                {"discharge_condition", "IMPROVED"},
                {"follow_up_date", "2026-12-30"},
                {"discharge_instructions", "Return if fever recurs"},
                {"diet_advice", "Soft diet"},
                {"activity_advice", "Rest for a week"},
                {"medications",
                 {{{"name", "Amoxicillin"},
                   {"dose", "500 mg"},
                   {"frequency", "1-0-1"},
                   {"duration", "5"}}}}};
    }
    std::string pdf_text(const std::string& pdf) {
        const auto file = m_data->path() / "summary.pdf";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before pdftotext opens it.
        std::ofstream(file, std::ios::binary) << pdf;
        const std::string command = "pdftotext -layout '" + file.string() + "' -";
        std::string text;
        // Reads the tool's standard output in chunks until fread returns 0. If the pipe cannot be
        // opened the text stays empty, and the caller's searches fail.
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[4096];
            while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
                text.append(buffer, n);
            }
            pclose(pipe);
        }
        return text;
    }
    std::string m_doctor, m_admission;
};

TEST_F(DischargeTest, SummaryIsADraftUntilFinalisedAndKeepsWhatWasSaved) {
    // Before the first save the summary can still be read, but it has no id; the id appears once a
    // draft is stored.
    const Json empty = body_of(get(base() + "/summary", m_doctor));
    EXPECT_FALSE(empty.contains("id"));

    ASSERT_EQ(put(base() + "/summary", summary_body(), m_doctor)->status, 200);
    Json changed = summary_body();
    changed["medications"] = Json::array();  // a medicine removed before finalisation
    ASSERT_EQ(put(base() + "/summary", changed, m_doctor)->status, 200);
    const Json stored = body_of(get(base() + "/summary", m_doctor));
    EXPECT_TRUE(stored.contains("id"));
    EXPECT_EQ(stored["status"], "DRAFT");
    EXPECT_EQ(stored["diet_advice"], "Soft diet");
    EXPECT_EQ(stored["discharge_condition"], "IMPROVED");
    // The first save held Amoxicillin, so an empty list shows that the second save replaced the
    // medicines and did not add to them.
    EXPECT_TRUE(stored["medications_at_discharge"].empty());
    EXPECT_FALSE(stored.contains("pdf_path"));
    EXPECT_EQ(get(base() + "/summary/pdf", m_doctor)->status, 404);
}

TEST_F(DischargeTest, BadSummariesAndOtherRolesAreRefused) {
    struct Case {
        const char* what;
        Json body;
    };
    const Json medication_without_name = {{"medications", {{{"dose", "5 mg"}}}}};
    // Each case has a single fault, and its label is printed on failure because the statuses are
    // all the same.
    for (const Case& c : {Case{"unknown condition", {{"discharge_condition", "CURED"}}},
                          Case{"bad follow-up date", {{"follow_up_date", "30/12/2026"}}},
                          Case{"medications not a list", {{"medications", "Paracetamol"}}},
                          Case{"medication without a name", medication_without_name},
                          Case{"not an object", Json::array()}}) {
        EXPECT_EQ(put(base() + "/summary", c.body, m_doctor)->status, 400) << c.what;
    }
    // This is the same body the doctor can save, so the refusal is about the nurse's role and not
    // the content.
    EXPECT_EQ(put(base() + "/summary", summary_body(), m_nurse)->status, 403);
    EXPECT_EQ(get(base() + "/summary", m_reception)->status, 403);
    EXPECT_EQ(post(base() + "/initiate", {{"discharge_type", "REGULAR"}}, m_nurse)->status, 403);
    EXPECT_EQ(get("/zuruvav/discharge/no-such-stay/summary", m_doctor)->status, 404);
    EXPECT_EQ(post(base() + "/initiate", {{"discharge_type", "HOME"}}, m_doctor)->status, 400);
}

TEST_F(DischargeTest, DischargeFreesTheBedOnceAndTheFinalisedSummaryIsAFrozenPdf) {
    auto& db = sql();
    // The first name is Devanagari and the last name holds a tag and an entity, so the PDF must
    // shape the script and print markup characters literally to pass the text search below.
    db.run(
        "UPDATE patients SET first_name = ?, last_name = ? WHERE id ="
        " (SELECT patient_id FROM admissions WHERE id = ?)",
        {std::string("सुरेश"), std::string("Patil <b>&amp;"), m_admission});
    ASSERT_EQ(put(base() + "/summary", summary_body(), m_doctor)->status, 200);
    // The document records the discharge, so it waits for it.
    EXPECT_EQ(post(base() + "/summary/finalize", Json::object(), m_doctor)->status, 409);

    ASSERT_EQ(post(base() + "/initiate", {{"discharge_type", "REGULAR"}}, m_doctor)->status, 200);
    EXPECT_EQ(db.query_one("SELECT status FROM beds WHERE id = ?", {bed()})->at("status"),
              "AVAILABLE");
    const Json admission = body_of(get("/zuruvav/admissions/" + m_admission, m_admin));
    EXPECT_EQ(admission["status"], "DISCHARGED");
    // A second discharge gives 409, so the bed is not freed again, by which time it could belong
    // to another patient.
    EXPECT_EQ(post(base() + "/initiate", {{"discharge_type", "REGULAR"}}, m_admin)->status, 409);

    ASSERT_EQ(post(base() + "/summary/finalize", Json::object(), m_doctor)->status, 200);
    // Once finalised, both finalising again and saving a new draft are refused, which keeps the
    // stored summary in step with its PDF.
    EXPECT_EQ(post(base() + "/summary/finalize", Json::object(), m_doctor)->status, 409);
    EXPECT_EQ(put(base() + "/summary", summary_body(), m_doctor)->status, 409);
    const Json stored = body_of(get(base() + "/summary", m_doctor));
    EXPECT_EQ(stored["status"], "FINALIZED");
    EXPECT_EQ(stored["pdf_path"], base() + "/summary/pdf");

    const auto res = get(base() + "/summary/pdf", m_doctor);
    ASSERT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/pdf");
    // Searching from position 0 only makes this a prefix test: the body must start with the PDF
    // signature.
    ASSERT_EQ(res->body.rfind("%PDF-", 0), 0u);
    const std::string text = pdf_text(res->body);
    // "Regular / Routine" is the printed form of the REGULAR type sent to the discharge call; the
    // other strings come from the summary, the patient and the title.
    for (const char* expected :
         {"Discharge Summary", "सुरेश", "Patil <b>&amp;", "Community-acquired pneumonia",
          "Amoxicillin", "1-0-1", "Soft diet", "Regular / Routine", "Improved"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in:\n" << text;
    }
}

TEST_F(DischargeTest, SettlingWithAPaymentModeRecordsTheNetPayableOnce) {
    const auto res = post("/zuruvav/billing/" + m_admission + "/finalize",
                          {{"payment_mode", "UPI"}, {"reference_number", "UPI-1"}}, m_doctor);
    ASSERT_EQ(res->status, 200) << res->body;
    // The request sends no amount, so the payment must come from the invoice itself: amount_paid
    // equals net_payable and the balance falls to 0.00.
    const Json settled = account(m_admission)["invoice"];
    EXPECT_EQ(settled["status"], "SETTLED");
    EXPECT_EQ(settled["due_balance"], "0.00");
    EXPECT_EQ(settled["amount_paid"], settled["net_payable"]);
    // Settling again is refused, so the same balance cannot be paid twice.
    EXPECT_EQ(
        post("/zuruvav/billing/" + m_admission + "/finalize", {{"payment_mode", "UPI"}}, m_doctor)
            ->status,
        409);
}

}  // namespace
}  // namespace velkor::testing
