/*
 * Checks that secrets are masked in audit details, that patient registration and edits leave
 * entries, and that migrations fill a gap in the applied versions. The masking test calls the
 * function directly, and the entries test works through HTTP requests and then reads the log from
 * the server's database. The migration test needs no server and builds its own database in a
 * temporary directory.
 */
#include "audit/audit_log.hpp"

#include <gtest/gtest.h>

#include "db/migrations.hpp"
#include "support/test_server.hpp"

namespace velkor::testing {

namespace {

class AuditLogTest : public ApiTest {};

}  // namespace

// Only the value is replaced and the key stays. Both spellings are covered, newPassword and
// password_hash, inside nested objects and arrays.
TEST(AuditRedaction, SecretsAreRemovedAtAnyDepth) {
    const Json details = {{"name", "Asha"},
                          {"newPassword", "x"},
                          {"nested", {{"refreshToken", "y"}, {"role", "NURSE"}}},
                          {"list", Json::array({Json{{"password_hash", "z"}}})}};
    EXPECT_EQ(audit::redact(details),
              (Json{{"name", "Asha"},
                    {"newPassword", "[redacted]"},
                    {"nested", {{"refreshToken", "[redacted]"}, {"role", "NURSE"}}},
                    {"list", Json::array({Json{{"password_hash", "[redacted]"}}})}}));
}

TEST_F(AuditLogTest, RegistrationAndEditLeaveEntriesWithTheirUser) {
    const Json session = login();
    const auto created = post("/registration/patients",
                              {{"first_name", "Asha"},
                               {"last_name", "Verma"},
                               {"gender", "Female"},
                               {"dob", "1990-01-01"},
                               {"phone", "9876543210"}},
                              session["token"]);
    ASSERT_EQ(created->status, 201) << created->body;
    const std::string id = body_of(created)["data"]["id"];
    ASSERT_EQ(
        put("/registration/patients/" + id, {{"phone", "9876500000"}}, session["token"])->status,
        200);

    // Entries come newest first, so the edit is at index 0 and the earlier registration at index
    // 1.
    auto entries = audit::newest(m_server->database().connection(), kFacility, 10);
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0]["action"], "patient.update");
    // The entry names the changed field but holds neither the old nor the new phone number.
    EXPECT_EQ(entries[0]["details"], (Json{{"fields", {"phone"}}}));
    EXPECT_EQ(entries[1]["action"], "patient.register");
    EXPECT_EQ(entries[1]["entity_id"], id);
    EXPECT_EQ(entries[1]["user_id"], session["user"]["id"]);
}

TEST(Migrations, AVersionThatLandedLateIsStillApplied) {
    TempDir dir;
    db::Database database(dir.path() / "velkor.db");
    const auto& all = db::builtin_migrations();
    ASSERT_GE(all.size(), 3u);
    // A database that has every migration but the one before the last (it landed later).
    std::vector<db::Migration> with_gap(all.begin(), all.end());
    // With versions 1 to 5 this removes 4 and leaves 1, 2, 3 and 5, so the highest version is
    // already applied.
    with_gap.erase(with_gap.end() - 2);
    db::migrate(database.connection(), with_gap);
    EXPECT_EQ(db::migrate(database.connection()), all.back().version);
    const auto count =
        database.connection().query_one("SELECT COUNT(*) AS n FROM schema_migrations");
    // The returned version alone would not show that the gap was filled; the row count does.
    EXPECT_EQ(count->at("n").get<std::size_t>(), all.size());
}

}  // namespace velkor::testing
