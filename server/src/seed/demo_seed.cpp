/*
 * Fills an empty database with a demo hospital, and separately tops up a facility with generated
 * patients. seed_demo writes the facility, departments and staff, plans visits while registering
 * patients, inserts the plan in time order, and then hands the connection to the other seeds,
 * which build on those rows. The run has one commit at its end, because a stored facility row
 * makes the next call return at once. Its times derive from a single now_point, so the parts agree
 * on what today is.
 */
#include "seed/demo_seed.hpp"

#include <algorithm>
#include <chrono>
#include <future>
#include <stdexcept>
#include <vector>

#include "auth/passwords.hpp"
#include "facilities/facility_repository.hpp"
#include "opd/visit_repository.hpp"
#include "patients/patient_fields.hpp"
#include "patients/patient_repository.hpp"
#include "pharmacy/drug_repository.hpp"
#include "registration/field_config_service.hpp"
#include "seed/admin_seed.hpp"
#include "seed/billing_seed.hpp"
#include "seed/clinic_seed.hpp"
#include "seed/inpatient_seed.hpp"
#include "seed/lab_seed.hpp"
#include "seed/pharmacy_seed.hpp"
#include "seed/quality_history_seed.hpp"
#include "seed/safety_seed.hpp"
#include "seed/sample_people.hpp"
#include "seed/theatre_seed.hpp"
#include "shared/clock.hpp"
#include "shared/facility_day.hpp"
#include "shared/ids.hpp"

namespace velkor::seed {

namespace {

// Five and a half hours ahead of UTC. It is stored on the facility and also used for local dates
// here, so both draw the day boundary at the same moment.
constexpr int kUtcOffsetMinutes = 330;

struct DemoDepartment {
    const char* id;
    const char* name;
    const char* specialty;
};

constexpr DemoDepartment kDepartments[] = {
    {"dept-general-medicine", "General Medicine", "Internal Medicine"},
    {"dept-cardiology", "Cardiology", "Cardiology"},
    {"dept-orthopaedics", "Orthopaedics", "Orthopaedics"},
    {"dept-paediatrics", "Paediatrics", "Paediatrics"},
    {"dept-obstetrics", "Obstetrics & Gynaecology", "Obstetrics"},
    {"dept-dermatology", "Dermatology", "Dermatology"},
    {"dept-ent", "ENT", "Otorhinolaryngology"},
};

struct DemoUser {
    const char* id;
    const char* username;
    const char* name;
    const char* role;
    const char* department_id;
    std::int64_t opd_fee_paise;  // 0: none
};

// Positions 1 to 4 must stay the doctors, in the order of the first four departments, because
// visits pick both by index.
constexpr DemoUser kUsers[] = {
    {"user-admin", "admin@velkor.demo", "Anita Desai", "ADMIN", nullptr, 0},
    {"user-doctor", "doctor@velkor.demo", "Rahul Mehta", "DOCTOR", "dept-general-medicine", 50000},
    {"user-doctor-iyer", "meera.iyer@velkor.demo", "Meera Iyer", "DOCTOR", "dept-cardiology",
     80000},
    {"user-doctor-nair", "arjun.nair@velkor.demo", "Arjun Nair", "DOCTOR", "dept-orthopaedics",
     70000},
    {"user-doctor-reddy", "kavya.reddy@velkor.demo", "Kavya Reddy", "DOCTOR", "dept-paediatrics",
     60000},
    {"user-nurse", "nurse@velkor.demo", "Sunita Patil", "NURSE", nullptr, 0},
    {"user-reception", "reception@velkor.demo", "Priya Sharma", "RECEPTIONIST", nullptr, 0},
    {"user-pharmacy", "pharmacy@velkor.demo", "Imran Khan", "PHARMACIST", nullptr, 0},
    {"user-lab", "lab@velkor.demo", "Deepa Joshi", "LAB_TECH", nullptr, 0},
};

constexpr int kDemoPatients = 40;
constexpr int kDemoDays = 6;

// Stores the output of validate_patient, not the raw sample, and takes the next MRN at the insert,
// so numbers follow the order of calls.
void insert_patient(patients::PatientRepository& patients, const db::Json& sample,
                    const std::string& today, const std::string& created_at) {
    const auto fields = patients::validate_patient(sample, patients::Mode::Create, today);
    patients.insert(ids::new_id(), kDemoFacilityId, patients.next_mrn_number(), fields, "seed",
                    created_at);
}

}  // namespace

bool seed_demo(db::Database& database, const std::string& demo_password) {
    auto& connection = database.connection();
    // Looks for a facility of whatever id, not just the demo one, so a database already in use is
    // left as it is.
    if (connection.query_one("SELECT 1 AS any_facility FROM facilities LIMIT 1")) return false;

    // Each account gets its own salted hash; hashing is the slow part, so it runs in parallel.
    std::vector<std::future<std::string>> hashes;
    // The tasks read demo_password by reference. That holds because a future from std::async waits
    // for its task on destruction, so the function can't be left while one is running.
    for (std::size_t i = 0; i < std::size(kUsers); ++i) {
        hashes.push_back(
            std::async(std::launch::async, [&] { return auth::hash_password(demo_password); }));
    }

    const auto now_point = std::chrono::system_clock::now();
    const std::string now = clock::iso_utc(now_point);
    const std::string today = clock::local_date(now_point, kUtcOffsetMinutes);

    db::Transaction tx(connection);
    connection.run(
        "INSERT INTO facilities (id, name, city, type, address, utc_offset_minutes, created_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?)",
        {std::string(kDemoFacilityId), std::string("Velkor Demo Hospital"), std::string("Pune"),
         std::string("HOSPITAL"), std::string("12 Karve Road, Pune 411004"),
         static_cast<std::int64_t>(kUtcOffsetMinutes), now});
    for (const auto& d : kDepartments) {
        connection.run(
            "INSERT INTO departments (id, facility_id, name, specialty, is_active, created_at)"
            " VALUES (?, ?, ?, ?, 1, ?)",
            {std::string(d.id), std::string(kDemoFacilityId), std::string(d.name),
             std::string(d.specialty), now});
    }
    for (std::size_t i = 0; i < std::size(kUsers); ++i) {
        const auto& u = kUsers[i];
        // hashes[i] was started for kUsers[i], so both loops must walk the table in the same
        // order; get() waits if needed and works once per future. The username doubles as the
        // email, and a missing department or zero fee is stored as NULL.
        connection.run(
            "INSERT INTO staff_users (id, facility_id, username, email, name, role, is_active,"
            " password_hash, department_id, opd_fee_paise, created_at) VALUES (?, ?, ?, ?, ?, ?, "
            "1, ?, ?, ?, ?)",
            {std::string(u.id), std::string(kDemoFacilityId), std::string(u.username),
             std::string(u.username), std::string(u.name), std::string(u.role), hashes[i].get(),
             u.department_id ? db::Value(std::string(u.department_id)) : db::Value(nullptr),
             u.opd_fee_paise ? db::Value(u.opd_fee_paise) : db::Value(nullptr), now});
    }
    registration::seed_field_config(connection, kDemoFacilityId);

    // Patients registered over the last days, each with one or two visits; today's still wait.
    patients::PatientRepository patients(connection, today);
    opd::VisitRepository visits(connection);
    struct PlannedVisit {
        std::chrono::system_clock::time_point at;
        std::string patient_id;
        std::size_t department;
        std::size_t doctor;
    };
    std::vector<PlannedVisit> planned;
    // Patients arrive five minutes apart, closer together early in the facility's day, so that
    // today's arrivals fall on today however soon after midnight the data is seeded.
    const auto since_epoch =
        std::chrono::duration_cast<std::chrono::seconds>(now_point.time_since_epoch());
    // The offset is added before the remainder is taken; otherwise this would count from midnight
    // UTC, not local midnight.
    const std::chrono::seconds since_midnight{(since_epoch.count() + kUtcOffsetMinutes * 60) %
                                              (24 * 3600)};
    // Dividing by 41 rather than 40 keeps the earliest patient, 40 steps back, after midnight. At
    // 00:41 the step is 2460 / 41 = 60 seconds; from 03:25 on the five-minute cap applies.
    const std::chrono::seconds step = std::min<std::chrono::seconds>(
        std::chrono::minutes(5), since_midnight / (kDemoPatients + 1));
    for (int n = 0; n < kDemoPatients; ++n) {
        // Since 7 leaves remainder 1 by 6, this runs 0, 1, 2, 3, 4, 5 and repeats, which puts
        // seven of the 40 patients on today.
        const int days_ago = (n * 7) % kDemoDays;
        const auto registered_at =
            now_point - std::chrono::hours(24 * days_ago) - step * (kDemoPatients - n);
        insert_patient(patients, sample_patient(static_cast<std::uint64_t>(n), today), today,
                       clock::iso_utc(registered_at));
        // insert_patient returns nothing, so the id is read back from the row with the highest
        // MRN, the one just inserted.
        const std::string id =
            connection.query_one("SELECT id FROM patients ORDER BY mrn_number DESC LIMIT 1")
                ->at("id");
        // The visit follows registration by two minutes, or by one step if that is shorter, so it
        // can't lie after now_point. For n = 6 the department index is 2 and the doctor index 3,
        // both orthopaedics.
        planned.push_back(
            {registered_at + std::min<std::chrono::seconds>(std::chrono::minutes(2), step), id,
             static_cast<std::size_t>(n % 4), static_cast<std::size_t>(1 + n % 4)});
        // A patient registered yesterday would have the return visit today, where it would count
        // as waiting, hence the second test. With n divisible by 3, days_ago is 0 or 3, so the
        // seven patients from three days ago return.
        if (n % 3 == 0 && days_ago > 1) {
            planned.push_back({registered_at + std::chrono::hours(24) + std::chrono::minutes(2), id,
                               static_cast<std::size_t>(n % 4),
                               static_cast<std::size_t>(1 + n % 4)});
        }
    }
    // Token numbers are taken at insertion, per department and date, so visits have to go in by
    // time for tokens to follow arrival.
    std::sort(planned.begin(), planned.end(),
              [](const auto& a, const auto& b) { return a.at < b.at; });
    int count = 0;
    for (const auto& p : planned) {
        const std::string date = clock::local_date(p.at, kUtcOffsetMinutes);
        const bool today_visit = date == today;
        // count moves for past visits alone, since that branch isn't evaluated for today's. The 40
        // past visits give four cancelled ones: the 9th, 18th, 27th and 36th.
        const std::string status =
            today_visit ? "WAITING" : (++count % 9 == 0 ? "CANCELLED" : "COMPLETED");
        const opd::NewVisit visit{ids::new_id(),
                                  ids::new_id(),
                                  kDemoFacilityId,
                                  p.patient_id,
                                  kDepartments[p.department].id,
                                  std::string(kUsers[p.doctor].id),
                                  date,
                                  status,
                                  "seed",
                                  clock::iso_utc(p.at)};
        visits.insert(visit, visits.next_token_number(visit.department_id, date));
    }
    // The order carries dependencies: the clinic seed looks drugs up by name and would skip its
    // prescription lines if they came later, and the billing seed needs the lab catalogue.
    pharmacy::seed_demo_drugs(connection, kDemoFacilityId, today, now);
    seed_demo_pharmacy(connection, kDemoFacilityId, today, now);
    seed_admin_demo(connection, kDemoFacilityId, now);
    seed_lab_demo(connection, kDemoFacilityId, now_point);
    seed_clinic_demo(connection, kDemoFacilityId, now_point);
    seed_inpatient_demo(connection, kDemoFacilityId, now_point);
    seed_billing_demo(connection, kDemoFacilityId, now_point);
    seed_theatre_demo(connection, kDemoFacilityId, now_point);
    seed_quality_history(connection, kDemoFacilityId, now_point);
    seed_safety_demo(connection, kDemoFacilityId, now_point);
    tx.commit();
    return true;
}

int seed_bulk_patients(db::Database& database, int total) {
    auto& connection = database.connection();
    const auto facility = facilities::FacilityRepository(connection).default_facility();
    if (!facility)
        throw std::runtime_error("--seed-patients needs a facility: start once with --demo");
    const std::string facility_id = facility->id;
    const std::string today = facility_today(connection, facility_id);
    const auto existing =
        connection
            .query_one("SELECT COUNT(*) AS n FROM patients WHERE facility_id = ?", {facility_id})
            ->at("n")
            .get<int>();
    if (existing >= total) return 0;

    patients::PatientRepository patients(connection, today);
    const std::string now = clock::now_iso();
    db::Transaction tx(connection);
    // Starting at the current count gives a later, larger run new sample numbers, and the offset
    // of a million keeps them apart from the demo's 0 to 39. With 40 stored and a total of 100, it
    // adds 60.
    for (int n = existing; n < total; ++n) {
        const auto fields = patients::validate_patient(sample_patient(1'000'000ULL + n, today),
                                                       patients::Mode::Create, today);
        patients.insert(ids::new_id(), facility_id, patients.next_mrn_number(), fields, "seed",
                        now);
    }
    tx.commit();
    return total - existing;
}

}  // namespace velkor::seed
