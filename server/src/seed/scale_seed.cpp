/*
 * Tops up a demo facility to the requested volumes of tokens, beds, stock, invoices, payments and
 * lab orders. Each step counts what exists and inserts the shortfall, deriving its variety from
 * the loop index by remainders, so the mix is repeatable. The steps share one connection and one
 * snapshot of the facility's day, and run in a single transaction. Tokens, admissions and lab
 * orders get newly registered patients, while invoices and payments reuse existing ones. Invoices
 * are filled before payments, because payments are invoices too and would otherwise count towards
 * that total.
 */
#include "seed/scale_seed.hpp"

#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "admissions/admission_repository.hpp"
#include "facilities/facility_repository.hpp"
#include "invoices/invoice_repository.hpp"
#include "invoices/invoice_service.hpp"
#include "ipd_billing/account_ledger.hpp"
#include "lab_orders/order_repository.hpp"
#include "opd/visit_repository.hpp"
#include "patients/patient_fields.hpp"
#include "patients/patient_repository.hpp"
#include "pharmacy/drug_repository.hpp"
#include "seed/sample_people.hpp"
#include "shared/clock.hpp"
#include "shared/ids.hpp"
#include "wards/ward_repository.hpp"

namespace velkor::seed {

namespace {

using Clock = std::chrono::system_clock;

// Used both to count and to insert the tokens; the two must agree, or a repeated run would keep
// adding.
constexpr const char* kTokenDepartment = "dept-ent";
constexpr const char* kCashier = "user-reception";
constexpr const char* kDoctor = "user-doctor";
constexpr int kBedsPerWard = 40;
// Invoice ages cycle from 1 to 90 days, so none of them falls on today, which is left to the
// payments step.
constexpr int kInvoiceDays = 90;

// Pads to six digits so the numbers sort as text: "SB" and 42 give "SB000042". A longer number is
// printed in full.
std::string padded(const char* prefix, int n) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%06d", prefix, n);
    return text;
}

// The facility's day as the seeding sees it: today's date and the moments of today so far.
struct FacilityDay {
    // Taken once and shared by the steps, so a run that crosses midnight still writes a single,
    // consistent day.
    std::string facility_id;
    std::string today;
    // Minutes to add to UTC to get the facility's local time.
    int offset_minutes = 0;
    // A UTC instant, cut to whole seconds.
    Clock::time_point now;
    Clock::time_point midnight;  // the facility's midnight that began today

    // The `i`-th of `n` moments spread between the facility's midnight and now.
    [[nodiscard]] std::string moment(int i, int n) const {
        // Adding 1 to both parts keeps the moments off the two ends: at 08:00 with n = 3 they are
        // 02:00, 04:00 and 06:00. Multiplying before dividing avoids losing the remainder; with
        // nanosecond ticks the product fits 64 bits for n up to about 106,000.
        return clock::iso_utc(midnight + (now - midnight) * (i + 1) / (n + 1));
    }
    // A moment during the facility's day `days` (1 or more) before today, `minutes` (under 600)
    // after 09:00.
    [[nodiscard]] std::string past(int days, int minutes) const {
        // For days = 1 this goes back 15 hours from today's midnight, which is 09:00 yesterday.
        // Each further day takes off another 24 hours, as the offset is fixed.
        return clock::iso_utc(midnight - std::chrono::hours(24 * days - 9) +
                              std::chrono::minutes(minutes));
    }
};

FacilityDay facility_day(db::Connection& connection) {
    const auto facility = facilities::FacilityRepository(connection).default_facility();
    // The rows below all belong to a facility, so without one the run stops before anything is
    // written.
    if (!facility) throw std::runtime_error("--seed-scale needs a facility: start with --demo");
    FacilityDay day;
    day.facility_id = facility->id;
    day.offset_minutes = facility->utc_offset_minutes;
    day.now = std::chrono::time_point_cast<std::chrono::seconds>(Clock::now());
    day.today = clock::local_date(day.now, day.offset_minutes);
    // Shifting by the offset makes the remainder of 24 hours the time since local midnight, which
    // is then taken off the unshifted instant. With an offset of 330, 20:00 UTC is 01:30 local, so
    // midnight lands on 18:30 UTC and `today` is already the next date.
    const auto local = day.now.time_since_epoch() + std::chrono::minutes(day.offset_minutes);
    day.midnight = day.now - (std::chrono::duration_cast<std::chrono::seconds>(local) %
                              std::chrono::hours(24));
    return day;
}

// The query must name its result column n. A query that returns no row counts as 0.
int count(db::Connection& connection, const std::string& sql, const db::Params& params) {
    const auto row = connection.query_one(sql, params);
    return row ? row->at("n").get<int>() : 0;
}

// Holds a reference to the connection, which must outlive it. The methods open no transaction of
// their own and depend on the caller's.
class ScaleSeeder final {
  public:
    ScaleSeeder(db::Connection& connection, FacilityDay day)
        : m_db(connection), m_day(std::move(day)) {}

    void tokens(int total) {
        const int have =
            count(m_db,
                  "SELECT COUNT(*) AS n FROM opd_visits WHERE facility_id = ? AND department_id = ?"
                  " AND visit_date = ? AND visit_status = 'WAITING'",
                  {m_day.facility_id, std::string(kTokenDepartment), m_day.today});
        // Only waiting tokens are counted, so tokens that have since moved on are replaced by a
        // later run.
        const int need = total - have;
        if (need <= 0) {
            return;
        }
        // A patient per token, so nobody waits twice in the queue.
        const auto patients = new_patients(need);
        opd::VisitRepository visits(m_db);
        for (int i = 0; i < need; ++i) {
            const opd::NewVisit visit{ids::new_id(),        ids::new_id(),    m_day.facility_id,
                                      patients[i],          kTokenDepartment, std::nullopt,
                                      m_day.today,          "WAITING",        kCashier,
                                      m_day.moment(i, need)};
            // The number is asked for anew for each visit, after the previous one is stored. The
            // moments rise with i, so token order and arrival order agree.
            visits.insert(visit, visits.next_token_number(kTokenDepartment, m_day.today));
        }
    }

    // Wards of forty beds; seven beds in ten hold a patient admitted over the last ten days,
    // each with the running account the desk bills.
    void beds(int total) {
        // As the bed map counts them: active beds of active wards, theatres apart.
        const int have = count(m_db,
                               "SELECT COUNT(*) AS n FROM beds b JOIN wards w ON w.id = b.ward_id"
                               " WHERE b.facility_id = ? AND b.is_active = 1 AND w.is_active = 1"
                               " AND w.ward_type <> 'OT'",
                               {m_day.facility_id});
        const int need = total - have;
        if (need <= 0) {
            return;
        }
        // The number of admissions is worked out first so that the patients can be registered in
        // one go. For 25 beds it is 7 + 7 + 5 = 19. The test must stay the same as the one for
        // `occupied` below, or the patient index would run past the list.
        int admitted = 0;
        for (int b = 0; b < need; ++b) {
            admitted += b % 10 < 7 ? 1 : 0;
        }
        const auto patients = new_patients(admitted);
        // Counts wards of any type or state, so the new ward numbers carry on after the existing
        // ones: with 4 wards the first added is number 5.
        const int first_ward = count(m_db, "SELECT COUNT(*) AS n FROM wards WHERE facility_id = ?",
                                     {m_day.facility_id});
        // Opening an account takes an acting user, so one is made up from the cashier's id, with
        // an empty session because no login is involved.
        const AuthUser desk{.id = kCashier,
                            .role = Role::Receptionist,
                            .facility_id = m_day.facility_id,
                            .session_id = {},
                            .expires_at = 0};
        const std::string year = m_day.today.substr(0, 4);
        const std::string now = clock::iso_utc(m_day.now);
        wards::WardRepository wards(m_db);
        admissions::AdmissionRepository admissions(m_db);
        // 900 rupees in paise. The bed and the patient's account are both given this figure, so
        // they cannot disagree.
        constexpr std::int64_t kRent = 90000;
        std::string ward_id;
        std::string prefix;
        int patient = 0;
        for (int b = 0; b < need; ++b) {
            // The ward row is written before its beds, and its id and prefix serve the next 39. A
            // top-up starts a new ward even if the last one has fewer than forty beds.
            if (b % kBedsPerWard == 0) {
                const int number = first_ward + b / kBedsPerWard + 1;
                ward_id = ids::new_id();
                prefix = "W" + std::to_string(number) + "-";
                wards.insert_ward({.id = ward_id,
                                   .facility_id = m_day.facility_id,
                                   .name = "General Ward " + std::to_string(number),
                                   .ward_type = "GENERAL",
                                   .floor = "Block C",
                                   .building = "Main Block",
                                   .is_active = true,
                                   .total_beds = 0},
                                  now);
            }
            // In each run of ten, beds 0 to 6 are occupied and 7 to 9 free.
            const bool occupied = b % 10 < 7;
            const std::string bed_id = ids::new_id();
            // Numbering restarts in each ward: in ward 5, b = 0 gives "W5-1" and b = 39 gives
            // "W5-40". The status is written directly, so it has to match the admission that
            // follows.
            wards.insert_bed({.id = bed_id,
                              .facility_id = m_day.facility_id,
                              .ward_id = ward_id,
                              .bed_number = prefix + std::to_string(b % kBedsPerWard + 1),
                              .bed_type = "STANDARD",
                              .daily_rent_paise = kRent,
                              .status = occupied ? "OCCUPIED" : "AVAILABLE",
                              .is_active = true},
                             now);
            if (!occupied) {
                continue;
            }
            admissions::AdmissionRequest request;
            // Moves on only for occupied beds, so each admission has a patient of its own.
            request.patient_id = patients[patient++];
            request.ward_id = ward_id;
            request.bed_id = bed_id;
            request.attending_doctor_id = kDoctor;
            request.admission_type = b % 3 == 0 ? "EMERGENCY" : "ELECTIVE";
            request.chief_complaint = "Fever with body ache";
            request.provisional_diagnosis = "Viral fever";
            request.referral_type = "WALK_IN";
            const std::string id = ids::new_id();
            // Occupied beds have b % 10 from 0 to 6, so stays began up to six days ago, plus up to
            // 479 minutes. Bed 12, for example, was filled two days and 12 minutes before now.
            admissions.insert(id, m_day.facility_id,
                              admissions.next_number(m_day.facility_id, year), request, kCashier,
                              clock::iso_utc(m_day.now - std::chrono::hours(24 * (b % 10)) -
                                             std::chrono::minutes(b % 480)));
            // The account is opened with the admission's id, so the admission has to be stored
            // first.
            ipd_billing::open_account(m_db, desk, id, request.patient_id, kRent);
        }
    }

    // Spread over the formulary; some expired, many within the expiry alerts' window.
    void batches(int total) {
        const int have =
            count(m_db, "SELECT COUNT(*) AS n FROM stock_batches WHERE facility_id = ?",
                  {m_day.facility_id});
        const auto drugs = m_db.query(
            "SELECT id FROM drug_catalog WHERE facility_id = ? ORDER BY name", {m_day.facility_id});
        // An empty formulary ends the step here, since the loop takes a remainder by the number of
        // drugs.
        if (drugs.empty() || have >= total) {
            return;
        }
        pharmacy::DrugRepository repository(m_db);
        const std::string now = clock::iso_utc(m_day.now);
        // Starts at the existing count rather than 0, so batch numbers and the pattern carry on:
        // with 12 batches present the first added is SB000012.
        for (int n = have; n < total; ++n) {
            repository.insert_batch(
                ids::new_id(), m_day.facility_id,
                {.drug_catalog_id = drugs[n % drugs.size()].at("id"),
                 .batch_number = padded("SB", n),
                 .expiry_date = clock::add_days(m_day.today, -20 + n % 740),
                 .quantity = n % 200,
                 .unit_price_paise = 500 + n % 3000,
                 .reorder_level = 10,
                 .location_bin = "Rack " + std::string(1, static_cast<char>('A' + n % 6))},
                now);
        }
    }

    // Desk invoices of the last three months, most paid at once.
    void invoices(int total) {
        // Counts invoices of any kind and date, including those of the payments step from an
        // earlier run.
        const int have = count(m_db, "SELECT COUNT(*) AS n FROM invoices WHERE facility_id = ?",
                               {m_day.facility_id});
        const auto patients = any_patients();
        invoices::InvoiceRepository repository(m_db);
        for (int n = have; n < total; ++n) {
            // The business date and the timestamps below use the same `days`, so they fall on one
            // facility day. For n = 95 that is 6 days ago, raised at 10:35 and paid at 10:37.
            const int days = 1 + n % kInvoiceDays;
            const std::string date = clock::add_days(m_day.today, -days);
            // Five fees in turn, from 300 to 700 rupees, in paise.
            const std::int64_t fee = 30000 + (n % 5) * 10000;
            // Each tenth invoice stays PENDING, with no payment method, paid amount or paid time.
            const bool paid = n % 10 != 0;
            invoices::InvoiceRecord invoice{
                .id = ids::new_id(),
                .facility_id = m_day.facility_id,
                .invoice_number = repository.next_number(m_day.facility_id, date, "OPD"),
                .kind = "OPD",
                .patient_id = patients[n % patients.size()],
                .subtotal_paise = fee,
                .total_paise = fee,
                .status = paid ? "PAID" : "PENDING",
                .payment_method =
                    paid ? std::optional<std::string>(n % 3 ? "CASH" : "UPI") : std::nullopt,
                .business_date = date,
                .created_at = m_day.past(days, n % 600)};
            if (paid) {
                invoice.amount_paid_paise = fee;
                invoice.paid_at = m_day.past(days, n % 600 + 2);
            }
            // The single line carries the whole fee, so the lines add up to the stored subtotal.
            repository.insert(invoice, {{"Consultation Fee", 1, fee, std::nullopt}}, kCashier);
        }
    }

    // Payments taken today: desk consultations, every fifth a laboratory sale of two tests.
    void payments(int total) {
        // Any invoice paid today counts, whoever made it, so real payments reduce what is added.
        const int have = count(
            m_db, "SELECT COUNT(*) AS n FROM invoices WHERE facility_id = ? AND paid_date = ?",
            {m_day.facility_id, m_day.today});
        const int need = total - have;
        if (need <= 0) {
            return;
        }
        const auto patients = any_patients();
        const auto tests = m_db.query(
            "SELECT id, test_name, price_paise FROM lab_tests WHERE facility_id = ?"
            " ORDER BY test_code LIMIT 2",
            {m_day.facility_id});
        invoices::InvoiceRepository repository(m_db);
        for (int i = 0; i < need; ++i) {
            // Without lab tests the fifth sale falls back to a consultation, which avoids an
            // invoice with no lines.
            const bool lab = i % 5 == 4 && !tests.empty();
            std::vector<invoices::InvoiceLine> lines;
            if (lab) {
                for (const auto& test : tests) {
                    lines.push_back({test.at("test_name"), 1,
                                     test.at("price_paise").get<std::int64_t>(),
                                     test.at("id").get<std::string>()});
                }
            } else {
                lines.push_back({"Consultation Fee", 1, 30000 + (i % 5) * 10000, std::nullopt});
            }
            // Summed from the lines rather than set apart, so the header agrees with them for both
            // kinds of sale.
            std::int64_t subtotal = 0;
            for (const auto& line : lines) subtotal += line.total_paise();
            // One moment serves as creation and payment time, as these are settled on the spot.
            const std::string at = m_day.moment(i, need);
            static constexpr const char* kMethods[] = {"CASH", "UPI", "CARD"};
            repository.insert(
                {.id = ids::new_id(),
                 .facility_id = m_day.facility_id,
                 .invoice_number =
                     repository.next_number(m_day.facility_id, m_day.today, lab ? "LAB" : "OPD"),
                 .kind = lab ? "WALKIN" : "OPD",
                 .patient_id = patients[i % patients.size()],
                 .payer_type = lab ? std::optional<std::string>("GENERAL") : std::nullopt,
                 .subtotal_paise = subtotal,
                 .total_paise = subtotal,
                 .status = "PAID",
                 .payment_method = kMethods[i % 3],
                 .amount_paid_paise = subtotal,
                 .business_date = m_day.today,
                 .paid_at = at,
                 .created_at = at},
                lines, kCashier);
        }
    }

    // Today's orders of one to three tests; every other one has its samples taken, so the
    // pending accession list and the worklist hold half each.
    void lab_orders(int total) {
        const int have = count(m_db, "SELECT COUNT(*) AS n FROM lab_orders WHERE facility_id = ?",
                               {m_day.facility_id});
        const int need = total - have;
        const auto tests = m_db.query(
            "SELECT id, sample_type FROM lab_tests WHERE facility_id = ?"
            " ORDER BY test_code LIMIT 12",
            {m_day.facility_id});
        // Besides the usual stop when nothing is needed, an empty test list must end here, as its
        // size is used as a divisor below.
        if (need <= 0 || tests.empty()) {
            return;
        }
        const auto patients = new_patients(need);
        lab::OrderRepository orders(m_db);
        for (int i = 0; i < need; ++i) {
            const std::string id = ids::new_id();
            const std::string at = m_day.moment(i, need);
            orders.insert_order({.id = id,
                                 .facility_id = m_day.facility_id,
                                 .patient_id = patients[i],
                                 .visit_id = std::nullopt,
                                 .source = "DESK",
                                 .priority = i % 7 == 0 ? "STAT" : "ROUTINE",
                                 .diagnosis = "Fever, 3 days",
                                 .clinical_notes = "",
                                 .ordered_by = kDoctor,
                                 .created_at = at});
            std::vector<std::string> sample_types;
            // Order i has i % 3 + 1 tests, picked five places apart. With twelve tests, i = 2
            // takes positions 2, 7 and 0.
            for (int t = 0; t <= i % 3; ++t) {
                const auto& test = tests[(i + t * 5) % tests.size()];
                orders.insert_order_test(id, test.at("id"));
                sample_types.push_back(test.at("sample_type"));
            }
            // Even-numbered orders stop here with no sample and stay pending; odd ones go on to
            // accession.
            if (i % 2 == 0) {
                continue;
            }
            for (const auto& type : sample_types) {
                // Returns the order's tests of this type still without a sample, so tests that
                // share a type share one tube. Once they are attached, a repeat of the type finds
                // nothing and makes no second sample.
                const auto waiting = orders.waiting_tests(id, type);
                if (waiting.empty()) {
                    continue;
                }  // the same sample type twice
                const std::string sample = ids::new_id();
                orders.insert_sample(sample, m_day.facility_id, id, type,
                                     orders.next_barcode(m_day.facility_id), "user-lab", at);
                // Comes after the sample is stored, because the tests are linked to its id.
                orders.attach_tests(sample, waiting);
            }
        }
    }

  private:
    // Fresh registry entries, for records a patient may hold only one of at a time.
    std::vector<std::string> new_patients(int n) {
        patients::PatientRepository patients(m_db, m_day.today);
        // Read once before the loop; i accounts for the patients added since.
        const int have = count(m_db, "SELECT COUNT(*) AS n FROM patients WHERE facility_id = ?",
                               {m_day.facility_id});
        const std::string now = clock::iso_utc(m_day.now);
        std::vector<std::string> added;
        for (int i = 0; i < n; ++i) {
            // The index grows with the registry, so later calls and runs move on to new people:
            // with 150 patients present it starts at 2,000,150. The fields pass the normal
            // registration checks before they are stored.
            const auto fields =
                patients::validate_patient(sample_patient(2'000'000ULL + have + i, m_day.today),
                                           patients::Mode::Create, m_day.today);
            added.push_back(ids::new_id());
            patients.insert(added.back(), m_day.facility_id, patients.next_mrn_number(), fields,
                            "seed", now);
        }
        return added;
    }

    // Up to 2000 patients by lowest MRN, shared among many invoices by remainder.
    std::vector<std::string> any_patients() {
        std::vector<std::string> ids;
        for (const auto& row : m_db.query(
                 "SELECT id FROM patients WHERE facility_id = ? ORDER BY mrn_number LIMIT 2000",
                 {m_day.facility_id})) {
            ids.push_back(row.at("id"));
        }
        // Callers divide by the size of this list, so an empty one has to stop the run.
        if (ids.empty()) throw std::runtime_error("--seed-scale needs patients: start with --demo");
        return ids;
    }

    db::Connection& m_db;
    FacilityDay m_day;
};

}  // namespace

void seed_scale(db::Database& database, const ScaleCounts& counts) {
    auto& connection = database.connection();
    // The facility is looked up before the transaction starts, so a missing one fails with nothing
    // opened.
    ScaleSeeder seeder(connection, facility_day(connection));
    db::Transaction tx(connection);
    seeder.tokens(counts.waiting_tokens);
    seeder.beds(counts.beds);
    seeder.batches(counts.batches);
    seeder.invoices(counts.invoices);
    seeder.payments(counts.payments);
    seeder.lab_orders(counts.lab_orders);
    // Reached only when the six steps have finished; an exception in one of them skips the commit.
    tx.commit();
}

}  // namespace velkor::seed
