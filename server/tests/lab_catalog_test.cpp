// The test catalogue and its payer prices.
#include "support/lab_fixture.hpp"

namespace velkor::testing {
namespace {

// Sends catalogue requests as different roles and compares the status, the reply and the audit log
// they leave. A test is created through make_test or a posted test_form, and its id then builds
// the paths for edits and payer prices. Three of the cases read the audit log after their
// refusals, so a refused request that still recorded a change fails them. The facility case edits
// the database directly to move a test out of the administrator's reach.
class LabCatalogTest : public LabFixture {};

TEST_F(LabCatalogTest, AdministratorsAddTestsThatEveryRoleReads) {
    const auto created = post("/zodoza/catalog", test_form("GLU", 70, 110.5), m_admin);
    ASSERT_EQ(created->status, 201) << created->body;
    const std::string id = body_of(created)["data"]["id"];
    for (const auto& token : {m_doctor, m_nurse, m_reception, m_lab}) {
        const Json list = body_of(get("/zodoza/catalog", token))["data"];
        // Searched by id because the new test shares the list with the demo catalogue, so neither
        // its position nor the list size identifies it.
        const auto found =
            std::find_if(list.begin(), list.end(), [&](const Json& t) { return t["id"] == id; });
        ASSERT_NE(found, list.end());
        EXPECT_EQ((*found)["test_code"], "GLU");
        EXPECT_EQ((*found)["reference_range_min"], 70);
        EXPECT_EQ((*found)["reference_range_max"], 110.5);
        EXPECT_EQ((*found)["reference_range_text"], "");
        // No price is passed to test_form above, so 250 is the helper's own default.
        EXPECT_EQ((*found)["price"], 250);
    }
    // The demo catalogue is there as well.
    EXPECT_GE(body_of(get("/zodoza/catalog", m_lab))["data"].size(), 60u);
}

TEST_F(LabCatalogTest, RefusesWhatACatalogueCannotHold) {
    // Stored first so that the last case, "tsh2", collides with it: codes are compared without
    // regard to case.
    make_test("TSH2", 0.4, 4);
    struct Case {
        const char* name;
        // Merged over a valid form, so a case carries one fault. An empty {} is a null Json and
        // leaves the form valid, which means the role alone causes the 403.
        Json change;
        std::string token;
        int status;
    };
    const Case cases[] = {
        {"lab technician", {}, m_lab, 403},
        {"doctor", {}, m_doctor, 403},
        {"min above max", {{"referenceRangeMin", 5}, {"referenceRangeMax", 1}}, m_admin, 400},
        {"negative price", {{"price", -1}}, m_admin, 400},
        {"price as text", {{"price", "abc"}}, m_admin, 400},
        {"blank code", {{"testCode", "  "}}, m_admin, 400},
        {"unknown department", {{"department", "Radiology"}}, m_admin, 400},
        {"unknown sample", {{"sampleType", "Saliva"}}, m_admin, 400},
        {"text and bounds", {{"referenceRangeText", "Negative"}}, m_admin, 400},
        {"bound as text", {{"referenceRangeMin", "1"}}, m_admin, 400},
        {"duplicate code, other case", {{"testCode", "tsh2"}}, m_admin, 409},
    };
    for (const auto& c : cases) {
        Json form = test_form("NEW1", 1, 2);
        // update() throws on a null argument, hence the check for the role cases.
        if (c.change.is_object()) form.update(c.change);
        const auto res = post("/zodoza/catalog", form, c.token);
        EXPECT_EQ(res->status, c.status) << c.name << ": " << res->body;
        EXPECT_TRUE(body_of(res).contains("error")) << c.name;
    }
    // Goes through the raw client because "{" does not parse and could not be built as a Json
    // value.
    EXPECT_EQ(client().Post("/zodoza/catalog", bearer(m_admin), "{", "application/json")->status,
              400);
    // The one entry comes from make_test at the top; the refused posts added none.
    EXPECT_EQ(audit_actions("lab.test.create").size(), 1u);
}

TEST_F(LabCatalogTest, EditsKeepCodesUniqueAndAreAudited) {
    const std::string glu = make_test("GLU", 70, 110);
    make_test("UREA2", 15, 40);
    // Both bounds are cleared because a form with bounds and a reference text together is refused
    // with 400.
    Json form = test_form("GLU", nullptr, nullptr, "Negative");
    form["id"] = glu;
    // GLU keeps its own code here, so the uniqueness check must leave out the row being edited.
    const auto edited = put("/zodoza/catalog/" + glu, form, m_admin);
    ASSERT_EQ(edited->status, 200) << edited->body;
    EXPECT_TRUE(body_of(edited)["data"]["reference_range_min"].is_null());
    EXPECT_EQ(body_of(edited)["data"]["reference_range_text"], "Negative");

    form["testCode"] = "urea2";
    EXPECT_EQ(put("/zodoza/catalog/" + glu, form, m_admin)->status, 409);
    // The form still holds the duplicate code, yet the answer is 404: an unknown id wins over the
    // code conflict.
    EXPECT_EQ(put("/zodoza/catalog/no-such-test", form, m_admin)->status, 404);
    EXPECT_EQ(put("/zodoza/catalog/" + glu, form, m_lab)->status, 403);
    EXPECT_EQ(audit_actions("lab.test."),
              (Json{"lab.test.create", "lab.test.create", "lab.test.update"}));
}

TEST_F(LabCatalogTest, PayerPricesAreReplacedTogetherOrNotAtAll) {
    const std::string id = make_test("LIPID", nullptr, 200);
    EXPECT_EQ(body_of(get("/zodoza/catalog/" + id + "/prices", m_admin))["data"], Json::array());

    // A price may be a number or numeric text: "275.50" is read back as the number 275.5. Zero is
    // a valid price, unlike -5 below.
    const Json four = {{{"payer_type", "GENERAL"}, {"price", 250}},
                       {{"payer_type", "CORPORATE"}, {"price", "275.50"}},
                       {{"payer_type", "INSURANCE"}, {"price", 300}},
                       {{"payer_type", "GOVT_SCHEME"}, {"price", 0}}};
    ASSERT_EQ(put("/zodoza/catalog/" + id + "/prices", {{"prices", four}}, m_admin)->status, 200);
    const Json stored = body_of(get("/zodoza/catalog/" + id + "/prices", m_lab))["data"];
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[1], (Json{{"payer_type", "CORPORATE"}, {"price", 275.5}}));
    EXPECT_EQ(stored[3]["price"], 0);

    // One bad entry refuses the whole list: the stored prices stay as they were.
    for (const Json& bad : {Json{{{"payer_type", "GENERAL"}, {"price", 1}},
                                 {{"payer_type", "INSURANCE"}, {"price", -5}}},
                            Json{{{"payer_type", "CASH"}, {"price", 1}}},
                            Json{{{"payer_type", "GENERAL"}, {"price", 1}},
                                 {{"payer_type", "GENERAL"}, {"price", 2}}},
                            Json{{{"payer_type", "GENERAL"}}}}) {
        // The first list starts with a valid GENERAL price of 1. If entries were written one by
        // one, it would replace the stored 250 before -5 was refused, and the comparison after the
        // loop would fail.
        EXPECT_EQ(put("/zodoza/catalog/" + id + "/prices", {{"prices", bad}}, m_admin)->status, 400)
            << bad.dump();
    }
    EXPECT_EQ(body_of(get("/zodoza/catalog/" + id + "/prices", m_lab))["data"], stored);
    EXPECT_EQ(put("/zodoza/catalog/" + id + "/prices", {{"prices", four}}, m_lab)->status, 403);
    EXPECT_EQ(get("/zodoza/catalog/unknown/prices", m_admin)->status, 404);
    EXPECT_EQ(audit_actions("lab.test.prices").size(), 1u);
}

TEST_F(LabCatalogTest, AnotherFacilitysTestsStayInvisible) {
    const std::string id = make_test("CRP2", nullptr, 6);
    auto& db = m_server->database().connection();
    db.run(
        "INSERT INTO facilities (id, name, city, created_at) VALUES ('other', 'Other', 'Goa',"
        " '2026-01-01T00:00:00Z')");
    // The test is created normally and then moved, after the facility row it points to exists.
    db.run("UPDATE lab_tests SET facility_id = 'other' WHERE id = ?", {id});
    const Json list = body_of(get("/zodoza/catalog", m_admin))["data"];
    for (const auto& test : list) {
        EXPECT_NE(test["id"], id);
    }
    // The same 404 as for an id that does not exist, even for an administrator.
    EXPECT_EQ(get("/zodoza/catalog/" + id + "/prices", m_admin)->status, 404);
    Json form = test_form("CRP2", nullptr, 6);
    EXPECT_EQ(put("/zodoza/catalog/" + id, form, m_admin)->status, 404);
    // Codes are unique per facility: this one is free here.
    EXPECT_EQ(post("/zodoza/catalog", form, m_admin)->status, 201);
}

}  // namespace
}  // namespace velkor::testing
