// Facilities and department writes, and the registration settings they sit beside.
#include "support/admin_calls.hpp"

namespace velkor::testing {
namespace {

class FacilitySetupTest : public AdminApiTest {};

TEST_F(FacilitySetupTest, DepartmentsAreWrittenInTheAdministratorsFacility) {
    const std::string token = admin();
    EXPECT_EQ(post("/api/v1/departments", {{"name", "Radiology"}}, token_for()).value().status,
              403);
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
    EXPECT_EQ(patch("/api/v1/facilities/" + id, {{"name", ""}}, token)->status, 400);
    ASSERT_EQ(
        patch("/api/v1/facilities/" + id,
              {{"name", "Velkor Clinic Baner"}, {"type", "CLINIC"}, {"address", "Baner"}}, token)
            ->status,
        200);
    const Json list = body_of(get("/api/v1/facilities", token));
    EXPECT_EQ(list["data"].size(), 2u);
    EXPECT_EQ(newest_audit(token)["action"], "facility.update");
}

}  // namespace
}  // namespace velkor::testing
