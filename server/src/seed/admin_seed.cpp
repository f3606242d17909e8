/*
 * Fills a facility with fixed demo data for administration: wards with their beds, a charge
 * catalogue, and referral doctors with commission rates. Two constant tables drive the ward and
 * charge loops, while the referral rows are written out in the SQL. Parents are inserted before
 * the rows that name them, and the caller's single time string stamps every row. Amounts are
 * integer paise.
 */
#include "seed/admin_seed.hpp"

#include <cstdint>

#include "shared/ids.hpp"

namespace velkor::seed {

namespace {

// One ward together with the pattern for its beds, which all share a type and a daily rent.
struct DemoWard {
    const char* id;
    const char* name;
    const char* ward_type;
    const char* floor;
    const char* prefix;
    const char* bed_type;
    int beds;
    std::int64_t rent_paise;
};

// The rents are in paise, so 80000 is 800 rupees a day; the theatre tables carry no rent.
constexpr DemoWard kWards[] = {
    {"ward-general-a", "General Ward A", "GENERAL", "Ground", "G-", "STANDARD", 12, 80000},
    {"ward-private", "Private Rooms", "PRIVATE", "First", "P-", "ELECTRIC", 6, 350000},
    {"ward-icu", "ICU", "ICU", "Second", "ICU-", "ICU", 6, 900000},
    {"ward-ot", "Main Theatre", "OT", "Second", "OT-", "OT_TABLE", 2, 0},
};

struct DemoCharge {
    const char* code;
    const char* name;
    const char* type;
    std::int64_t price_paise;
};

constexpr DemoCharge kCharges[] = {
    {"CONS-IPD", "In-patient consultant visit", "CONSULTATION", 80000},
    {"NURS-DAY", "Nursing care (per day)", "NURSING", 50000},
    {"PROC-DRESS", "Wound dressing", "PROCEDURE", 30000},
    {"PROC-CATH", "Urinary catheterisation", "PROCEDURE", 60000},
    {"MISC-OXY", "Oxygen (per hour)", "MISC", 15000},
};

}  // namespace

void seed_admin_demo(db::Connection& connection, const std::string& facility_id,
                     const std::string& now) {
    // The ward ids are fixed text, so the bed rows can name their ward without reading it back.
    for (const auto& w : kWards) {
        connection.run(
            "INSERT INTO wards (id, facility_id, name, ward_type, floor, building, is_active,"
            " created_at, updated_at) VALUES (?, ?, ?, ?, ?, 'Main Block', 1, ?, ?)",
            {std::string(w.id), facility_id, std::string(w.name), std::string(w.ward_type),
             std::string(w.floor), now, now});
        // Bed numbers are the prefix plus a count from 1, such as G-1 to G-12. The third bed of a
        // ward is under maintenance, which gives G-3, P-3 and ICU-3; the theatre has only two
        // tables and so none.
        for (int n = 1; n <= w.beds; ++n) {
            connection.run(
                "INSERT INTO beds (id, facility_id, ward_id, bed_number, bed_type,"
                " daily_rent_paise, status, is_active, created_at, updated_at)"
                " VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?)",
                {ids::new_id(), facility_id, std::string(w.id),
                 std::string(w.prefix) + std::to_string(n), std::string(w.bed_type), w.rent_paise,
                 std::string(n == 3 ? "MAINTENANCE" : "AVAILABLE"), now, now});
        }
    }
    for (const auto& c : kCharges) {
        connection.run(
            "INSERT INTO ipd_charge_catalog (id, facility_id, item_code, item_name, charge_type,"
            " default_price_paise, is_active, created_at, updated_at)"
            " VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?)",
            {ids::new_id(), facility_id, std::string(c.code), std::string(c.name),
             std::string(c.type), c.price_paise, now, now});
    }
    // The fixed doctor ids let the rates below refer to a doctor. The parameters repeat as
    // facility, created and updated time for each row.
    connection.run(
        "INSERT INTO referral_doctors (id, facility_id, name, qualification, specialty,"
        " clinic_name, phone, is_active, created_at, updated_at)"
        " VALUES ('refdoc-kulkarni', ?, 'Vikram Kulkarni', 'MBBS, MD', 'General Medicine',"
        " 'Kulkarni Clinic, Kothrud', '9822012345', 1, ?, ?),"
        " ('refdoc-shaikh', ?, 'Farah Shaikh', 'MBBS, DGO', 'Obstetrics',"
        " 'Shaikh Nursing Home', '9890054321', 1, ?, ?)",
        {facility_id, now, now, facility_id, now, now});
    // Both rates belong to the first doctor, one for OPD and one for IPD; the second doctor starts
    // without a rate. They take effect from the seeding time, the same value as created_at.
    connection.run(
        "INSERT INTO referral_rates (id, referral_doctor_id, charge_category, commission_bp,"
        " effective_from, created_at) VALUES (?, 'refdoc-kulkarni', 'OPD', 1000, ?, ?),"
        " (?, 'refdoc-kulkarni', 'IPD', 750, ?, ?)",
        {ids::new_id(), now, now, ids::new_id(), now, now});
}

}  // namespace velkor::seed
