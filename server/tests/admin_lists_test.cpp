// Department and staff lists that the visit dialog and queue read.
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

class AdminListsTest : public ApiTest {};

// Asks once with the facility named and once without, and expects the same facility's departments
// both times, so the parameter may be left out.
TEST_F(AdminListsTest, DepartmentsOfTheUsersFacility) {
    const std::string token = token_for();
    for (const std::string path :
         {"/api/v1/departments?facility_id=velkor-demo", "/api/v1/departments"}) {
        const Json body = body_of(get(path, token));
        ASSERT_TRUE(body["data"].is_array()) << path;
        EXPECT_GE(body["data"].size(), 5u);
        bool general_medicine = false;
        for (const auto& d : body["data"]) {
            EXPECT_TRUE(d["id"].is_string());
            EXPECT_EQ(d["facility_id"], kFacility);
            // Collects the match over the whole list, so the position of the department does not
            // matter.
            general_medicine |= d["name"] == "General Medicine";
        }
        EXPECT_TRUE(general_medicine) << path;
    }
}

TEST_F(AdminListsTest, DoctorsWithTheirFees) {
    const Json body =
        body_of(get("/api/v1/staff-users?facility_id=velkor-demo&role=DOCTOR", token_for()));
    ASSERT_TRUE(body["data"].is_array());
    ASSERT_GE(body["data"].size(), 3u);
    for (const auto& doctor : body["data"]) {
        EXPECT_EQ(doctor["role"], "DOCTOR");
        EXPECT_TRUE(doctor["name"].is_string());
        EXPECT_TRUE(doctor["opd_fee"].is_number()) << doctor.dump();
        EXPECT_FALSE(doctor.contains("password_hash"));
    }
    // An unknown id gives a null value. Its opd_fee is null as well, and get<double>() then
    // throws, which fails the test.
    const auto by_id = [&](const std::string& id) {
        for (const auto& d : body["data"]) {
            if (d["id"] == id) {
                return d;
            }
        }
        return Json();
    };
    EXPECT_DOUBLE_EQ(by_id("user-doctor")["opd_fee"].get<double>(), 500.0);
}

TEST_F(AdminListsTest, FiltersAndScope) {
    const std::string token = token_for();
    const Json all = body_of(get("/api/v1/staff-users", token));
    // An exact count of the seeded staff: adding or removing a demo account means changing this
    // number.
    EXPECT_EQ(all["data"].size(), 9u);
    // A role or flag value that is not recognised is a bad request, while naming a different
    // facility is forbidden.
    EXPECT_EQ(get("/api/v1/staff-users?role=SURGEON", token)->status, 400);
    EXPECT_EQ(get("/api/v1/staff-users?facility_id=other&role=DOCTOR", token)->status, 403);
    EXPECT_EQ(get("/api/v1/departments?is_active=maybe", token)->status, 400);
    // Changes the row directly in the server's database, so the next request must see the new
    // state without a restart.
    m_server->database().connection().run(
        "UPDATE departments SET is_active = 0 WHERE id = 'dept-ent'");
    const Json active = body_of(get("/api/v1/departments?is_active=true", token));
    for (const auto& d : active["data"]) {
        EXPECT_NE(d["id"], "dept-ent");
    }
}

}  // namespace
}  // namespace velkor::testing
