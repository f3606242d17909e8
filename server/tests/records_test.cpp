// A record's one declaration drives reading rows, the JSON answer and the answer written straight
// from the rows: the two answers must be the same bytes for every kind of member.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "db/database.hpp"
#include "db/record.hpp"
#include "shared/role.hpp"
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

// Checks that one list of fields is enough to build a SELECT list, fill a struct from a row and
// write JSON, either by way of structs or straight from the rows. Sample holds text, a flag,
// integers, a real number, money and a role, some of them nullable, and its fields() drives each
// of those steps. RecordsTest makes a matching table in a temporary database, and the tests that
// read rows insert their own first.
struct Sample {
    std::string id;
    std::optional<std::string> note;
    bool flag = false;
    std::int64_t count = 0;
    std::optional<std::int64_t> maybe_count;
    double share = 0;
    std::int64_t price_paise = 0;
    std::optional<std::int64_t> fee_paise;
    Role role = Role::Nurse;
    std::string hidden;

    static constexpr auto fields() {
        // An entry ties a column to a JSON key and a member. price_paise is listed twice, to be
        // answered as a number and as text, and the empty key of the last entry means the column
        // is read but left out of the JSON.
        return std::tuple{db::field("s.id", "id", &Sample::id),
                          db::field("s.note", "note", &Sample::note),
                          db::field("s.flag", "flag", &Sample::flag),
                          db::field("s.count", "count", &Sample::count),
                          db::field("s.maybe_count", "maybe_count", &Sample::maybe_count),
                          db::field("s.share", "share", &Sample::share),
                          db::money("s.price_paise", "price", &Sample::price_paise),
                          db::money("s.fee_paise", "fee", &Sample::fee_paise),
                          db::money_text("s.price_paise", "price_text", &Sample::price_paise),
                          db::field("s.role", "role", &Sample::role),
                          db::field("s.hidden", "", &Sample::hidden)};
    }
};

class RecordsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_db.connection().exec(
            "CREATE TABLE samples (id TEXT, note TEXT, flag INTEGER, count INTEGER,"
            " maybe_count INTEGER, share REAL, price_paise INTEGER, fee_paise INTEGER, role TEXT,"
            " hidden TEXT)");
    }
    // Values go in by position, in the order of CREATE TABLE. There are ten of them, while the
    // SELECT has eleven columns because price_paise is read twice.
    void insert(const db::Params& row) {
        m_db.connection().run("INSERT INTO samples VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", row);
    }
    // The alias s must stay, as the columns in fields() are written with that prefix.
    std::string select() { return "SELECT " + db::columns<Sample>() + " FROM samples s"; }

    // Must be declared before m_db: members are built in order and destroyed in reverse, so the
    // directory is there when the database opens and outlives it.
    TempDir m_dir;
    db::Database m_db{m_dir.path() / "records.db"};
};

TEST_F(RecordsTest, SelectListFollowsTheFields) {
    EXPECT_EQ(db::columns<Sample>(),
              "s.id, s.note, s.flag, s.count, s.maybe_count, s.share, s.price_paise, s.fee_paise,"
              " s.price_paise, s.role, s.hidden");
}

TEST_F(RecordsTest, ReadsEveryKindOfMember) {
    insert({"a", nullptr, std::int64_t{1}, std::int64_t{7}, nullptr, 0.25, std::int64_t{50050},
            std::int64_t{5}, "DOCTOR", "kept"});
    const auto sample = db::select_one<Sample>(m_db.connection(), select());
    // Stops the test when no row was read, as the lines below dereference the result.
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->id, "a");
    EXPECT_FALSE(sample->note);
    EXPECT_TRUE(sample->flag);
    EXPECT_EQ(sample->count, 7);
    EXPECT_FALSE(sample->maybe_count);
    EXPECT_DOUBLE_EQ(sample->share, 0.25);
    EXPECT_EQ(sample->price_paise, 50050);
    EXPECT_EQ(sample->fee_paise, 5);
    EXPECT_EQ(sample->role, Role::Doctor);
    EXPECT_EQ(sample->hidden, "kept");

    const nlohmann::json answer = *sample;
    // Paise are divided by 100 for the answer: 50050 becomes 500.5 and 5 becomes 0.05. The text
    // form below keeps two decimals, "500.50".
    EXPECT_EQ(answer.at("price"), 500.5);
    EXPECT_EQ(answer.at("fee"), 0.05);
    EXPECT_EQ(answer.at("price_text"), "500.50");
    EXPECT_EQ(answer.at("role"), "DOCTOR");
    // An empty optional still has its key, with null as the value; only a field without a key is
    // missing altogether.
    EXPECT_TRUE(answer.at("note").is_null());
    EXPECT_FALSE(answer.contains("hidden"));
}

TEST_F(RecordsTest, RowsWrittenStraightAreTheBytesOfTheRecords) {
    // Money of every shape (whole, one and two decimals, negative, none), text that must be
    // escaped, UTF-8 kept and invalid UTF-8 replaced, and NULL in every nullable member.
    insert({"plain", "Ward \"A\"\n\ttab", std::int64_t{0}, std::int64_t{-3}, std::int64_t{12}, 1.5,
            std::int64_t{50000}, nullptr, "ADMIN", "x"});
    insert({"रोगी", nullptr, std::int64_t{1}, std::int64_t{0}, nullptr, 0.1, std::int64_t{1250},
            std::int64_t{-5}, "LAB_TECH", "y"});
    // The bytes ff and fe never occur in valid UTF-8, and 01 and 1f are control characters that
    // JSON must escape. 1 << 40 is 1,099,511,627,776, too large for 32 bits, and 99999999 paise is
    // 999999.99.
    insert({std::string("bad\xff\xfe"), std::string("\x01\x1f", 2), std::int64_t{1},
            std::int64_t{1} << 40, std::int64_t{0}, 0.0, std::int64_t{0}, std::int64_t{99999999},
            "RECEPTIONIST", "z"});
    auto& connection = m_db.connection();
    // A fixed order, since both ways of reading run the query separately and are compared byte by
    // byte.
    const std::string sql = select() + " ORDER BY rowid";
    const nlohmann::json records = db::select<Sample>(connection, sql);
    ASSERT_EQ(records.size(), 3U);
    // The arguments ask for compact output, keep non-ASCII text as it is and replace invalid
    // UTF-8, where the default handler would throw. nlohmann::json sorts its keys, so the direct
    // writer has to put them out alphabetically too and not in the order of fields().
    EXPECT_EQ(db::select_json<Sample>(connection, sql),
              records.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    // No rows must still give a valid, empty array.
    EXPECT_EQ(db::select_json<Sample>(connection, sql + " LIMIT 0"), "[]");
}

}  // namespace
}  // namespace velkor::testing
