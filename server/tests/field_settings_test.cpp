// The registration field settings as administrators save them.
#include "support/admin_calls.hpp"

namespace velkor::testing {
namespace {

// Saves edited copies of the registration field settings and checks who may save, which fields
// cannot be hidden and what the audit entry records. The current settings are read once, and each
// attempt changes one field's visibility in a fresh copy.
class FieldSettingsTest : public AdminApiTest {};

TEST_F(FieldSettingsTest, NamesStayVisibleAndASaveIsAudited) {
    const std::string token = admin();
    Json settings = body_of(get("/registration/field-config", token))["data"];
    ASSERT_TRUE(settings.is_array());
    // Returns a changed copy and leaves settings alone, so a refused attempt does not leak into
    // the next one. An unknown key would return the list unchanged.
    const auto with = [&](const std::string& key, bool visible) {
        Json copy = settings;
        for (auto& s : copy) {
            if (s["field_key"] == key) s["is_visible"] = visible;
        }
        return copy;
    };
    for (const std::string name : {"first_name", "last_name"}) {
        const auto refused = put("/registration/field-config", with(name, false), token);
        EXPECT_EQ(refused->status, 400) << name;
        EXPECT_TRUE(body_of(refused)["details"].contains(name));
    }
    EXPECT_EQ(put("/registration/field-config", with("email", false), token_for())->status, 403);

    ASSERT_EQ(put("/registration/field-config", with("email", false), token)->status, 200);
    const Json entry = newest_audit(token);
    EXPECT_EQ(entry["action"], "field_config.update");
    EXPECT_EQ(entry["user_id"], "user-admin");
    EXPECT_EQ(entry["details"]["hidden"], Json::array({"email"}));
}

}  // namespace
}  // namespace velkor::testing
