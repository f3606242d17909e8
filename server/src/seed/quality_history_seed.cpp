/*
 * Builds a past of finished hospital stays, so that figures drawn from earlier admissions have
 * data behind them. Patients without an admission and a few newly registered ones who die are
 * given planned stays, sorted by admission time; each stay is then placed on a free bed and
 * written out with its notes, vitals, theatre case, discharge summary and settled account.
 * Planning works in facility days and touches no database, while the writing step turns days into
 * UTC instants. Two fixed number sequences, one for each step, keep the result repeatable, so the
 * order in which numbers are drawn is part of the behaviour.
 */
#include "seed/quality_history_seed.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "admissions/admission_repository.hpp"
#include "ipd_billing/account_repository.hpp"
#include "patients/patient_fields.hpp"
#include "patients/patient_repository.hpp"
#include "quality/nabh_indicators.hpp"
#include "seed/sample_people.hpp"
#include "shared/clock.hpp"
#include "shared/ids.hpp"
#include "ward_rounds/round_repository.hpp"
#include "ward_rounds/trend_reading.hpp"

namespace velkor::seed {

namespace {

constexpr int kOffsetMinutes = 330;  // the demo is in India
// Patients never admitted that the server tests take for their own admissions stay untouched.
constexpr std::int64_t kUntouchedPatients = 8;
// An upper limit: a patient gets fewer when the next stay would not end before today.
constexpr int kStaysPerPatient = 4;
constexpr int kDeaths = 4;
// Charged once per stay, whatever its length.
constexpr std::int64_t kConsultationPaise = 50000;

// A template for a stay. Whether procedure is set also limits the length: 1 to 5 days with a
// procedure, 1 to 7 without, apart from same-day stays.
struct Case {
    const char* complaint;
    const char* diagnosis;
    const char* doctor;
    const char* procedure;  // a theatre case during the stay, when not null
};

// The rows with a procedure all name user-doctor-nair, and the theatre insert writes that same id
// as the surgeon. A surgical row with another doctor would give a stay whose surgeon differs from
// its attending doctor. The order matters too, since plan_stays picks rows by position.
constexpr std::array<Case, 10> kCases{{
    {"Fever with body ache", "Viral fever", "user-doctor", nullptr},
    {"Pain in right lower abdomen", "Acute appendicitis", "user-doctor-nair",
     "Laparoscopic appendicectomy"},
    {"Breathlessness and cough", "Lower respiratory tract infection", "user-doctor", nullptr},
    {"Fall from two-wheeler, wrist pain", "Distal radius fracture", "user-doctor-nair",
     "Open reduction and internal fixation, radius"},
    {"Chest discomfort on walking", "Unstable angina", "user-doctor-iyer", nullptr},
    {"Loose stools and vomiting", "Acute gastroenteritis with dehydration", "user-doctor", nullptr},
    {"Swelling in the groin", "Inguinal hernia", "user-doctor-nair", "Hernia repair with mesh"},
    {"High blood sugar, giddiness", "Diabetic ketoacidosis", "user-doctor", nullptr},
    {"Pain and locking of the knee", "Torn meniscus, left knee", "user-doctor-nair",
     "Arthroscopic meniscectomy"},
    {"Palpitations and dizziness", "Supraventricular tachycardia", "user-doctor-iyer", nullptr},
}};

// Used in turn for the deceased patients, one each while kDeaths is 4.
constexpr std::array<const char*, 4> kFatalCases{
    "Septic shock", "Massive intracerebral haemorrhage", "Acute myocardial infarction",
    "End-stage liver disease"};

// A fixed sequence, so every demo database tells the same story.
struct Sequence {
    std::uint64_t state = 0x9e3779b97f4a7c15ULL;
    // Returns a number from 0 to bound - 1; bound must be above zero. The multiplication wraps
    // around, which is well defined for unsigned numbers. The upper bits are used because the low
    // bits of such a generator repeat after short cycles. Each call moves the state on, so an
    // added or removed call changes the numbers that later calls get.
    int next(int bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(bound));
    }
};

// The instant of a local wall time on a facility day.
clock::TimePoint at_local(const std::string& day, int hour, int minute) {
    using namespace std::chrono;
    // Slices the text by position, so the day must be in the form YYYY-MM-DD.
    const year_month_day date{year{std::stoi(day.substr(0, 4))},
                              month{static_cast<unsigned>(std::stoi(day.substr(5, 2)))},
                              std::chrono::day{static_cast<unsigned>(std::stoi(day.substr(8, 2)))}};
    // Subtracting the offset turns local time into UTC: 10:00 on a facility day is 04:30 UTC, and
    // local midnight is 18:30 UTC on the day before.
    return sys_days{date} + hours{hour} + minutes{minute} - minutes{kOffsetMinutes};
}

// A bed that the history may use, with the time from which it can be given out again. The rent is
// read once here and used for the charges of the stays on this bed.
struct Bed {
    std::string id;
    std::string ward_id;
    std::int64_t rent_paise = 0;
    // Empty until the first stay; an empty string sorts before any timestamp, so an unused bed
    // counts as free.
    std::string free_from;  // the instant its last history stay ended
};

// One planned stay, still without a bed or exact minutes. The text pointers refer to string
// literals, which live as long as the program, so stays can be copied and sorted freely.
struct Stay {
    std::string patient_id;
    std::string admitted_day;
    // Local hour of the facility, not UTC.
    int admitted_hour = 0;
    int length = 0;  // days from admission day to discharge day (0: the same day)
    // One of REGULAR, LAMA, REFERRED or DEATH; the last one changes the admission type, the last
    // round note and the summary.
    std::string discharge_type;
    const char* complaint;
    const char* diagnosis;
    const char* doctor;
    const char* procedure;
};

// Gives the ward that the theatre cases are booked in. The oldest active theatre is taken, with
// the id settling ties; only when there is none is a ward with a fixed id added.
std::string theatre_ward(db::Connection& connection, const std::string& facility_id,
                         const std::string& now) {
    // The theatre seed and the administrator's setup may both have made theatres; any will do.
    const auto found = connection.query_one(
        "SELECT id FROM wards WHERE facility_id = ? AND ward_type = 'OT' AND is_active = 1"
        " ORDER BY created_at, id LIMIT 1",
        {facility_id});
    if (found) return found->at("id");
    const std::string id = "ward-ot-history";
    connection.run(
        "INSERT INTO wards (id, facility_id, name, ward_type, floor, building, is_active,"
        " created_at, updated_at) VALUES (?, ?, 'Operation Theatre', 'OT', 'Second', 'Main Block',"
        " 1, ?, ?)",
        {id, facility_id, now, now});
    return id;
}

// Lists the patients without an admission in MRN order and leaves out the first kUntouchedPatients
// of them. SQLite accepts OFFSET only after a LIMIT, and -1 means no limit. With eight or fewer
// such patients the list is empty.
std::vector<std::string> history_patients(db::Connection& connection,
                                          const std::string& facility_id) {
    std::vector<std::string> ids;
    for (const auto& row :
         connection.query("SELECT id FROM patients WHERE facility_id = ?"
                          " AND id NOT IN (SELECT patient_id FROM admissions) ORDER BY mrn_number"
                          " LIMIT -1 OFFSET ?",
                          {facility_id, kUntouchedPatients})) {
        ids.push_back(row.at("id"));
    }
    return ids;
}

// A few patients who died in hospital: new to the registry, since the demo's other patients
// have visits this week.
std::vector<std::string> deceased_patients(db::Connection& connection,
                                           const std::string& facility_id, const std::string& today,
                                           const std::string& registered_at) {
    patients::PatientRepository patients(connection, today);
    std::vector<std::string> ids;
    // Each n gives a sample person; skipped names are made up for by trying the next n. The upper
    // bound ends the search after 100 tries, in which case fewer than kDeaths ids are returned,
    // and the caller copes with a shorter list.
    for (std::uint64_t n = 9000; ids.size() < kDeaths && n < 9100; ++n) {
        const db::Json sample = sample_patient(n, today);
        // Keep clear of the names that searches in the demo are known by.
        if (sample.at("first_name") == "Asha") continue;
        // Samples pass through the same validation as a new patient, which also yields the fields
        // that insert takes.
        const auto fields = patients::validate_patient(sample, patients::Mode::Create, today);
        const std::string id = ids::new_id();
        patients.insert(id, facility_id, patients.next_mrn_number(), fields, "seed", registered_at);
        ids.push_back(id);
    }
    return ids;
}

// Lays out the stays of each patient one after another from the start of the window, then one
// fatal stay for each deceased patient. A patient's stays never overlap, since the next one is
// counted from the previous discharge with a gap of at least 3 days.
std::vector<Stay> plan_stays(const std::vector<std::string>& patients,
                             const std::vector<std::string>& deceased, const std::string& first,
                             const std::string& today) {
    Sequence seq;
    std::vector<Stay> stays;
    // The last stay must have ended before today, so nobody from the history is still in.
    const auto ends_in_time = [&](const std::string& day, int length) {
        // Dates in the form YYYY-MM-DD sort as text in calendar order, so a string comparison is
        // enough. A stay that would end today is refused too.
        return clock::add_days(day, length) < today;
    };
    for (std::size_t k = 0; k < patients.size(); ++k) {
        // Spreads the first admissions over the first 30 days: patients 0 to 5 start on days 0, 7,
        // 14, 21, 28 and 5.
        std::string day = clock::add_days(first, static_cast<int>((k * 7) % 30));
        bool readmitted = false;
        for (int n = 0; n < kStaysPerPatient; ++n) {
            // Consecutive stays take consecutive cases, and each patient starts three rows further
            // on: patient 0 has cases 0 to 3, patient 1 has cases 3 to 6.
            const auto& c = kCases[(k * 3 + n) % kCases.size()];
            // About one stay in thirteen ends on the day it began. Otherwise the length is at
            // least 1, so the 0 that marks a same-day stay comes only from the first draw.
            const int length = seq.next(13) == 0 ? 0 : 1 + seq.next(c.procedure ? 5 : 7);
            // Ends this patient's list, as later stays would only start later still.
            if (!ends_in_time(day, length)) break;
            // Of the 20 values one gives LAMA, one REFERRED and the other 18 REGULAR.
            const int pick = seq.next(20);
            stays.push_back(
                {.patient_id = patients[k],
                 .admitted_day = day,
                 .admitted_hour = 8 + seq.next(12),
                 .length = length,
                 .discharge_type = pick == 0 ? "LAMA" : (pick == 1 ? "REFERRED" : "REGULAR"),
                 .complaint = c.complaint,
                 .diagnosis = c.diagnosis,
                 .doctor = c.doctor,
                 .procedure = c.procedure});
            // Every fourth patient is back within a fortnight once; the rest after weeks.
            const bool back_soon = k % 4 == 1 && !readmitted;
            // Remembers that the short gap has been used, so only the gap after the first stay is
            // short; later ones are long again.
            readmitted = readmitted || back_soon;
            // The gap is counted from the discharge, so the length is added first. After a stay of
            // 4 days, a short gap with a draw of 5 puts the next admission 4 + 3 + 5 = 12 days
            // after this one. Short gaps run from 3 to 12 days, long ones from 24 to 63.
            day = clock::add_days(day, length + (back_soon ? 3 + seq.next(10) : 24 + seq.next(40)));
        }
    }
    for (std::size_t k = 0; k < deceased.size(); ++k) {
        // The deaths are spread out, starting 18, 59, 100 and 141 days into the window.
        const std::string day = clock::add_days(first, 18 + static_cast<int>(k) * 41);
        const int length = 2 + seq.next(8);
        // Passes over this patient only; the others have their own dates.
        if (!ends_in_time(day, length)) continue;
        stays.push_back({.patient_id = deceased[k],
                         .admitted_day = day,
                         .admitted_hour = 1 + seq.next(22),
                         .length = length,
                         .discharge_type = "DEATH",
                         .complaint = "Brought in unresponsive",
                         .diagnosis = kFatalCases[k % kFatalCases.size()],
                         .doctor = k % 2 == 0 ? "user-doctor" : "user-doctor-iyer",
                         .procedure = nullptr});
    }
    // The writing loop relies on this order. Admission numbers are drawn as the stays are written,
    // and a bed's free_from is only a valid test when stays are handed out from early to late.
    std::sort(stays.begin(), stays.end(), [](const Stay& a, const Stay& b) {
        return a.admitted_day != b.admitted_day ? a.admitted_day < b.admitted_day
                                                : a.admitted_hour < b.admitted_hour;
    });
    return stays;
}

}  // namespace

void seed_quality_history(db::Connection& connection, const std::string& facility_id,
                          std::chrono::system_clock::time_point now_point) {
    const std::string now = clock::iso_utc(now_point);
    const std::string today = clock::local_date(now_point, kOffsetMinutes);
    const std::string first = quality::window_start(today);

    // Beds that no stay has ever held and that stand free now: history on them changes nothing
    // that the bed map or an admission shows.
    std::vector<Bed> beds;
    // Theatre and day-care beds are left out, and the fixed order by id keeps the choice of beds
    // repeatable.
    for (const auto& row :
         connection.query("SELECT b.id, b.ward_id, b.daily_rent_paise FROM beds b JOIN wards w ON "
                          "w.id = b.ward_id"
                          " WHERE b.facility_id = ? AND b.is_active = 1 AND b.status = 'AVAILABLE'"
                          " AND w.ward_type NOT IN ('OT', 'DAYCARE')"
                          " AND b.id NOT IN (SELECT bed_id FROM admissions) ORDER BY b.id",
                          {facility_id})) {
        beds.push_back({row.at("id"), row.at("ward_id"), row.at("daily_rent_paise"), ""});
    }
    // Leaves before anything is written, so no theatre and no deceased patients are added without
    // stays to go with them.
    if (beds.empty()) return;
    const std::string theatre = theatre_ward(connection, facility_id, now);
    // Thirty days before the window opens, so that it lies before even the earliest planned
    // admission.
    const std::string registered_at = clock::iso_utc(at_local(clock::add_days(first, -30), 10, 0));
    // Must run before deceased_patients. The newly registered patients have no admission yet, so
    // they would otherwise be listed here too and be given ordinary stays.
    const auto patients = history_patients(connection, facility_id);
    const auto deceased = deceased_patients(connection, facility_id, today, registered_at);
    const auto stays = plan_stays(patients, deceased, first, today);

    admissions::AdmissionRepository admissions(connection);
    ipd_billing::AccountRepository accounts(connection);
    ward_rounds::RoundRepository rounds(connection);
    // A separate sequence from the one in plan_stays: drawing more or fewer numbers here changes
    // minutes and payment modes but not who was admitted when.
    Sequence seq{0x5851f42d4c957f2dULL};
    std::size_t next_bed = 0;
    std::size_t stay_no = 0;
    int theatre_cases = 0;
    for (const auto& s : stays) {
        const auto admitted = at_local(s.admitted_day, s.admitted_hour, seq.next(60));
        const std::string discharge_day = clock::add_days(s.admitted_day, s.length);
        // A same-day stay lasts three hours. Planned same-day admissions start at 19:59 at the
        // latest, so they still end on the same facility day. Longer stays end between 11:00 and
        // 16:59 local time, after the morning vitals and the round.
        const auto discharged = s.length == 0
                                    ? admitted + std::chrono::hours(3)
                                    : at_local(discharge_day, 11 + seq.next(6), seq.next(60));
        const std::string admitted_at = clock::iso_utc(admitted);
        const std::string discharged_at = clock::iso_utc(discharged);
        // The next bed free by then (history is short of the bed count, so one always is).
        Bed* bed = nullptr;
        // Starts after the bed used last and wraps around, so the stays are spread over all the
        // beds instead of filling the first one. The timestamps share one UTC format, so comparing
        // them as text compares the times.
        for (std::size_t tried = 0; tried < beds.size() && !bed; ++tried) {
            Bed& candidate = beds[(next_bed + tried) % beds.size()];
            if (candidate.free_from < admitted_at) bed = &candidate;
        }
        // Without a bed the whole stay is dropped, before anything of it has been written.
        if (!bed) continue;
        // The pointer difference is the bed's index. The result may equal the number of beds; the
        // modulo in the search brings it back to 0. The pointer stays valid because beds no longer
        // grows.
        next_bed = static_cast<std::size_t>(bed - beds.data()) + 1;
        bed->free_from = discharged_at;

        admissions::AdmissionRequest request;
        request.patient_id = s.patient_id;
        request.ward_id = bed->ward_id;
        request.bed_id = bed->id;
        request.attending_doctor_id = s.doctor;
        // Only the fatal stays count as emergencies; the others are elective, whatever the
        // complaint.
        request.admission_type = s.discharge_type == "DEATH" ? "EMERGENCY" : "ELECTIVE";
        request.chief_complaint = s.complaint;
        request.provisional_diagnosis = s.diagnosis;
        request.referral_type = "WALK_IN";
        const std::string admission_id = ids::new_id();
        // The number is drawn for the year of the admission, not the current one, so a stay from
        // last year is numbered in that year's series.
        admissions.insert(admission_id, facility_id,
                          admissions.next_number(facility_id, s.admitted_day.substr(0, 4)), request,
                          "user-reception", admitted_at);
        // Closes the admission at once with the times of the past, so the stay does not remain
        // open and its bed is not shown as held.
        connection.run(
            "UPDATE admissions SET status = 'DISCHARGED', discharged_at = ?, discharge_type = ?,"
            " discharged_by = ?, updated_at = ? WHERE id = ?",
            {discharged_at, s.discharge_type, std::string(s.doctor), discharged_at, admission_id});
        // Moves the registration back when it lies after the admission, as nobody can be admitted
        // before being registered. For a patient's later stays the condition no longer holds and
        // the row is left alone.
        connection.run("UPDATE patients SET created_at = ? WHERE id = ? AND created_at > ?",
                       {registered_at, s.patient_id, admitted_at});

        // The doctor's first assessment, then a round on the morning of discharge.
        const auto assessed = admitted + std::chrono::minutes(6 + seq.next(50));
        // The note carries no fee; the consultation is charged once as a line on the account
        // below.
        rounds.insert_note(admission_id,
                           {.id = ids::new_id(),
                            .note_type = "CONSULT",
                            .subjective = s.complaint,
                            .objective = "Vitals recorded; examined on arrival in the ward.",
                            .assessment = s.diagnosis,
                            .plan = "Investigations and treatment as charted.",
                            .consultant_fee_paise = 0,
                            .author_first_name = {},
                            .author_last_name = {},
                            .created_at = clock::iso_utc(assessed)},
                           std::nullopt, s.doctor);
        // Vitals on arrival and on the last morning: the desk's trend shows the patient's stays.
        // (Figures from the stay's place in the list, so the rest of the history is unchanged.)
        ++stay_no;
        // A same-day stay has only the reading on arrival, since there is no last morning.
        for (int k = 0; k < (s.length > 0 ? 2 : 1); ++k) {
            const auto taken = k == 0 ? assessed : at_local(discharge_day, 8, 0);
            // Stay 1 gives v = 7 on arrival: temperature 100.7, pulse 99 and blood pressure 139
            // over 93. On the last morning v = 12 gives 98.3, 74 and 118 over 80. The remainders
            // keep each figure within a fixed band, so the second reading is calmer than the
            // first.
            const std::size_t v = stay_no * 7 + static_cast<std::size_t>(k) * 5;
            ward_rounds::record_ward_vitals(
                connection, facility_id, admission_id, s.patient_id,
                {.id = ids::new_id(),
                 .temperature =
                     k == 0 ? "100." + std::to_string(v % 10) : "98." + std::to_string(v % 9),
                 .pulse = std::to_string(k == 0 ? 92 + v % 18 : 74 + v % 12),
                 .spo2 = std::to_string(k == 0 ? 94 + v % 4 : 97 + v % 3),
                 .systolic_bp = std::to_string(k == 0 ? 132 + v % 20 : 118 + v % 12),
                 .diastolic_bp = std::to_string(k == 0 ? 86 + v % 10 : 76 + v % 8),
                 .respiratory_rate = std::to_string(16 + v % 5),
                 .blood_glucose = "",
                 .gcs_score = "15",
                 .notes = "",
                 .author_first_name = {},
                 .author_last_name = {},
                 .recorded_at = clock::iso_utc(taken)},
                "user-nurse");
        }
        // A same-day stay gets no round, as it has no morning of discharge apart from the
        // admission. The round falls between 9:00 and 9:59, after the 8:00 vitals.
        if (s.length > 0) {
            const bool died = s.discharge_type == "DEATH";
            rounds.insert_note(
                admission_id,
                {.id = ids::new_id(),
                 .note_type = "ROUND",
                 .subjective = died ? "Unresponsive overnight." : "No fresh complaints.",
                 .objective = died ? "Hypotensive despite support." : "Afebrile, vitals stable.",
                 .assessment = s.diagnosis,
                 .plan = died ? "Family informed; continue full support."
                              : "Fit for discharge; review in the clinic in a week.",
                 .consultant_fee_paise = 0,
                 .author_first_name = {},
                 .author_last_name = {},
                 .created_at = clock::iso_utc(at_local(discharge_day, 9, seq.next(60)))},
                std::nullopt, s.doctor);
        }

        // The theatre case of a surgical stay, on its second day (the first for a short one).
        if (s.procedure) {
            ++theatre_cases;
            const std::string day = clock::add_days(s.admitted_day, s.length > 1 ? 1 : 0);
            // Starts at 10:00, but not sooner than 90 minutes after the admission. For a patient
            // admitted at 14:20 with a stay of one day, 10:00 has passed, so the case starts at
            // 15:50. For longer stays 10:00 on the second day is always the later of the two.
            const auto started =
                std::max(admitted + std::chrono::minutes(90), at_local(day, 10, 0));
            const auto completed = started + std::chrono::minutes(75);
            // The schedule holds local wall time to the minute, unlike the UTC instants in the
            // other columns. Adding the offset before formatting gives the local time, and 16
            // characters keep the date, hour and minute while dropping the seconds and the UTC
            // mark.
            const std::string wall =
                clock::iso_utc(started + std::chrono::minutes(kOffsetMinutes)).substr(0, 16);
            // Most checklists are complete; some miss the blood arrangement or the consent.
            const bool consent = theatre_cases % 6 != 0;
            // Cases 4 and 8 lack the blood arrangement, case 6 the consent and case 12 both.
            // Fasting and site marking are always confirmed.
            const bool blood = theatre_cases % 4 != 0;
            connection.run(
                "INSERT INTO ot_schedules (id, facility_id, ward_id, admission_id, patient_id,"
                " surgeon_id, procedure_name, ot_type, ot_grade, anaesthesia_type, scheduled_at,"
                " estimated_duration_mins, status, consent_signed, fasting_confirmed, site_marked,"
                " blood_arranged, checklist_updated_at, post_op_notes, started_at, completed_at,"
                " created_by, created_at, updated_at) VALUES (?, ?, ?, ?, ?, 'user-doctor-nair', ?,"
                " 'ELECTIVE', 'MAJOR', ?, ?, 75, 'COMPLETED', ?, 1, 1, ?, ?,"
                " 'Uneventful; shifted to the ward in stable condition.', ?, ?, 'user-reception',"
                " ?, ?)",
                {ids::new_id(), facility_id, theatre, admission_id, s.patient_id,
                 std::string(s.procedure),
                 std::string(theatre_cases % 3 == 0 ? "SPINAL" : "GENERAL"), wall,
                 static_cast<std::int64_t>(consent ? 1 : 0),
                 static_cast<std::int64_t>(blood ? 1 : 0),
                 clock::iso_utc(started - std::chrono::hours(2)), clock::iso_utc(started),
                 clock::iso_utc(completed), admitted_at, clock::iso_utc(completed)});
        }

        // A finalised summary and an account settled at discharge, as the discharge desk leaves
        // them: rent for every facility day of the stay, the consultation, and one payment.
        connection.run(
            "INSERT INTO discharge_summaries (id, facility_id, admission_id, final_diagnosis,"
            " procedures_performed, hospital_course, discharge_condition, discharge_instructions,"
            " medications, status, finalized_at, finalized_by, updated_by, created_at, updated_at)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, '[]', 'FINALIZED', ?, ?, ?, ?, ?)",
            {ids::new_id(), facility_id, admission_id, std::string(s.diagnosis),
             std::string(s.procedure ? s.procedure : ""),
             std::string(s.discharge_type == "DEATH" ? "Deteriorated despite treatment."
                                                     : "Responded to treatment."),
             std::string(s.discharge_type == "DEATH" ? "DETERIORATED" : "IMPROVED"),
             std::string(s.discharge_type == "DEATH" ? "" : "Review in the clinic in a week."),
             discharged_at, std::string(s.doctor), std::string(s.doctor), discharged_at,
             discharged_at});
        const std::string account_id = ids::new_id();
        // The account has to exist before its charges and payment, which refer to it by id. It is
        // opened at the time of admission with the rent of the chosen bed.
        accounts.insert_account(account_id, facility_id, admission_id, s.patient_id,
                                accounts.next_number(facility_id, s.admitted_day), bed->rent_paise,
                                admitted_at);
        std::int64_t total = 0;
        // Adds one charge and counts it in total. The quantity is always 1, so the unit price and
        // the line total are the same. Charges must go through here, or the payment below would no
        // longer match the account.
        const auto line = [&](const std::string& type, const std::string& description,
                              std::int64_t paise, const std::string& source,
                              const std::optional<std::string>& rent_date, const std::string& at) {
            accounts.insert_charge({.id = ids::new_id(),
                                    .account_id = account_id,
                                    .charge_date = at,
                                    .charge_type = type,
                                    .description = description,
                                    .quantity = 1,
                                    .unit_price_paise = paise,
                                    .total_paise = paise,
                                    .source = source,
                                    .item_id = std::nullopt,
                                    .rent_date = rent_date,
                                    .reverses_id = std::nullopt,
                                    .created_by = std::nullopt,
                                    .created_at = at});
            total += paise;
        };
        // Both the admission day and the discharge day are charged: a stay of length 2 has three
        // rents and a same-day stay has one. At a rent of 150000 paise, length 2 comes to 450000,
        // or 500000 with the consultation.
        for (int d = 0; d <= s.length; ++d) {
            const std::string day = clock::add_days(s.admitted_day, d);
            // The facility day is passed on its own as the rent date, because the timestamp of
            // local midnight falls on the previous day in UTC.
            line("BED", "Bed rent " + day, bed->rent_paise, "BED_RENT", day,
                 clock::iso_utc(at_local(day, 0, 0)));
        }
        line("CONSULTATION", "Consultant visit", kConsultationPaise, "MANUAL", std::nullopt,
             clock::iso_utc(assessed));
        // Payment is made 40 minutes before the patient leaves, so the account is settled by the
        // time of discharge.
        const std::string settled_at = clock::iso_utc(discharged - std::chrono::minutes(40));
        // Comes after the last charge, when total is complete, and pays exactly that sum. The
        // receipt number is drawn for the day of discharge, and about one payment in three is in
        // cash.
        accounts.insert_due_payment(
            account_id,
            {.id = ids::new_id(),
             .number = accounts.next_document_number(facility_id, discharge_day, "RCP"),
             .mode = seq.next(3) == 0 ? "CASH" : "UPI",
             .amount_paise = total,
             .reference = std::nullopt,
             .reason = std::nullopt,
             .is_cancelled = false,
             .created_at = settled_at},
            "user-reception");
        // Runs last, once the charges and the payment are on the account, and uses the same
        // instant as the payment.
        accounts.finalize(account_id, 0, 0, "SETTLED", "user-admin", settled_at);
    }
}

}  // namespace velkor::seed
