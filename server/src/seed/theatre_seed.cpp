#include "seed/theatre_seed.hpp"

#include "ipd_billing/account_ledger.hpp"
#include "shared/clock.hpp"
#include "shared/ids.hpp"

namespace velkor::seed {

namespace {

void seed_discharge_in_progress(db::Connection& connection, const std::string& facility_id,
                                const std::string& now) {
    const auto stay = connection.query_one(
        "SELECT id FROM admissions WHERE facility_id = ? AND status = 'ACTIVE'"
        " AND provisional_diagnosis = 'Community-acquired pneumonia'",
        {facility_id});
    if (!stay) return;
    const std::string admission_id = stay->at("id");
    // The rent up to today is on the bill before it is finalised; the balance is left for the
    // billing desk to collect.
    ipd_billing::accrue_rent(connection, facility_id, admission_id);
    connection.run(
        "UPDATE ipd_accounts SET status = 'FINAL', finalized_at = ?, finalized_by = 'user-admin',"
        " updated_at = ? WHERE admission_id = ? AND status IN ('DRAFT','OPEN')",
        {now, now, admission_id});
    connection.run(
        "INSERT INTO discharge_summaries (id, facility_id, admission_id, final_diagnosis,"
        " hospital_course, discharge_condition, discharge_instructions, diet_advice,"
        " activity_advice, medications, updated_by, created_at, updated_at)"
        " VALUES (?, ?, ?, 'Community-acquired pneumonia, right lower lobe',"
        " 'Treated with IV antibiotics for three days; afebrile for 48 hours.', 'IMPROVED',"
        " 'Complete the antibiotic course. Return if fever or breathlessness recurs.',"
        " 'Normal diet, plenty of fluids', 'Rest for a week; no strenuous work',"
        " ?, 'user-doctor', ?, ?)",
        {ids::new_id(), facility_id, admission_id,
         std::string(R"([{"name":"Amoxicillin-Clavulanate","dose":"625 mg","frequency":"1-0-1",)"
                     R"("duration":"5"}])"),
         now, now});
}

}  // namespace

void seed_theatre_demo(db::Connection& connection, const std::string& facility_id,
                       std::chrono::system_clock::time_point now_point) {
    const std::string now = clock::iso_utc(now_point);
    seed_discharge_in_progress(connection, facility_id, now);
}

}  // namespace velkor::seed
