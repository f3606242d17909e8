// Data folder life: restarts keep data, --demo seeds once, old schemas upgrade in place.
#include <sys/stat.h>

#include "db/migrations.hpp"
#include "seed/demo_seed.hpp"
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

class PersistenceTest : public ApiTest {};

TEST_F(PersistenceTest, RestartKeepsDataAndSessions) {
    const Json session = login();
    const auto created = post(
        "/registration/patients",
        {{"first_name", "Kept"}, {"last_name", "Across"}, {"gender", "Female"}}, session["token"]);
    ASSERT_EQ(created->status, 201);
    const std::string id = body_of(created)["data"]["id"];
    const auto count = [&] {
        return m_server->database()
            .connection()
            .query_one("SELECT COUNT(*) AS n FROM patients")
            ->at("n")
            .get<int>();
    };
    const int before = count();

    restart();  // --demo again: the database is not new, nothing is added
    EXPECT_EQ(count(), before);
    EXPECT_EQ(get("/registration/patients/" + id, session["token"])->status,
              200);  // same signing key
    EXPECT_EQ(post("/auth/refresh", {{"refreshToken", session["refreshToken"]}})->status, 200);
}

TEST_F(PersistenceTest, SigningKeyIsPrivateToItsOwner) {
    struct stat info {};
    ASSERT_EQ(stat((m_data->path() / "signing.key").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    EXPECT_EQ(info.st_size, 32);
}

TEST_F(PersistenceTest, OlderSchemaUpgradesInPlace) {
    m_server.reset();
    TempDir old_dir;
    {
        db::Database database(old_dir.path() / "velkor.db");
        const auto& all = db::builtin_migrations();
        ASSERT_GE(all.size(), 2u);
        const std::vector<db::Migration> first_only(all.begin(), all.begin() + 1);
        EXPECT_EQ(db::migrate(database.connection(), first_only), all.front().version);
    }
    Options options = test_options(old_dir.path());
    DevServer server(options);
    server.start();
    const auto version =
        server.database().connection().query_one("SELECT MAX(version) AS v FROM schema_migrations");
    EXPECT_EQ(version->at("v").get<int>(), db::builtin_migrations().back().version);
    httplib::Client c("127.0.0.1", server.port());
    EXPECT_EQ(c.Post("/auth/login",
                     Json{{"username", "reception@velkor.demo"},
                          {"password", kDemoPassword},
                          {"facilityId", kFacility}}
                         .dump(),
                     "application/json")
                  ->status,
              200);
    server.stop();
}

TEST_F(PersistenceTest, SeedPatientsFillsTheRegistryOnce) {
    restart([](Options& o) { o.seed_patients = 500; });
    const auto count = [&] {
        return m_server->database()
            .connection()
            .query_one("SELECT COUNT(*) AS n FROM patients")
            ->at("n")
            .get<int>();
    };
    EXPECT_EQ(count(), 500);
    restart([](Options& o) { o.seed_patients = 500; });
    EXPECT_EQ(count(), 500);
    const auto mrns = m_server->database().connection().query_one(
        "SELECT COUNT(DISTINCT mrn) AS n FROM patients");
    EXPECT_EQ(mrns->at("n").get<int>(), 500);
}

TEST_F(PersistenceTest, DemoPasswordIsASetting) {
    m_server.reset();
    TempDir other;
    Options options = test_options(other.path());
    options.demo_password = "Another#Secret1";
    DevServer server(options);
    server.start();
    httplib::Client c("127.0.0.1", server.port());
    const auto attempt = [&](const char* password) {
        return c
            .Post("/auth/login",
                  Json{{"username", "admin@velkor.demo"},
                       {"password", password},
                       {"facilityId", kFacility}}
                      .dump(),
                  "application/json")
            ->status;
    };
    EXPECT_EQ(attempt("Another#Secret1"), 200);
    EXPECT_EQ(attempt(kDemoPassword), 401);
    const auto hash = server.database().connection().query_one(
        "SELECT password_hash FROM staff_users WHERE username = 'admin@velkor.demo'");
    EXPECT_EQ(hash->at("password_hash").get<std::string>().rfind("$argon2id$", 0), 0u);
    server.stop();
}

}  // namespace
}  // namespace velkor::testing
