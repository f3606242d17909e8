// Wards and beds: the filters admission and the theatre schedule use, and the occupancy rules.
#include "support/admin_calls.hpp"

namespace velkor::testing {
namespace {

// Fixture for the ward and bed endpoints. Each test gets a token for a role, sends JSON over the
// admin API and checks the status or the returned data. Only occupy() goes past the API and writes
// to the database itself.
class WardsTest : public AdminApiTest {
  protected:
    // Uses EXPECT because gtest's ASSERT macros need a void function, so after a refused create
    // the id is still read from the error body. Ward names are unique, so a second ward in the
    // same test needs its own name.
    std::string new_ward(const std::string& token, const std::string& name = "Ward X") {
        const auto res =
            post("/api/v1/wards", {{"name", name}, {"ward_type", "GENERAL"}, {"is_active", true}},
                 token);
        EXPECT_EQ(res->status, 201) << res->body;
        return body_of(res)["data"]["id"];
    }
    // A complete body that the API accepts as it stands. Tests change one field at a time, so a
    // refusal can be traced to that field.
    Json bed_body(const std::string& ward, const std::string& number) {
        return {{"ward_id", ward},         {"bed_number", number},  {"bed_type", "STANDARD"},
                {"daily_rent", "750.50"},  {"status", "AVAILABLE"}, {"is_active", true},
                {"facility_id", kFacility}};
    }
    // Admission's part, done directly: the bed holds a patient.
    void occupy(const std::string& bed_id) {
        // Written straight to the table because the API refuses OCCUPIED from a client: 400 on
        // create, 409 on an edit of a free bed.
        m_server->database().connection().run("UPDATE beds SET status = 'OCCUPIED' WHERE id = ?",
                                              {bed_id});
    }
};

TEST_F(WardsTest, MastersAndFiltersOtherScreensUse) {
    const std::string nurse = token_for("nurse@velkor.demo");
    const Json types = body_of(get("/api/v1/ward-type-master", nurse));
    // The quotes are part of the search, so a longer word that merely contains OT does not match.
    EXPECT_NE(types.dump().find("\"OT\""), std::string::npos);
    EXPECT_FALSE(body_of(get("/api/v1/bed-type-master", nurse))["data"].empty());

    const Json theatres = body_of(get("/api/v1/wards?facility_id=velkor-demo&ward_type=OT", nurse));
    // ASSERT, since the next line reads element 0 and must not run on an empty list.
    ASSERT_EQ(theatres["data"].size(), 1u);
    EXPECT_EQ(theatres["data"][0]["ward_type"], "OT");
    const Json general =
        body_of(get("/api/v1/beds?facility_id=velkor-demo&ward_id=ward-general-a&status=AVAILABLE"
                    "&is_active=true",
                    nurse));
    EXPECT_EQ(general["data"].size(), 11u);  // one of twelve is under maintenance
    EXPECT_EQ(general["data"][0]["bed_number"], "G-1");
    // Pins the order too: a plain text sort would put a G-10 ahead of G-2.
    EXPECT_EQ(general["data"][1]["bed_number"], "G-2");

    // Another facility is refused outright, not answered with an empty list. Bad filter values get
    // 400, since ignoring them would return a wider list than was asked for.
    EXPECT_EQ(get("/api/v1/wards?facility_id=other-hospital", nurse)->status, 403);
    EXPECT_EQ(get("/api/v1/beds?status=BROKEN", nurse)->status, 400);
    EXPECT_EQ(get("/api/v1/wards?is_active=yes", nurse)->status, 400);
}

TEST_F(WardsTest, WritesAreForAdministratorsAndAudited) {
    const std::string nurse = token_for("nurse@velkor.demo");
    EXPECT_EQ(post("/api/v1/wards", {{"name", "W"}, {"ward_type", "GENERAL"}}, nurse)->status, 403);
    EXPECT_EQ(post("/api/v1/beds", bed_body("ward-icu", "N-1"), nurse)->status, 403);

    const std::string token = admin();
    EXPECT_EQ(post("/api/v1/wards", {{"name", ""}, {"ward_type", "GENERAL"}}, token)->status, 400);
    EXPECT_EQ(post("/api/v1/wards", {{"name", "W"}, {"ward_type", "SPA"}}, token)->status, 400);
    const std::string ward = new_ward(token, "Ward प्रसूति");
    // Must be read straight after the create, because the next audited write becomes the newest
    // entry.
    EXPECT_EQ(newest_audit(token)["action"], "ward.create");
    const auto bed = post("/api/v1/beds", bed_body(ward, "X-1"), token);
    ASSERT_EQ(bed->status, 201) << bed->body;
    // The rent goes in as the string "750.50" and comes back as the number 750.5.
    EXPECT_EQ(body_of(bed)["data"]["daily_rent"], 750.5);
    EXPECT_EQ(newest_audit(token)["entity_id"], body_of(bed)["data"]["id"]);
    const Json listed = body_of(get("/api/v1/wards", token));
    for (const auto& w : listed["data"]) {
        if (w["id"] == ward) {
            EXPECT_EQ(w["total_beds"], 1);
        }
    }
}

TEST_F(WardsTest, TwoWardsCannotShareAName) {
    const std::string token = admin();
    const std::string ward = new_ward(token, "Ward Lotus");
    // Differs from the first ward only in case, so the clash shows that names are compared without
    // regard to case.
    const auto twin =
        post("/api/v1/wards", {{"name", "ward lotus"}, {"ward_type", "GENERAL"}}, token);
    EXPECT_EQ(twin->status, 409);
    EXPECT_NE(body_of(twin)["error"].get<std::string>().find("already exists"), std::string::npos);
    const std::string other = new_ward(token, "Ward Jasmine");
    // A rename meets the same rule as a create.
    EXPECT_EQ(
        patch("/api/v1/wards/" + other, {{"name", "Ward Lotus"}, {"ward_type", "GENERAL"}}, token)
            ->status,
        409);
    // Saving a ward under its own name is no clash.
    EXPECT_EQ(patch("/api/v1/wards/" + ward, {{"name", "Ward Lotus"}, {"ward_type", "ICU"}}, token)
                  ->status,
              200);
}

TEST_F(WardsTest, BedBodiesAreChecked) {
    const std::string token = admin();
    const std::string ward = new_ward(token);
    ASSERT_EQ(post("/api/v1/beds", bed_body(ward, "X-1"), token)->status, 201);
    struct Case {
        std::string field;
        Json value;
        int status;
    };
    // Each row replaces one field of a valid body and gives the status expected for it.
    const std::vector<Case> cases = {
        {"bed_number", "x-1", 409},  // unique within the ward, whatever the case
        {"bed_number", "", 400},
        {"bed_type", "WATERBED", 400},
        {"daily_rent", -5, 400},
        {"daily_rent", "12.345", 400},
        {"status", "OCCUPIED", 400},  // a new bed starts AVAILABLE
        {"ward_id", "ward-of-nowhere", 400},
    };
    for (const auto& c : cases) {
        // Built afresh for each row so no change carries over. X-2 is unused, so only the row that
        // sets x-1 meets the existing bed.
        Json body = bed_body(ward, "X-2");
        body[c.field] = c.value;
        EXPECT_EQ(post("/api/v1/beds", body, token)->status, c.status) << c.field << " " << c.value;
    }
    // The same number in another ward is another bed.
    EXPECT_EQ(post("/api/v1/beds", bed_body(new_ward(token, "Ward Y"), "X-1"), token)->status, 201);
}

TEST_F(WardsTest, AnOccupiedBedIsFreedOnlyByItsAdmission) {
    const std::string token = admin();
    const std::string ward = new_ward(token);
    const std::string bed =
        body_of(post("/api/v1/beds", bed_body(ward, "X-1"), token))["data"]["id"];
    Json edit = bed_body(ward, "X-1");
    edit["status"] = "OCCUPIED";
    EXPECT_EQ(patch("/api/v1/beds/" + bed, edit, token)->status, 409);  // by hand

    occupy(bed);
    // An edit of the rent that sends back the status it loaded keeps the bed occupied.
    edit["daily_rent"] = 900;
    // The same OCCUPIED that drew 409 above now passes, because it matches the stored status: the
    // rule is about the change, not the value. ASSERT, because the cases below start from this
    // accepted edit.
    ASSERT_EQ(patch("/api/v1/beds/" + bed, edit, token)->status, 200);
    // Each pair alters one field of the edit just accepted, so the 409 comes from that field.
    // Neither a new status nor deactivation may release the bed.
    for (const auto& [field, value] : std::vector<std::pair<std::string, Json>>{
             {"status", "AVAILABLE"}, {"status", "MAINTENANCE"}, {"is_active", false}}) {
        Json body = edit;
        body[field] = value;
        EXPECT_EQ(patch("/api/v1/beds/" + bed, body, token)->status, 409) << field << value;
    }
    // A ward cannot be deactivated while one of its beds is occupied.
    EXPECT_EQ(patch("/api/v1/wards/" + ward,
                    {{"name", "Ward X"}, {"ward_type", "GENERAL"}, {"is_active", false}}, token)
                  ->status,
              409);
    // Reads the ward's only bed back to show that the refused edits changed nothing: it is still
    // occupied, at the 900 from the one accepted edit.
    const Json beds = body_of(get("/api/v1/beds?ward_id=" + ward, token));
    EXPECT_EQ(beds["data"][0]["status"], "OCCUPIED");
    EXPECT_EQ(beds["data"][0]["daily_rent"], 900.0);
}

}  // namespace
}  // namespace velkor::testing
