/*
 * Writes one fixed set of patient-safety rows for a facility: a warfarin drug with stock, allergy
 * records, and two pending prescriptions. The drug and its batch go in first, because the
 * prescriptions find their drugs by name in the same catalogue. The five newest of today's visits
 * then supply the patients: positions 0 to 2 get the allergy data, positions 3 and 4 a
 * prescription each. Statements run on the caller's connection and nothing here commits, so the
 * rows stand or fall with the caller's transaction.
 */
#include "seed/safety_seed.hpp"

#include <optional>

#include "prescriptions/dose_quantity.hpp"
#include "shared/clock.hpp"
#include "shared/facility_day.hpp"
#include "shared/ids.hpp"

namespace velkor::seed {

namespace {

// One medicine of a prescription, held as pointers to string literals. The frequency and duration
// are stored as text and also feed the quantity calculation.
struct Line {
    const char* drug;
    const char* dosage;
    const char* frequency;
    const char* duration;
    const char* instructions;
};

// Inserts the PENDING header first, then its lines, which refer to it by id. The visit row must
// carry id, patient_id, doctor_id and created_at, with a non-null doctor, since each is read as a
// string.
void add_prescription(db::Connection& connection, const std::string& facility_id,
                      const db::Json& visit, std::initializer_list<Line> lines) {
    const std::string id = ids::new_id();
    // The prescription takes the visit's own time, not the seeding time, so it lines up with the
    // consultation.
    const std::string at = visit.at("created_at");
    connection.run(
        "INSERT INTO prescriptions (id, facility_id, patient_id, visit_id, doctor_id, status,"
        " created_at, updated_at) VALUES (?, ?, ?, ?, ?, 'PENDING', ?, ?)",
        {id, facility_id, visit.at("patient_id").get<std::string>(),
         visit.at("id").get<std::string>(), visit.at("doctor_id").get<std::string>(), at, at});
    // Raised before use, so the lines are numbered from 1 in the order given.
    std::int64_t line_no = 0;
    for (const auto& line : lines) {
        // The match is on the exact name within the facility. An unknown name still gives a line:
        // the typed name is kept, while drug_id and quantity are NULL.
        const auto drug = connection.query_one(
            "SELECT id, form FROM drug_catalog WHERE facility_id = ? AND name = ?",
            {facility_id, std::string(line.drug)});
        // The drug's form is needed for the calculation, so there is no quantity without a
        // catalogue entry. The calculation itself may also give no value, which is stored as NULL
        // rather than 0.
        const auto quantity =
            drug ? prescriptions::units_to_dispense(line.frequency, line.duration,
                                                    drug->at("form").get<std::string>())
                 : std::nullopt;
        connection.run(
            "INSERT INTO prescription_lines (prescription_id, line_no, drug_id, drug_name, dosage,"
            " frequency, duration, instructions, quantity) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {id, ++line_no,
             drug ? db::Value(drug->at("id").get<std::string>()) : db::Value(nullptr),
             std::string(line.drug), std::string(line.dosage), std::string(line.frequency),
             std::string(line.duration), std::string(line.instructions),
             quantity ? db::Value(*quantity) : db::Value(nullptr)});
    }
}

}  // namespace

// Inserts without looking for earlier rows, so it is meant to run once per facility.
void seed_safety_demo(db::Connection& connection, const std::string& facility_id,
                      std::chrono::system_clock::time_point now) {
    const std::string now_iso = clock::iso_utc(now);
    // This date must agree with the visit_date of the seeded visits, as the query below selects on
    // it.
    const std::string today = facility_today(connection, facility_id);
    // Kept in a variable because the stock batch must point at the same drug row.
    const std::string warfarin = ids::new_id();
    connection.run(
        "INSERT INTO drug_catalog (id, facility_id, name, generic_name, schedule, form,"
        " standard_doses, is_active, created_at) VALUES (?, ?, 'Warf 5', 'Warfarin', 'H', 'Tablet',"
        " '[{\"strength\":\"5mg\"}]', 1, ?)",
        {warfarin, facility_id, now_iso});
    // 200 in stock against a reorder level of 20, and an expiry 400 days ahead, keep this batch
    // clear of both limits.
    connection.run(
        "INSERT INTO stock_batches (id, facility_id, drug_catalog_id, batch_number, expiry_date,"
        " quantity_in_stock, reorder_level, unit_price_paise, location_bin, created_at)"
        " VALUES (?, ?, ?, 'WRF-1102', ?, 200, 20, 350, 'Rack C-4', ?)",
        {ids::new_id(), facility_id, warfarin, clock::add_days(today, 400), now_iso});

    // The last five of today's visits (the queue's first patients stay as they were): three
    // patients carry the demo's allergy records, two have prescriptions waiting at the pharmacy.
    const auto visits = connection.query(
        "SELECT v.id, v.patient_id, COALESCE(v.doctor_id, 'user-doctor') AS doctor_id,"
        " v.created_at FROM opd_visits v WHERE v.facility_id = ? AND v.visit_date = ?"
        " ORDER BY v.created_at DESC, v.id LIMIT 5",
        {facility_id, today});
    // Indexes 0 to 4 are used below. With fewer visits the drug and its batch stay, but no allergy
    // or prescription is added.
    if (visits.size() < 5) return;
    // Index 0 is the newest visit, because the query sorts by created_at descending.
    const auto patient = [&](std::size_t i) {
        return visits[i].at("patient_id").get<std::string>();
    };
    // The class code is set for CLASS allergens and NULL for others. No record here is tied to a
    // single drug, so drug_id is NULL throughout.
    const auto allergy = [&](const std::string& patient_id, const char* allergen, const char* type,
                             const std::optional<std::string>& class_code, const char* reaction,
                             const char* severity, const char* by) {
        connection.run(
            "INSERT INTO patient_allergies (id, facility_id, patient_id, allergen, allergen_type,"
            " drug_id, class_code, reaction, severity, recorded_by, recorded_at)"
            " VALUES (?, ?, ?, ?, ?, NULL, ?, ?, ?, ?, ?)",
            {ids::new_id(), facility_id, patient_id, std::string(allergen), std::string(type),
             db::text_or_null(class_code), std::string(reaction), std::string(severity),
             std::string(by), now_iso});
    };
    allergy(patient(0), "Penicillins", "CLASS", "PENICILLINS", "Anaphylaxis", "SEVERE",
            "user-doctor");
    allergy(patient(0), "Latex", "OTHER", std::nullopt, "Contact dermatitis", "MILD", "user-nurse");
    allergy(patient(1), "Sulfonamides", "CLASS", "SULFONAMIDES", "Rash", "MODERATE", "user-nurse");
    // The statement has its own table, so a patient who said there are no known allergies differs
    // from one with nothing recorded.
    connection.run(
        "INSERT INTO patient_allergy_statements (patient_id, facility_id, no_known_drug_allergies,"
        " recorded_by, recorded_at) VALUES (?, ?, 1, 'user-nurse', ?)",
        {patient(2), facility_id, now_iso});

    // "Warf 5" must match the name inserted above letter for letter, or this line loses its drug
    // link and quantity.
    add_prescription(connection, facility_id, visits[3],
                     {{"Warf 5", "5mg", "0-0-1", "30 Days", "Same time every evening"},
                      {"Pantocid", "40mg", "1-0-0", "14 Days", "Before breakfast"}});
    // The last line has an as-needed frequency and an empty duration, so it exercises the quantity
    // calculation without a number of days.
    add_prescription(connection, facility_id, visits[4],
                     {{"Dolo 650", "650mg", "1-0-1", "3 Days", "After meals"},
                      {"Cetzine", "10mg", "0-0-1", "5 Days", ""},
                      {"Asthalin", "100mcg", "SOS", "", "Two puffs when breathless"}});
}

}  // namespace velkor::seed
