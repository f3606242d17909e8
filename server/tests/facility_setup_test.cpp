// Facilities and department writes, and the registration settings they sit beside.
#include "departments/department_repository.hpp"
#include "support/admin_calls.hpp"

namespace velkor::testing {
namespace {

// Drives the facility and department endpoints over HTTP, as an administrator and as a plain
// signed-in user, and checks both the status and what was stored. Where a response can't show the
// outcome, the tests read the server's own database connection or the newest audit entry. They
// also use that connection to plant rows and raw text before calling the API. Order matters in
// places: the health check is read before the rename so that an outdated copy in memory would be
// noticed.
class FacilitySetupTest : public AdminApiTest {};

TEST_F(FacilitySetupTest, DepartmentsAreWrittenInTheAdministratorsFacility) {
    const std::string token = admin();
    EXPECT_EQ(post("/api/v1/departments", {{"name", "Radiology"}}, token_for()).value().status,
              403);
    // An empty name is a bad request (400), while a well-formed body naming a different facility
    // is a question of permission (403).
    EXPECT_EQ(post("/api/v1/departments", {{"name", ""}}, token)->status, 400);
    EXPECT_EQ(
        post("/api/v1/departments", {{"name", "Radiology"}, {"facility_id", "elsewhere"}}, token)
            ->status,
        403);
    const auto created = post("/api/v1/departments",
                              {{"name", "Radiology"},
                               {"specialty", "Imaging"},
                               {"is_active", true},
                               {"facility_id", kFacility}},
                              token);
    ASSERT_EQ(created->status, 201) << created->body;
    const std::string id = body_of(created)["data"]["id"];
    EXPECT_EQ(newest_audit(token)["action"], "department.create");
    ASSERT_EQ(
        patch("/api/v1/departments/" + id,
              {{"name", "Radiology"}, {"is_active", false}, {"facility_id", kFacility}}, token)
            ->status,
        200);
    // The search covers the whole dumped answer, so the deactivated department may not appear in
    // it anywhere, in whatever field.
    const Json active = body_of(get("/api/v1/departments?is_active=true", token));
    EXPECT_EQ(active.dump().find(id), std::string::npos);
}

TEST_F(FacilitySetupTest, FacilitiesAreListedAndEditedByAdministrators) {
    const std::string token = admin();
    EXPECT_EQ(post("/api/v1/facilities", {{"name", "Branch"}}, token_for())->status, 403);
    const auto created =
        post("/api/v1/facilities", {{"name", "Velkor Clinic Baner"}, {"type", "CLINIC"}}, token);
    ASSERT_EQ(created->status, 201);
    const std::string id = body_of(created)["data"]["id"];
    const Json list = body_of(get("/api/v1/facilities", token));
    // Two means the facility that was there plus the clinic just created; the refused "Branch"
    // would have made three.
    EXPECT_EQ(list["data"].size(), 2u);
    // Every signed-in desk reads its facility's offset: its printed times are the facility's.
    const Json read_by_desk = body_of(get("/api/v1/facilities", token_for()));
    // The clinic was posted without an offset, so 330 (5 h 30 min) is also what a new facility
    // gets when none is given.
    for (const Json& facility : read_by_desk["data"]) {
        EXPECT_EQ(facility["utc_offset_minutes"], 330) << facility.dump();
    }
    EXPECT_EQ(newest_audit(token)["action"], "facility.create");
    EXPECT_EQ(patch(std::string("/api/v1/facilities/") + kFacility, {{"name", ""}}, token)->status,
              400);

    // The health check keeps the facility in memory; a renamed facility shows at once.
    EXPECT_EQ(body_of(client().Get("/health"))["facility"]["name"], "Velkor Demo Hospital");
    ASSERT_EQ(
        patch(std::string("/api/v1/facilities/") + kFacility,
              {{"name", "Velkor Hospital Pune"}, {"type", "HOSPITAL"}, {"address", "Pune"}}, token)
            ->status,
        200);
    // The patch carried an address and no city, yet the health answer has to report "Pune" as the
    // city.
    const Json health = body_of(client().Get("/health"));
    EXPECT_EQ(health["facility"]["name"], "Velkor Hospital Pune");
    EXPECT_EQ(health["facility"]["city"], "Pune");
}

// An administrator changes their own facility only (the one of the token), and the change shows
// in that facility's audit log, naming what changed.
TEST_F(FacilitySetupTest, AdministrativeWritesStayInTheAdministratorsFacility) {
    auto& db = m_server->database().connection();
    db.run(
        "INSERT INTO facilities (id, name, city, created_at)"
        " VALUES ('other-hospital', 'Other Hospital', 'Goa', '2026-01-01T00:00:00Z')");
    const std::string token = admin();
    // The body names the administrator's own facility, so when it is sent to the other hospital's
    // path only the path can be the ground for refusal.
    const Json rename = {{"name", "Renamed"}, {"type", "HOSPITAL"}, {"facility_id", kFacility}};
    struct Case {
        const char* what;
        httplib::Result result;
    };
    // The three requests are sent while this array is being built, before the first status is
    // checked. An httplib::Result can't be copied, which is why the loop below takes each case by
    // reference.
    Case refused[] = {
        {"rename another facility", patch("/api/v1/facilities/other-hospital", rename, token)},
        {"ward in another facility",
         post("/api/v1/wards",
              {{"name", "Far Ward"}, {"ward_type", "GENERAL"}, {"facility_id", "other-hospital"}},
              token)},
        {"bed in another facility", post("/api/v1/beds",
                                         {{"ward_id", "ward-icu"},
                                          {"bed_number", "Z-1"},
                                          {"bed_type", "STANDARD"},
                                          {"facility_id", "other-hospital"}},
                                         token)},
    };
    for (auto& c : refused) {
        ASSERT_TRUE(c.result) << c.what;
        EXPECT_EQ(c.result->status, 403) << c.what << ": " << c.result->body;
    }
    // A 403 doesn't prove that nothing was written, so the name and the absence of the ward are
    // read from the tables.
    EXPECT_EQ(db.query_one("SELECT name FROM facilities WHERE id = 'other-hospital'")->at("name"),
              "Other Hospital");
    EXPECT_FALSE(db.query_one("SELECT 1 AS found FROM wards WHERE name = 'Far Ward'"));

    // The same body that was refused for the other hospital succeeds here, which ties the earlier
    // refusal to the facility in the path.
    ASSERT_EQ(patch(std::string("/api/v1/facilities/") + kFacility, rename, token)->status, 200);
    const Json entry = newest_audit(token);
    EXPECT_EQ(entry["action"], "facility.update");
    EXPECT_EQ(entry["entity_id"], kFacility);
    EXPECT_EQ(entry["subject"], "Renamed");
}

// The list writes its rows straight into the answer; it must read byte for byte as the
// departments do through JSON objects, awkward text included.
TEST_F(FacilitySetupTest, DepartmentListIsWrittenAsTheRecordsAre) {
    const std::string token = admin();
    // The names cover multi-byte text, JSON's own escapes, control characters and a character of
    // four UTF-8 bytes. The last is created inactive, by comparing pointers into this array, so
    // the is_active=false list below has a row to show.
    const char* names[] = {"हृदय रोग विभाग", "Quote \" and \\ slash", "Tab\tNew\nline", "😀 Emoji"};
    for (const char* name : names) {
        ASSERT_EQ(
            post("/api/v1/departments", {{"name", name}, {"is_active", name != names[3]}}, token)
                ->status,
            201)
            << name;
    }
    auto& db = m_server->database().connection();
    // The specialty ends in a three-byte UTF-8 sequence cut after two bytes and in 0xFF, which is
    // not valid in UTF-8 at all. A strict JSON dump would throw on either.
    db.run("UPDATE departments SET specialty = ? WHERE name = ?",
           {std::string("cut \xE0\xA4 \xFF"), std::string(names[0])});
    // Control characters are refused by the API; text written around it may still hold them.
    db.run("UPDATE departments SET name = ? WHERE name = ?",
           {std::string("Tab\tNew\nline\x01\x7f"), std::string(names[2])});
    departments::DepartmentRepository records(db);
    // Each query suffix is paired with the filter that should select the same rows from the
    // repository; nullopt means no filter.
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {"", std::nullopt}, {"&is_active=true", true}, {"&is_active=false", false}};
    for (const auto& [query, active] : cases) {
        const auto res =
            get(std::string("/api/v1/departments?facility_id=") + kFacility + query, token);
        ASSERT_EQ(res->status, 200);
        // The expected text is compact, leaves non-ASCII characters unescaped and puts the
        // replacement character where bytes are invalid. Comparing whole bodies also fixes the
        // order of rows and keys, so a change to either writer must be matched in the other.
        EXPECT_EQ(res->body, Json({{"data", records.list(kFacility, active)}})
                                 .dump(-1, ' ', false, Json::error_handler_t::replace))
            << query;
    }
}

}  // namespace
}  // namespace velkor::testing
