/*
 * Exercises the settings store against real files in a fresh temporary directory, first directly
 * and then through the registered bridge commands. Values set in memory reach the disk with save,
 * and a second store object or a plain read of the file confirms what was written. Bad file
 * contents and bad file names must raise errors without touching the disk.
 */
#include "settings_store.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "commands.hpp"
#include "settings_commands.hpp"

namespace velkor {
namespace {
namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so this has to be a writable array and not
        // a pointer to a literal.
        char tmpl[] = "/tmp/velkor-settings-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_root = tmpl;
        // Left uncreated here: the store has to make its own directory when it first writes.
        m_dir = m_root / "com.velkor.one";
    }
    void TearDown() override { fs::remove_all(m_root); }

    // A file that cannot be opened reads as an empty string.
    static std::string read(const fs::path& p) {
        std::ifstream in(p);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path m_root;
    fs::path m_dir;
};

TEST_F(SettingsStoreTest, RoundTripsValuesThroughTheFile) {
    {
        // The inner scope destroys this store before the file is reopened, so the second one can
        // take its values from the disk alone.
        SettingsStore store(m_dir);
        store.load("velkor-config.json");
        EXPECT_EQ(read(m_dir / "velkor-config.json"), "{}\n");  // load creates the file
        store.set("velkor-config.json", "serverUrl", "http://192.168.1.20:3700");
        store.set("velkor-config.json", "nested", {{"a", {1, 2}}, {"b", nullptr}});
        store.set("velkor-config.json", "gone", true);
        store.remove("velkor-config.json", "gone");
        store.save("velkor-config.json");
    }
    SettingsStore reopened(m_dir);
    EXPECT_EQ(reopened.get("velkor-config.json", "serverUrl"), "http://192.168.1.20:3700");
    EXPECT_EQ(reopened.get("velkor-config.json", "nested"), Json({{"a", {1, 2}}, {"b", nullptr}}));
    // A removed key and a key that was never set both read as null.
    EXPECT_EQ(reopened.get("velkor-config.json", "gone"), Json(nullptr));
    EXPECT_EQ(reopened.get("velkor-config.json", "missing"), Json(nullptr));
}

TEST_F(SettingsStoreTest, SaveReplacesTheFileAtomicallyAndLeavesNoTemporaries) {
    SettingsStore store(m_dir);
    store.set("s.json", "k", "one");
    store.save("s.json");
    struct stat before {};
    // The old file still exists while its replacement is being written, so the two cannot share an
    // inode number.
    ASSERT_EQ(::stat((m_dir / "s.json").c_str(), &before), 0);
    store.set("s.json", "k", "two");
    store.save("s.json");
    struct stat after {};
    ASSERT_EQ(::stat((m_dir / "s.json").c_str(), &after), 0);
    // A new file was renamed over the old one rather than the old one rewritten in place.
    EXPECT_NE(before.st_ino, after.st_ino);
    // One directory entry means that the settings file is there and no temporary file was left
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
    EXPECT_EQ(Json::parse(read(m_dir / "s.json")), Json({{"k", "two"}}));
}

TEST_F(SettingsStoreTest, ReportsACorruptFileAndLeavesItUntouched) {
    fs::create_directories(m_dir);
    // A truncated object, valid JSON that is not an object, and an empty file all count as
    // corrupt.
    for (const std::string bad : {"{\"serverUrl\": \"http://x", "[1,2]", ""}) {
        // The temporary stream closes at the end of this statement, so the text is on file before
        // the store reads it.
        std::ofstream(m_dir / "c.json") << bad;
        SettingsStore store(m_dir);
        EXPECT_THROW(store.load("c.json"), std::runtime_error) << bad;
        // Changing or saving must fail as well; otherwise a save could replace the unreadable file
        // with a nearly empty one.
        EXPECT_THROW(store.set("c.json", "k", 1), std::runtime_error);
        EXPECT_THROW(store.save("c.json"), std::runtime_error);
        EXPECT_EQ(read(m_dir / "c.json"), bad);
    }
}

TEST_F(SettingsStoreTest, RejectsFileNamesThatAreNotPlainNames) {
    SettingsStore store(m_dir);
    // The explicit length 3 keeps the zero byte inside the last name; a C string would end at "a".
    for (const std::string& bad :
         std::vector<std::string>{"", ".", "..", "../x.json", "a/b.json", "/etc/passwd", "x..json",
                                  std::string("a\0b", 3)}) {
        EXPECT_THROW(store.load(bad), std::runtime_error) << bad;
    }
    // This is where "../x.json" would have landed, one level above the store's directory.
    EXPECT_FALSE(fs::exists(m_root / "x.json"));
}

TEST_F(SettingsStoreTest, DefaultDirectoryHonoursXdgDataHome) {
    ::setenv("XDG_DATA_HOME", m_root.c_str(), 1);
    EXPECT_EQ(SettingsStore::defaultDirectory(), m_dir);
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/staff", 1);
    EXPECT_EQ(SettingsStore::defaultDirectory(),
              fs::path("/home/staff/.local/share/com.velkor.one"));
}

TEST_F(SettingsStoreTest, BridgeOperationsCheckArgumentsAndReportStoreErrors) {
    SettingsStore store(m_dir);
    CommandRegistry registry;
    registerSettingsCommands(registry, store);
    const auto call = [&](std::string_view op, const Json& args) {
        std::optional<CommandResult> result;
        registry.dispatch(op, args, [&](CommandResult r) { result = std::move(r); });
        // Throws when no reply has arrived by the time dispatch returns, so the helper suits
        // commands that answer at once.
        return result.value();
    };
    EXPECT_EQ(
        std::get<Json>(call("settings_set",
                            {{"file", "v.json"}, {"key", "serverUrl"}, {"value", "http://a"}})),
        Json(nullptr));
    EXPECT_EQ(std::get<Json>(call("settings_get", {{"file", "v.json"}, {"key", "serverUrl"}})),
              "http://a");
    EXPECT_EQ(
        std::get<CommandError>(call("settings_set", {{"file", "v.json"}, {"key", "k"}})).message,
        "settings_set: missing argument \"value\"");
    EXPECT_EQ(
        std::get<CommandError>(call("settings_get", {{"file", "v.json"}, {"key", 3}})).message,
        "settings_get: argument \"key\" must be a string");
    // The exception raised by the store must come back as a command error, prefixed with the
    // operation name, and not escape from dispatch.
    EXPECT_EQ(std::get<CommandError>(call("settings_load", {{"file", "../v.json"}})).message,
              "settings_load: invalid settings file name \"../v.json\"");
}

}  // namespace
}  // namespace velkor
