/*
 * Adds wards and beds to a facility, admits existing patients into some of them and writes their
 * care history. Beds go in first; then the entries of kStays are paired with patients by position
 * and admitted, which occupies the bed and opens the billing account. The list of admitted stays
 * drives the last pass, which writes vitals, notes and an order through the ward-round repository
 * code. Values vary by arithmetic on indexes, not by chance. The patients and the staff accounts
 * named here have to exist beforehand.
 */
#include "seed/inpatient_seed.hpp"

#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "admissions/admission_repository.hpp"
#include "ipd_billing/account_ledger.hpp"
#include "shared/clock.hpp"
#include "shared/ids.hpp"
#include "ward_rounds/round_repository.hpp"
#include "ward_rounds/trend_reading.hpp"

namespace velkor::seed {

namespace {

struct SeedWard {
    // Has to begin with the five characters ward-, because bed_id cuts them off.
    const char* id;
    const char* name;
    const char* ward_type;
    const char* floor;
    const char* prefix;
    const char* bed_type;
    int beds;
    std::int64_t rent_paise;
};

// Added to the admin seed's four wards (26 beds): 94 more beds.
constexpr SeedWard kWards[] = {
    {"ward-general-b", "General Ward B", "GENERAL", "Ground", "GB-", "STANDARD", 30, 80000},
    {"ward-male-medical", "Male Medical Ward", "GENERAL", "First", "MM-", "STANDARD", 24, 90000},
    {"ward-semi-private", "Semi-Private Rooms", "SEMI_PRIVATE", "First", "SP-", "ELECTRIC", 12,
     220000},
    {"ward-hdu", "High Dependency Unit", "HDU", "Second", "HDU-", "ICU", 8, 650000},
    {"ward-maternity", "Maternity Ward", "MATERNITY", "Third", "MAT-", "STANDARD", 14, 150000},
    {"ward-nicu", "Neonatal ICU", "NICU", "Third", "NICU-", "CRADLE", 6, 500000},
};

// Beds that are not free and not occupied, by ward and bed number, so the map shows every state.
const char* other_state(int ward, int n) {
    // The first match wins. In ward 0, beds 11 and 22 are being cleaned, 17 is under maintenance
    // and 23 is reserved; the rest of its 30 beds are available.
    if ((n + ward) % 11 == 0) return "CLEANING";
    if ((n + 2 * ward) % 17 == 0) return "MAINTENANCE";
    if ((n + ward) % 23 == 0) return "RESERVED";
    return "AVAILABLE";
}

// A planned admission. No two entries may name the same bed, bed counts from 1 up to the ward's
// number of beds, and doctor must be the id of a staff account.
struct SeedStay {
    int ward;  // index in kWards
    int bed;   // bed number in that ward
    const char* doctor;
    const char* type;
    const char* complaint;
    const char* diagnosis;
    // Must be 0 to 7, the range the admission loop walks; an entry outside it would not be
    // admitted.
    int days_ago;
};

constexpr SeedStay kStays[] = {
    {0, 1, "user-doctor", "EMERGENCY", "High fever with chills for 4 days", "Dengue fever", 4},
    {0, 2, "user-doctor", "ELECTIVE", "Uncontrolled blood sugar", "Type 2 diabetes mellitus", 3},
    {0, 5, "user-doctor-nair", "EMERGENCY", "Fall at home, hip pain", "Fracture neck of femur", 2},
    {0, 9, "user-doctor", "ELECTIVE", "Breathlessness on exertion", "COPD exacerbation", 5},
    {1, 1, "user-doctor-iyer", "EMERGENCY", "Chest pain radiating to left arm",
     "Acute coronary syndrome", 1},
    {1, 3, "user-doctor", "EMERGENCY", "Vomiting and loose stools", "Acute gastroenteritis", 0},
    {1, 7, "user-doctor-iyer", "ELECTIVE", "Palpitations", "Atrial fibrillation", 6},
    {2, 2, "user-doctor-nair", "ELECTIVE", "Knee pain, planned replacement", "Osteoarthritis knee",
     2},
    {2, 4, "user-doctor", "ELECTIVE", "Cough with sputum", "Community-acquired pneumonia", 3},
    {3, 1, "user-doctor-iyer", "EMERGENCY", "Sudden breathlessness", "Acute pulmonary oedema", 1},
    {4, 2, "user-doctor-reddy", "ELECTIVE", "Term pregnancy, labour pains", "G2P1 in labour", 0},
    {5, 1, "user-doctor-reddy", "EMERGENCY", "Low birth weight newborn", "Preterm neonate", 4},
};

// Skips the leading ward- of the id, so ward-hdu and 3 give bed-hdu-3. Creating a bed and
// admitting into it both build the id here, which is how they meet on the same row.
std::string bed_id(const SeedWard& ward, int n) {
    return std::string("bed-") + (ward.id + 5) + "-" + std::to_string(n);
}

void add_ward(db::Connection& connection, const std::string& facility_id, const std::string& id,
              const std::string& name, const std::string& ward_type, const std::string& floor,
              const std::string& now) {
    connection.run(
        "INSERT INTO wards (id, facility_id, name, ward_type, floor, building, is_active,"
        " created_at, updated_at) VALUES (?, ?, ?, ?, ?, 'Main Block', 1, ?, ?)",
        {id, facility_id, name, ward_type, floor, now, now});
}

void add_bed(db::Connection& connection, const std::string& facility_id, const std::string& id,
             const std::string& ward_id, const std::string& number, const std::string& type,
             std::int64_t rent_paise, const std::string& status, const std::string& now) {
    connection.run(
        "INSERT INTO beds (id, facility_id, ward_id, bed_number, bed_type, daily_rent_paise,"
        " status, is_active, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?)",
        {id, facility_id, ward_id, number, type, rent_paise, status, now, now});
}

// Admits directly (the service's checks hold by construction here) and opens the account.
std::string admit(db::Connection& connection, const AuthUser& seeder, const std::string& patient,
                  const std::string& ward, const std::string& bed, std::int64_t rent_paise,
                  const std::string& doctor, const std::string& type, const std::string& complaint,
                  const std::string& diagnosis, const std::string& admitted_at,
                  const std::string& number) {
    admissions::AdmissionRequest request;
    request.patient_id = patient;
    request.ward_id = ward;
    request.bed_id = bed;
    request.attending_doctor_id = doctor;
    request.admission_type = type;
    request.chief_complaint = complaint;
    request.provisional_diagnosis = diagnosis;
    request.referral_type = "WALK_IN";
    const std::string id = ids::new_id();
    admissions::AdmissionRepository(connection)
        .insert(id, seeder.facility_id, number, request, seeder.id, admitted_at);
    // Has to accompany the insert above, or the bed would still be shown as free while a patient
    // is admitted to it.
    connection.run("UPDATE beds SET status = 'OCCUPIED' WHERE id = ?", {bed});
    ipd_billing::open_account(connection, seeder, id, patient, rent_paise);
    return id;
}

}  // namespace

void seed_inpatient_demo(db::Connection& connection, const std::string& facility_id,
                         std::chrono::system_clock::time_point now_point) {
    const std::string now = clock::iso_utc(now_point);
    // Acting user for the admission and the ledger. The session fields are left empty because no
    // login takes part, but the id must be that of a stored account.
    const AuthUser seeder{.id = "user-admin",
                          .role = Role::Admin,
                          .facility_id = facility_id,
                          .session_id = {},
                          .expires_at = 0};
    // w is the ward index that SeedStay and other_state use, so reordering kWards means adjusting
    // kStays.
    for (int w = 0; std::cmp_less(w, std::size(kWards)); ++w) {
        const auto& ward = kWards[w];
        add_ward(connection, facility_id, ward.id, ward.name, ward.ward_type, ward.floor, now);
        for (int n = 1; n <= ward.beds; ++n) {
            bool stay = false;
            // A bed meant for a stay is stored as AVAILABLE whatever other_state would give. If
            // there are too few patients to fill it, it remains free.
            for (const auto& s : kStays) stay = stay || (s.ward == w && s.bed == n);
            add_bed(connection, facility_id, bed_id(ward, n), ward.id,
                    std::string(ward.prefix) + std::to_string(n), ward.bed_type, ward.rent_paise,
                    stay ? "AVAILABLE" : other_state(w, n), now);
        }
    }

    const auto patients = connection.query(
        "SELECT id FROM patients WHERE facility_id = ? ORDER BY mrn_number LIMIT ?",
        {facility_id, static_cast<std::int64_t>(std::size(kStays))});
    const std::string year =
        clock::local_date(now_point, 330).substr(0, 4);  // the demo is in India
    // The pointers stay valid because kStays is static data. Entries are in order of admission, so
    // the index in the care pass below is not the position in kStays.
    std::vector<std::pair<const SeedStay*, std::string>> admitted;
    // Oldest first, so admission numbers follow admission time.
    for (int days = 7; days >= 0; --days) {
        for (std::size_t i = 0; i < std::size(kStays) && i < patients.size(); ++i) {
            const auto& s = kStays[i];
            if (s.days_ago != days) continue;
            const auto& ward = kWards[s.ward];
            // The minutes depend on the index, so stays of the same day don't share a time: entry
            // 3 is admitted five days and 30 + 51 = 81 minutes before now.
            const auto at = now_point - std::chrono::hours(24 * s.days_ago) -
                            std::chrono::minutes(30 + 17 * static_cast<int>(i));
            const std::string id = admit(
                connection, seeder, patients[i].at("id"), ward.id, bed_id(ward, s.bed),
                ward.rent_paise, s.doctor, s.type, s.complaint, s.diagnosis, clock::iso_utc(at),
                admissions::AdmissionRepository(connection).next_number(facility_id, year));
            admitted.emplace_back(&s, id);
        }
    }

    // A day of care for each day of each stay: a round, two nurses' notes, vitals twice.
    ward_rounds::RoundRepository rounds(connection);
    static constexpr std::array<const char*, 3> kShifts{"MORNING", "EVENING", "NIGHT"};
    for (std::size_t i = 0; i < admitted.size(); ++i) {
        const auto& [stay, id] = admitted[i];
        const std::string patient =
            connection.query_one("SELECT patient_id FROM admissions WHERE id = ?", {id})
                ->at("patient_id");
        // Both ends count, so a stay that began four days ago gets five passes and one that began
        // today gets one. The 12 stays make 43 passes together.
        for (int day = stay->days_ago; day >= 0; --day) {
            // Moves each stay by 20 minutes so that their entries don't coincide. For i = 3 and
            // day = 2, morning is 47 hours before now and at(6) is 53 hours before.
            const auto morning = now_point - std::chrono::hours(24 * day) +
                                 std::chrono::minutes(20 * static_cast<int>(i));
            const auto at = [&](int hours) {
                return clock::iso_utc(morning - std::chrono::hours(hours));
            };
            // Lies between 76 and 99: i = 2 and day = 3 give 76 + 23 = 99. The variable is shared
            // so that the doctor's note quotes the pulse the vitals hold.
            const int pulse = 76 + static_cast<int>((i * 7 + day * 3) % 24);
            // Through the bedside form's path, so the readings reach the desk's trend too.
            ward_rounds::record_ward_vitals(
                connection, facility_id, id, patient,
                {.id = ids::new_id(),
                 .temperature = std::to_string(98 + (day + i) % 3) + "." + std::to_string(i % 10),
                 .pulse = std::to_string(pulse),
                 .spo2 = std::to_string(94 + (i + day) % 6),
                 .systolic_bp = std::to_string(118 + (i * 5 + day) % 30),
                 .diastolic_bp = std::to_string(72 + (i * 3 + day) % 16),
                 .respiratory_rate = std::to_string(16 + (i + day) % 6),
                 .blood_glucose = i % 3 == 1 ? std::to_string(140 + day * 9) : "",
                 .gcs_score = "15",
                 .notes = "",
                 .author_first_name = {},
                 .author_last_name = {},
                 .recorded_at = at(6)},
                "user-nurse");
            // The first pass, where day equals days_ago, writes a CONSULT and later ones a ROUND.
            // A stay that began today has a single pass, so its note is a CONSULT with the day 0
            // wording.
            rounds.insert_note(
                id,
                {.id = ids::new_id(),
                 .note_type = day == stay->days_ago ? "CONSULT" : "ROUND",
                 .subjective = day == 0 ? "Feels better, slept well." : "Complains of tiredness.",
                 .objective = "Afebrile, pulse " + std::to_string(pulse) + " bpm, chest clear.",
                 .assessment = stay->diagnosis,
                 .plan = day == 0 ? "Continue treatment; review tomorrow."
                                  : "Continue IV fluids and antibiotics.",
                 .consultant_fee_paise = 0,
                 .author_first_name = {},
                 .author_last_name = {},
                 .created_at = at(4)},
                std::nullopt, stay->doctor);
            for (int k = 0; k < 2; ++k) {
                // Adding k keeps a day's two notes on different shifts: day 1 gives EVENING and
                // NIGHT, day 2 gives NIGHT and MORNING.
                rounds.insert_nurse_note(
                    id,
                    {.id = ids::new_id(),
                     .shift = kShifts[(day + k) % 3],
                     .note = k == 0 ? "Medications given on time.\nIntake and output charted."
                                    : "Patient resting comfortably. No fresh complaints.",
                     .author_first_name = {},
                     .author_last_name = {},
                     .created_at = at(k == 0 ? 5 : 1)},
                    "user-nurse");
            }
        }
        // Sits outside the day loop, so a stay gets one order. The tests on i % 2 have to stay
        // alike, or a type would get the other's name and text. STAT falls on i = 0, 5 and 10,
        // which covers both types.
        rounds.insert_order(id,
                            {.id = ids::new_id(),
                             .order_type = i % 2 == 0 ? "MEDICATION" : "NURSING",
                             .priority = i % 5 == 0 ? "STAT" : "ROUTINE",
                             .item_id = std::nullopt,
                             .item_name = i % 2 == 0 ? "Paracetamol 650 mg" : "BP monitoring",
                             .description = i % 2 == 0 ? "1 tablet every 8 hours after food"
                                                       : "Record BP every 4 hours",
                             .scheduled_at = std::nullopt,
                             .status = "PENDING",
                             .lab_order_id = std::nullopt,
                             .order_first = {},
                             .order_last = {},
                             .created_at = clock::iso_utc(now_point - std::chrono::hours(3)),
                             .completed_at = std::nullopt},
                            stay->doctor);
    }
}

}  // namespace velkor::seed
