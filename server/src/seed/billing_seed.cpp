/*
 * Fills a demo facility with billing records: two unusual in-patient accounts, invoices for
 * finished visits, and walk-in laboratory sales. It builds on rows that must already exist, namely
 * patients, beds, wards, visits and lab tests, and skips the accounts or the walk-in sales when
 * too few are found. Counters and fixed offsets choose the amounts, states and times, so the same
 * rows and the same starting time give the same pattern. No transaction is opened here.
 */
#include "seed/billing_seed.hpp"

#include <ctime>
#include <vector>

#include "admissions/admission_repository.hpp"
#include "invoices/invoice_repository.hpp"
#include "invoices/invoice_service.hpp"
#include "ipd_billing/account_ledger.hpp"
#include "shared/clock.hpp"
#include "shared/ids.hpp"
#include "ward_rounds/trend_reading.hpp"

namespace velkor::seed {

namespace {

// Recorded as the acting user on the accounts, invoices, refunds and lab orders made here.
constexpr const char* kCashier = "user-reception";

std::string later(const std::string& iso, int minutes) {
    // Visits are seeded at whole seconds; a bill follows its visit by some minutes.
    std::tm tm{};
    // The first 19 characters are exactly the date and time down to the second, so a fraction or
    // zone mark after them is cut off before parsing.
    strptime(iso.substr(0, 19).c_str(), "%Y-%m-%dT%H:%M:%S", &tm);
    // timegm reads the parts as UTC, where mktime would apply the zone of the machine. A time of
    // 09:50:00 with 25 minutes added comes out as 10:15:00.
    const auto at =
        std::chrono::system_clock::from_time_t(timegm(&tm)) + std::chrono::minutes(minutes);
    return clock::iso_utc(at);
}

// Two accounts as the desk meets them beside the running ones: a patient brought to a bed whose
// admission the desk has still to confirm (DRAFT, with the registration charge it may still
// delete), and an admission made in error and cancelled the same hour (CANCELLED, read-only).
void seed_unconfirmed_and_cancelled(db::Connection& connection, const std::string& facility_id,
                                    std::chrono::system_clock::time_point now) {
    const AuthUser desk{.id = kCashier,
                        .role = Role::Receptionist,
                        .facility_id = facility_id,
                        .session_id = {},
                        .expires_at = 0};
    // Takes the highest record numbers, while the walk-in sales below start from the lowest, so
    // with enough patients the two groups do not meet.
    const auto patients = connection.query(
        // Patients with nothing else running: no stay, no daycare hold, no visit still open.
        "SELECT id FROM patients WHERE facility_id = ?"
        " AND id NOT IN (SELECT patient_id FROM admissions)"
        " AND id NOT IN (SELECT patient_id FROM daycare_admissions)"
        " AND id NOT IN (SELECT patient_id FROM opd_visits WHERE visit_status <> 'COMPLETED')"
        " ORDER BY mrn_number DESC LIMIT 2",
        {facility_id});
    const auto beds = connection.query(
        "SELECT b.id, b.ward_id, b.daily_rent_paise FROM beds b JOIN wards w ON w.id = b.ward_id"
        " WHERE b.facility_id = ? AND b.status = 'AVAILABLE' AND w.ward_type = 'GENERAL'"
        " ORDER BY b.bed_number DESC LIMIT 2",
        {facility_id});
    // The two cases are made together or not at all, since each needs its own patient and bed.
    // Returning here does not stop the invoices that follow.
    if (patients.size() < 2 || beds.size() < 2) return;
    const std::string year = clock::local_date(now, 330).substr(0, 4);
    admissions::AdmissionRepository admissions(connection);
    for (int n = 0; n < 2; ++n) {
        // The first pass makes the unconfirmed account, the second the cancelled one.
        const bool cancelled = n == 1;
        admissions::AdmissionRequest request;
        request.patient_id = patients[n].at("id");
        request.ward_id = beds[n].at("ward_id");
        request.bed_id = beds[n].at("id");
        request.attending_doctor_id = "user-doctor";
        request.admission_type = cancelled ? "ELECTIVE" : "EMERGENCY";
        request.chief_complaint = cancelled ? "Planned hernia repair" : "Acute abdominal pain";
        request.provisional_diagnosis = cancelled ? "Inguinal hernia" : "Suspected appendicitis";
        request.referral_type = "WALK_IN";
        const std::string id = ids::new_id();
        // The unconfirmed admission began 40 minutes before now. The cancelled one began 26 hours
        // before, which is 1560 minutes, so its end 50 minutes later also lies in the past.
        const auto at = now - std::chrono::minutes(cancelled ? 26 * 60 : 40);
        admissions.insert(id, facility_id, admissions.next_number(facility_id, year), request,
                          desk.id, clock::iso_utc(at));
        // The account is opened before the charge is posted to it, and uses the daily rent of the
        // very bed chosen for this admission.
        ipd_billing::open_account(connection, desk, id, request.patient_id,
                                  beds[n].at("daily_rent_paise").get<std::int64_t>(),
                                  ipd_billing::Opening::Provisional);
        ipd_billing::post_charge(connection, desk, id,
                                 {.charge_type = "MISC",
                                  .description = "Admission registration",
                                  .quantity = 1,
                                  .unit_price_paise = 30000,
                                  .source = "MANUAL",
                                  .item_id = std::nullopt});
        if (cancelled) {
            // The patient went home before the admission was confirmed: the bed was never taken.
            connection.run(
                "UPDATE admissions SET status = 'DISCHARGED', discharged_at = ? WHERE id = ?",
                {clock::iso_utc(at + std::chrono::minutes(50)), id});
            ipd_billing::cancel_account(connection, desk, id, "Admission cancelled: patient left");
        } else {
            // Done by hand so that the bed is no longer found as AVAILABLE. The vitals below are
            // timed 10 minutes after arrival, 30 minutes before now.
            connection.run("UPDATE beds SET status = 'OCCUPIED' WHERE id = ?",
                           {beds[n].at("id").get<std::string>()});
            // Vitals taken on arrival in the bed, as for every patient in a ward.
            ward_rounds::record_ward_vitals(
                connection, facility_id, id, request.patient_id,
                {.id = ids::new_id(),
                 .temperature = "99.1",
                 .pulse = "104",
                 .spo2 = "97",
                 .systolic_bp = "126",
                 .diastolic_bp = "82",
                 .respiratory_rate = "20",
                 .blood_glucose = "",
                 .gcs_score = "15",
                 .notes = "On arrival",
                 .author_first_name = {},
                 .author_last_name = {},
                 .recorded_at = clock::iso_utc(at + std::chrono::minutes(10))},
                "user-nurse");
        }
    }
}

}  // namespace

void seed_billing_demo(db::Connection& connection, const std::string& facility_id,
                       std::chrono::system_clock::time_point now) {
    // Runs first and on its own: nothing it creates is used by the rest of this function.
    seed_unconfirmed_and_cancelled(connection, facility_id, now);
    invoices::InvoiceRepository invoices(connection);
    // Finished visits of the last days, oldest first: every other one billed.
    const auto visits = connection.query(
        "SELECT id, patient_id, visit_date, created_at,"
        " COALESCE(consultation_fee_paise, 50000) AS fee FROM opd_visits"
        " WHERE facility_id = ? AND visit_status = 'COMPLETED' ORDER BY created_at",
        {facility_id});
    int n = 0;
    for (const auto& visit : visits) {
        // The increment happens in the test, so the body sees n one higher than the visit's
        // position: the visits at positions 0, 2 and 4 are billed with n as 1, 3 and 5. The rules
        // below count with that value.
        if (n++ % 2 != 0) continue;
        const std::string date = visit.at("visit_date");
        const std::int64_t fee = visit.at("fee").get<std::int64_t>();
        std::vector<invoices::InvoiceLine> lines{{"Consultation Fee", 1, fee, std::nullopt}};
        // Applies to n = 3, 9, 15 and so on, because n is odd here. The discount below falls on 5,
        // 15 and 25, so the visit with n = 15 gets both the dressing and the discount.
        if (n % 3 == 0) lines.push_back({"Dressing", 2, 15000, std::nullopt});
        std::int64_t subtotal = 0;
        for (const auto& line : lines) subtotal += line.total_paise();
        const std::int64_t discount = n % 5 == 0 ? 5000 : 0;
        // Most are paid at once; some wait; a few were given back.
        const std::string status = n % 7 == 0 ? "PENDING" : (n % 11 == 0 ? "REFUNDED" : "PAID");
        // A refund starts out as a PAID invoice here, because it was paid before the money went
        // back; mark_refunded changes it after the insert. A PENDING invoice has no payment
        // method.
        invoices::InvoiceRecord invoice{
            .id = ids::new_id(),
            .facility_id = facility_id,
            .invoice_number = invoices.next_number(facility_id, date, "OPD"),
            .kind = "OPD",
            .patient_id = visit.at("patient_id"),
            .visit_id = visit.at("id").get<std::string>(),
            .subtotal_paise = subtotal,
            .discount_paise = discount,
            .total_paise = invoices::invoice_total(subtotal, discount, 0),
            .status = status == "PENDING" ? "PENDING" : "PAID",
            .payment_method = status == "PENDING"
                                  ? std::nullopt
                                  : std::optional<std::string>(n % 2 ? "CASH" : "UPI"),
            .business_date = date,
            .created_at = later(visit.at("created_at"), 25)};
        // Amount and time are filled in only for a paid invoice. For a visit created at 10:00 the
        // bill is dated 10:25, the payment 10:27 and a refund 11:30, which keeps the events in
        // order.
        if (invoice.status == "PAID") {
            invoice.amount_paid_paise = invoice.total_paise;
            invoice.paid_at = later(visit.at("created_at"), 27);
        }
        invoices.insert(invoice, lines, kCashier);
        if (status == "REFUNDED") {
            invoices.mark_refunded(invoice.id, date, kCashier, later(visit.at("created_at"), 90));
        }
    }
    // Walk-in sales: two common tests for a few registered patients, on the last days.
    const auto tests = connection.query(
        "SELECT id, test_name, price_paise FROM lab_tests WHERE facility_id = ?"
        " ORDER BY test_code LIMIT 2",
        {facility_id});
    const auto patients = connection.query(
        "SELECT id FROM patients WHERE facility_id = ? ORDER BY mrn_number LIMIT 4", {facility_id});
    // Each sale needs both tests, so with fewer than two no walk-in sale is made; the visit
    // invoices above are already stored.
    if (tests.size() < 2) return;
    int day = 0;
    for (const auto& patient : patients) {
        // One day further back for each patient, and always 2 hours before now: the first sale is
        // 2 hours old, the second 26 and the fourth 74.
        const auto at = now - std::chrono::hours(24 * day + 2);
        // Derived from the sale's own time, so the invoice number and the business date rest on
        // the same day.
        const std::string date = clock::local_date(at, 330);
        std::vector<invoices::InvoiceLine> lines;
        std::int64_t subtotal = 0;
        for (const auto& test : tests) {
            lines.push_back({test.at("test_name"), 1, test.at("price_paise").get<std::int64_t>(),
                             test.at("id").get<std::string>()});
            subtotal += lines.back().total_paise();
        }
        // Made up front because the order, its tests and the invoice all carry this id. The order
        // row goes in before the rows that point to it.
        const std::string order_id = ids::new_id();
        connection.run(
            "INSERT INTO lab_orders (id, facility_id, patient_id, source, ordered_by, created_at)"
            " VALUES (?, ?, ?, 'WALKIN', ?, ?)",
            {order_id, facility_id, patient.at("id").get<std::string>(), kCashier,
             clock::iso_utc(at)});
        for (const auto& test : tests) {
            connection.run(
                "INSERT INTO lab_order_tests (id, order_id, test_id, status)"
                " VALUES (?, ?, ?, 'ORDERED')",
                {ids::new_id(), order_id, test.at("id").get<std::string>()});
        }
        // There is no discount, so subtotal, total and amount paid are the same sum. Even days are
        // GENERAL sales paid in CASH and odd days CORPORATE ones paid by CARD, which gives two of
        // each for four patients.
        invoices.insert({.id = ids::new_id(),
                         .facility_id = facility_id,
                         .invoice_number = invoices.next_number(facility_id, date, "LAB"),
                         .kind = "WALKIN",
                         .patient_id = patient.at("id"),
                         .lab_order_id = order_id,
                         .payer_type = day % 2 ? "CORPORATE" : "GENERAL",
                         .subtotal_paise = subtotal,
                         .total_paise = subtotal,
                         .status = "PAID",
                         .payment_method = day % 2 ? "CARD" : "CASH",
                         .amount_paid_paise = subtotal,
                         .business_date = date,
                         .paid_at = clock::iso_utc(at),
                         .created_at = clock::iso_utc(at)},
                        lines, kCashier);
        ++day;
    }
}

}  // namespace velkor::seed
