// The facility's calendar day is kept in memory between changes to the facilities: it must follow
// a change at once and never leak from one database to another.
#include "shared/facility_day.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "db/database.hpp"
#include "db/migrations.hpp"
#include "facilities/facility_repository.hpp"
#include "shared/clock.hpp"
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

struct Store {
    explicit Store(int utc_offset_minutes) : db(dir.path() / "velkor.db") {
        db::migrate(db.connection());
        db.connection().run(
            "INSERT INTO facilities (id, name, utc_offset_minutes, created_at)"
            " VALUES ('f', 'Facility', ?, '2026-01-01T00:00:00Z')",
            {std::int64_t{utc_offset_minutes}});
    }
    std::string today() { return facility_today(db.connection(), "f"); }
    TempDir dir;
    db::Database db;
};

TEST(FacilityDayTest, FollowsItsOwnDatabaseAndEveryChange) {
    // UTC+14 and UTC-10 are a whole day apart at every hour.
    Store east(14 * 60);
    Store west(-10 * 60);
    const std::string east_day = east.today();
    const std::string west_day = west.today();
    EXPECT_NE(east_day, west_day);
    EXPECT_EQ(east.today(), east_day);  // read again from memory

    east.db.connection().run("UPDATE facilities SET utc_offset_minutes = ?",
                             {std::int64_t{-10 * 60}});
    EXPECT_EQ(east.today(), west_day);
    EXPECT_EQ(facility_today(east.db.connection(), "unknown").size(), 10U);
}

TEST(FacilityDayTest, ReadTransactionJoinsAnOpenTransaction) {
    Store store(330);
    auto& connection = store.db.connection();
    {
        const db::ReadTransaction reads(connection);
        EXPECT_EQ(sqlite3_get_autocommit(connection.handle()), 0);
    }
    EXPECT_NE(sqlite3_get_autocommit(connection.handle()), 0);

    db::Transaction tx(connection);
    connection.run("UPDATE facilities SET name = 'Renamed'");
    {
        const db::ReadTransaction reads(connection);
        EXPECT_EQ(connection.query_one("SELECT name FROM facilities")->at("name"), "Renamed");
    }
    tx.commit();  // still open after the reader went
    EXPECT_EQ(connection.query_one("SELECT name FROM facilities")->at("name"), "Renamed");
}

TEST(FacilityDayTest, DocumentsShowInstantsInTheFacilitysTime) {
    struct Case {
        const char* iso;
        int offset;
        const char* shown;
    };
    const Case cases[] = {
        {"2027-01-01T18:45:00.000Z", 330, "02 Jan 2027, 00:15"},   // New Year in Kolkata
        {"2027-01-01T18:45:00.000Z", -300, "01 Jan 2027, 13:45"},  // the same instant in New York
        {"2024-02-28T20:00:00Z", 330, "29 Feb 2024, 01:30"},
        {"2026-03-31T18:30:00.000Z", 330, "01 Apr 2026, 00:00"},  // the financial year's turn
        {"2026-09-05T23:30:00Z", 0, "05 Sep 2026, 23:30"},
        {"not an instant", 330, "not an instant"},
        {"2026-13-05T10:00:00Z", 330, "2026-13-05T10:00:00Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(clock::display_date_time(c.iso, c.offset), c.shown) << c.iso << " " << c.offset;
    }
    EXPECT_EQ(clock::display_date("1980-08-15"), "15 Aug 1980");
    EXPECT_EQ(clock::display_date("15-08-1980"), "15-08-1980");
}

}  // namespace
}  // namespace velkor::testing
