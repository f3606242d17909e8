// Computation time of the in-patient quality indicators at hospital scale: the demo database
// plus 800 admissions spread over the last six months (with round notes and theatre cases),
// then the endpoint's reads and formulas run one after another. No HTTP, no JSON.
//
//   velkor_bench_nabh_indicators [runs]
//
// Prints the stays read, then "runs  p50  p95" in milliseconds.
#include "quality/nabh_indicators.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "db/migrations.hpp"
#include "quality/quality_repository.hpp"
#include "seed/demo_seed.hpp"
#include "shared/clock.hpp"
#include "shared/ids.hpp"

using namespace velkor;

namespace {

constexpr int kAdmissions = 800;
constexpr const char* kFacility = "velkor-demo";
// The same 330 minutes are passed to local_date in main. Both must agree, or the queries and
// "today" would cut days at different hours.
constexpr const char* kOffset = "+330 minutes";

// Needs the demo data in place: patients and beds are picked with a remainder by list size, which
// would divide by zero on an empty list.
void add_history(db::Connection& connection) {
    const auto patients =
        connection.query("SELECT id FROM patients WHERE facility_id = ? ORDER BY mrn_number",
                         {std::string(kFacility)});
    // Theatre and day-care beds are left out, so the added stays all fall on in-patient wards. The
    // fixed order gives the same sequence of beds for the same data.
    const auto beds = connection.query(
        "SELECT b.id, b.ward_id FROM beds b JOIN wards w ON w.id = b.ward_id"
        " WHERE b.facility_id = ? AND w.ward_type NOT IN ('OT','DAYCARE') ORDER BY b.id",
        {std::string(kFacility)});
    const auto ot = connection.query_one(
        "SELECT id FROM wards WHERE facility_id = ? AND ward_type = 'OT' LIMIT 1",
        {std::string(kFacility)});
    const auto now = std::chrono::system_clock::now();
    // One transaction around all inserts spares SQLite a separate commit for each of the several
    // thousand rows.
    db::Transaction tx(connection);
    for (int i = 0; i < kAdmissions; ++i) {
        // Spread over 180 days back, stays of 1 to 9 days, all ended before now.
        const auto admitted = now - std::chrono::hours(24 * (190 - (i * 180) / kAdmissions)) +
                              std::chrono::minutes(37 * (i % 20));
        // Integer division puts the last admission (i = 799) at 190 - 179 = 11 days back, plus 37
        // * 19 = 703 minutes. Even the longest stay, 9 days and 90 minutes, would then end more
        // than a day before now.
        const auto discharged =
            admitted + std::chrono::hours(24 * (1 + i % 9)) + std::chrono::minutes(90);
        const std::string id = ids::new_id();
        // The remainder wraps around, so stays are dealt out evenly however few beds and patients
        // there are.
        const auto& bed = beds[static_cast<std::size_t>(i) % beds.size()];
        const std::string patient =
            patients[static_cast<std::size_t>(i) % patients.size()].at("id");
        // The id is generated above and not by the database because the notes and theatre cases
        // below refer to it. Every 40th stay ends in death, 20 of the 800.
        connection.run(
            "INSERT INTO admissions (id, facility_id, admission_number, patient_id, ward_id, "
            "bed_id,"
            " attending_doctor_id, admission_type, status, admitted_at, discharged_at,"
            " discharge_type, admitted_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?,"
            " 'user-doctor', 'ELECTIVE', 'DISCHARGED', ?, ?, ?, 'user-admin', ?, ?)",
            {id, std::string(kFacility), "BENCH-" + std::to_string(i), patient,
             bed.at("ward_id").get<std::string>(), bed.at("id").get<std::string>(),
             clock::iso_utc(admitted), clock::iso_utc(discharged),
             std::string(i % 40 == 0 ? "DEATH" : "REGULAR"), clock::iso_utc(admitted),
             clock::iso_utc(discharged)});
        // The notes follow admission by 10 to 49 minutes, depending on i, and then by 20 and 40
        // hours more, so the delay to the first note varies between stays.
        for (int n = 0; n < 3; ++n) {
            connection.run(
                "INSERT INTO round_notes (id, admission_id, note_type, author_id, created_at)"
                " VALUES (?, ?, 'ROUND', 'user-doctor', ?)",
                {ids::new_id(), id,
                 clock::iso_utc(admitted + std::chrono::minutes(10 + i % 40) +
                                std::chrono::hours(20 * n))});
        }
        // Every fourth stay gets a theatre case, 200 in all, unless the facility has no theatre
        // ward. The i % 8 test below sets blood_arranged to 0 for half of them, and substr(0, 16)
        // cuts the scheduled time to the minute.
        if (i % 4 == 0 && ot) {
            connection.run(
                "INSERT INTO ot_schedules (id, facility_id, ward_id, admission_id, patient_id,"
                " surgeon_id, procedure_name, ot_type, ot_grade, anaesthesia_type, scheduled_at,"
                " estimated_duration_mins, status, consent_signed, fasting_confirmed, site_marked,"
                " blood_arranged, completed_at, created_by, created_at, updated_at) VALUES (?, ?, "
                "?,"
                " ?, ?, 'user-doctor-nair', 'Procedure', 'ELECTIVE', 'MAJOR', 'GENERAL', ?, 60,"
                " 'COMPLETED', 1, 1, 1, ?, ?, 'user-admin', ?, ?)",
                {ids::new_id(), std::string(kFacility), ot->at("id").get<std::string>(), id,
                 patient, clock::iso_utc(admitted).substr(0, 16),
                 static_cast<std::int64_t>(i % 8 == 0 ? 0 : 1),
                 clock::iso_utc(admitted + std::chrono::hours(5)), clock::iso_utc(admitted),
                 clock::iso_utc(admitted)});
        }
    }
    tx.commit();
}

}  // namespace

int main(int argc, char** argv) {
    // Text that is not a number gives 0 and is raised to 1, so the list of timings has at least
    // one entry when the percentiles are read.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    // The new id keeps benchmarks running at the same time in separate folders.
    const auto folder =
        std::filesystem::temp_directory_path() / ("velkor-nabh-bench-" + ids::new_id());
    std::filesystem::create_directories(folder);
    int status = 0;
    {
        // Declared in an inner scope so that the database is closed before its folder is deleted
        // at the end.
        db::Database database(folder / "velkor.db");
        auto& connection = database.connection();
        // The order matters: migration creates the tables, the seed fills in the facility with its
        // patients and beds, and the history builds on those.
        db::migrate(connection);
        seed::seed_demo(database, "bench-password-only");
        add_history(connection);

        quality::QualityRepository repository(connection);
        std::vector<double> ms;
        std::size_t stays = 0;
        for (int r = 0; r < runs; ++r) {
            // The clock covers the date, the three reads and the formulas, but not the setup
            // above.
            const auto start = std::chrono::steady_clock::now();
            const std::string today = clock::local_date(std::chrono::system_clock::now(), 330);
            // A single transaction makes the three reads see the same state of the database. It
            // ends before the computation, which works on the rows already in memory.
            db::Transaction tx(connection);
            const auto beds = repository.in_patient_beds(kFacility);
            const auto facts =
                repository.stays(kFacility, kOffset, quality::lookback_start(today), today);
            const auto cases =
                repository.theatre_cases(kFacility, kOffset, quality::window_start(today), today);
            tx.commit();
            const auto out = quality::compute(today, beds, facts, cases);
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            stays = facts.size();
            // A wrong number of months turns the exit code to 1, but the remaining runs still go
            // ahead and the figures are printed.
            if (out.months.size() != quality::kMonths) status = 1;
        }
        std::sort(ms.begin(), ms.end());
        std::printf("stays read: %zu\n", stays);
        // With 200 runs the sorted positions are 100 for p50 and 190 for p95; with one run both
        // are 0.
        std::printf("runs %d  p50 %.2f ms  p95 %.2f ms\n", runs, ms[ms.size() / 2],
                    ms[std::min(ms.size() - 1, ms.size() * 95 / 100)]);
    }
    std::filesystem::remove_all(folder);
    return status;
}
