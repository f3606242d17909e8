// Data folder life: restarts keep data, --demo seeds once, old schemas upgrade in place.
#include <sys/stat.h>

#include "db/migrations.hpp"
#include "seed/demo_seed.hpp"
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

// Checks what a data folder holds after the server stops, starts again or meets an older schema,
// and how the server guards the files in it. Some tests call `restart` and go on through the
// fixture's `m_server`. The others drop that server first and run their own `DevServer`, or a bare
// `db::Database`, on a folder they choose. Results are read from outside, through HTTP statuses,
// file modes and captured output, and from inside, through SQL on the server's own connection.
class PersistenceTest : public ApiTest {};

TEST_F(PersistenceTest, RestartKeepsDataAndSessions) {
    const Json session = login();
    const auto created = post(
        "/registration/patients",
        {{"first_name", "Kept"}, {"last_name", "Across"}, {"gender", "Female"}}, session["token"]);
    ASSERT_EQ(created->status, 201);
    const std::string id = body_of(created)["data"]["id"];
    // Reads `m_server` at each call, so the same lambda counts in the restarted server's database
    // too.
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
    // No access token is sent, so this rests on the refresh token alone outliving the restart.
    EXPECT_EQ(post("/auth/refresh", {{"refreshToken", session["refreshToken"]}})->status, 200);
}

mode_t mode_of(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    // Drops the file type bits: a regular file of mode 0100600 comes back as 0600.
    return info.st_mode & 0777;
}

TEST_F(PersistenceTest, DataIsPrivateToItsOwnerWhateverTheUmask) {
    m_server.reset();
    // Under 022 a plain create gives files 0644 and folders 0755, so the 0700 and 0600 below must
    // come from the server itself. The umask belongs to the whole process, hence the restore
    // further down.
    const mode_t previous = umask(022);
    const auto folder = m_data->path() / "fresh";
    {
        DevServer server(test_options(folder));
        server.start();
        httplib::Client c("127.0.0.1", server.port());
        ASSERT_EQ(c.Get("/health")->status, 200);
        EXPECT_EQ(mode_of(folder), 0700u);
        // Checked while the server runs: SQLite removes the -wal and -shm files when the last
        // connection closes cleanly.
        for (const char* name : {"velkor.db", "velkor.db-wal", "velkor.db-shm", "signing.key"}) {
            EXPECT_EQ(mode_of(folder / name), 0600u) << name;
        }
        EXPECT_EQ(std::filesystem::file_size(folder / "signing.key"), 32u);
        EXPECT_FALSE(std::filesystem::exists(folder / "signing.key.tmp"));
        server.stop();
    }
    umask(previous);

    // Files left readable by an earlier version are made private again on start.
    chmod((folder / "velkor.db").c_str(), 0644);
    {
        DevServer server(test_options(folder));
        server.start();
        EXPECT_EQ(mode_of(folder / "velkor.db"), 0600u);
        server.stop();
    }
}

TEST_F(PersistenceTest, KeyReadableByOthersStopsStartUpWithTheFix) {
    m_server.reset();
    const auto key = m_data->path() / "signing.key";
    chmod(key.c_str(), 0644);
    DevServer server(test_options(m_data->path()));
    try {
        server.start();
        // Records a failure without throwing, so the catch below sees only what `start` throws.
        ADD_FAILURE() << "started with a readable key";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("chmod 600 " + key.string()), std::string::npos)
            << error.what();
    }
}

TEST_F(PersistenceTest, RequestLogEscapesControlCharactersAndLeavesOutQueries) {
    restart([](Options& o) { o.log_requests = true; });
    ::testing::internal::CaptureStdout();
    get("/health%0aGET%20/forged%20200", "");
    get("/realtime/echo?token=secret-token-text", "");
    // The server stops before the capture is read, so that the log is complete by then.
    m_server->stop();
    const std::string log = ::testing::internal::GetCapturedStdout();
    // `%0a` decodes to a newline, which must be logged as the four characters `\x0a`, keeping the
    // request on one line.
    EXPECT_NE(log.find("GET /health\\x0aGET /forged 200 404\n"), std::string::npos) << log;
    // A raw newline would begin a second line here that reads like a genuine entry.
    EXPECT_EQ(log.find("\nGET /forged"), std::string::npos) << log;
    // The status follows the path directly, which shows that `?token=...` was cut off.
    EXPECT_NE(log.find("GET /realtime/echo 401\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("secret-token-text"), std::string::npos) << log;
}

TEST_F(PersistenceTest, OlderSchemaUpgradesInPlace) {
    m_server.reset();
    TempDir old_dir;
    {
        // The block closes this database before the server opens the same file.
        db::Database database(old_dir.path() / "velkor.db");
        const auto& all = db::builtin_migrations();
        // With a single migration, `first_only` would be the full list and nothing would be left
        // to upgrade.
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
    // The block above ran one migration and seeded nothing itself, so a 200 also shows that the
    // demo accounts are there after the start.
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

TEST_F(PersistenceTest, AKeptDatabaseLosesNoStayWhenTheAdmissionsTableIsRebuilt) {
    m_server.reset();
    TempDir dir;
    db::Database database(dir.path() / "velkor.db");
    auto& c = database.connection();
    const auto& all = db::builtin_migrations();
    std::vector<db::Migration> before;
    // Every schema step but the rebuild, so that today's demo data (which later steps' columns
    // serve) is in place when the rebuild runs on a kept database.
    for (const auto& m : all) {
        if (m.version != 105) before.push_back(m);
    }
    db::migrate(c, before);
    ASSERT_TRUE(seed::seed_demo(database, kDemoPassword));
    // The SQL passed in must name its column `n`.
    const auto count = [&](const char* sql) { return c.query_one(sql)->at("n").get<int>(); };
    const int stays = count("SELECT count(*) AS n FROM admissions");
    const int accounts = count("SELECT count(*) AS n FROM ipd_accounts");
    const char* const indexes = "SELECT count(*) AS n FROM pragma_index_list('admissions')";
    // Dropping a table drops its indexes as well, so a rebuild has to create each of them again.
    const int indexed = count(indexes);
    ASSERT_GT(stays, 0);

    // Runs with the full list, where 105 is the one step not yet applied, although later ones
    // already are.
    db::migrate(c);
    EXPECT_EQ(count("SELECT count(*) AS n FROM admissions"), stays);
    // The join counts only accounts whose stay still exists under the same id, so a deleted
    // account or a changed stay id would lower the number.
    EXPECT_EQ(count("SELECT count(*) AS n FROM ipd_accounts a JOIN admissions s"
                    " ON s.id = a.admission_id"),
              accounts);
    EXPECT_TRUE(c.query("PRAGMA foreign_key_check").empty());
    // Enforcement is a setting of the connection. Left off after the rebuild, it would let the
    // 'nobody' update below through.
    EXPECT_EQ(count("SELECT foreign_keys AS n FROM pragma_foreign_keys"), 1);
    EXPECT_EQ(count(indexes), indexed);
    // The doctor may now be left out; the one-bed, one-stay rules still hold.
    EXPECT_EQ(c.run("UPDATE admissions SET attending_doctor_id = NULL WHERE rowid ="
                    " (SELECT min(rowid) FROM admissions)"),
              1);
    EXPECT_THROW(c.run("UPDATE admissions SET attending_doctor_id = 'nobody' WHERE rowid ="
                       " (SELECT min(rowid) FROM admissions)"),
                 db::DbError);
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
    // Adding another 500 on each start would make this 1000.
    restart([](Options& o) { o.seed_patients = 500; });
    EXPECT_EQ(count(), 500);
    // DISTINCT skips repeats and NULLs, so 500 means that every patient has an MRN of their own.
    const auto mrns = m_server->database().connection().query_one(
        "SELECT COUNT(DISTINCT mrn) AS n FROM patients");
    EXPECT_EQ(mrns->at("n").get<int>(), 500);
}

TEST_F(PersistenceTest, DemoPasswordIsASetting) {
    m_server.reset();
    // A new folder, because demo data is seeded only into a new database and the password has to
    // be set before that.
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
    // `rfind` with position 0 can match only at the start, so this is a prefix test: 0 if the hash
    // begins with `$argon2id$`, otherwise npos.
    EXPECT_EQ(hash->at("password_hash").get<std::string>().rfind("$argon2id$", 0), 0u);
    server.stop();
}

}  // namespace
}  // namespace velkor::testing
