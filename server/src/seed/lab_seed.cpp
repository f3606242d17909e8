/*
 * Builds a demo laboratory in two passes over fixed tables. The first writes the test catalogue
 * with a price per payer and remembers the generated id of each test by its code. The second gives
 * the planned orders to patients read from the database and takes each order as far as its stage
 * says: order, samples, results, sign-off. The code-to-id map joins the passes, so the catalogue
 * has to be written first. Results come from the reference ranges by position, not by chance, and
 * the times are offsets from one given instant.
 */
#include "seed/lab_seed.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "lab_catalog/catalog_repository.hpp"
#include "lab_orders/order_repository.hpp"
#include "lab_results/result_repository.hpp"
#include "lab_results/result_service.hpp"
#include "shared/clock.hpp"
#include "shared/ids.hpp"

namespace velkor::seed {

namespace {

// Marks a missing limit in the table below. NaN compares unequal even to itself, so it has to be
// tested with isnan, as bound() does, and not with ==.
constexpr double kNone = NAN;

// A catalogue row in literal form. A test is either numeric, with at least one limit and no text,
// or reported in words, with both limits kNone and a text. demo_result() relies on this split.
struct DemoTest {
    const char* code;
    const char* name;
    const char* department;
    const char* sample_type;
    // Either limit may be missing alone: CHOL has just an upper one (200) and HDL just a lower one
    // (40).
    double min;
    double max;
    // The normal finding of a test reported in words. When it is set, demo_result() gives a text
    // result and ignores the limits.
    const char* text;
    const char* unit;
    // Whole rupees; the seed stores paise, so 150 becomes 15000.
    int rupees;
};

// Common tests of an Indian hospital laboratory, with adult reference ranges.
constexpr DemoTest kTests[] = {
    // Complete blood count
    {"HB", "Haemoglobin", "HAEMATOLOGY", "BLOOD", 12.0, 16.0, "", "g/dL", 150},
    {"RBC", "RBC Count", "HAEMATOLOGY", "BLOOD", 4.0, 5.5, "", "million/uL", 120},
    {"PCV", "Packed Cell Volume (Haematocrit)", "HAEMATOLOGY", "BLOOD", 36, 46, "", "%", 120},
    {"MCV", "Mean Corpuscular Volume", "HAEMATOLOGY", "BLOOD", 80, 100, "", "fL", 100},
    {"MCH", "Mean Corpuscular Haemoglobin", "HAEMATOLOGY", "BLOOD", 27, 32, "", "pg", 100},
    {"MCHC", "MCH Concentration", "HAEMATOLOGY", "BLOOD", 32, 36, "", "g/dL", 100},
    {"RDW", "Red Cell Distribution Width", "HAEMATOLOGY", "BLOOD", 11.5, 14.5, "", "%", 100},
    {"TLC", "Total Leucocyte Count", "HAEMATOLOGY", "BLOOD", 4000, 11000, "", "cells/uL", 150},
    {"NEUT", "Neutrophils", "HAEMATOLOGY", "BLOOD", 40, 75, "", "%", 80},
    {"LYMPH", "Lymphocytes", "HAEMATOLOGY", "BLOOD", 20, 45, "", "%", 80},
    {"EOS", "Eosinophils", "HAEMATOLOGY", "BLOOD", 1, 6, "", "%", 80},
    {"MONO", "Monocytes", "HAEMATOLOGY", "BLOOD", 2, 10, "", "%", 80},
    {"BASO", "Basophils", "HAEMATOLOGY", "BLOOD", 0, 1, "", "%", 80},
    {"PLT", "Platelet Count", "HAEMATOLOGY", "BLOOD", 150000, 410000, "", "/uL", 200},
    {"ESR", "Erythrocyte Sedimentation Rate", "HAEMATOLOGY", "BLOOD", 0, 20, "", "mm/hr", 100},
    {"PS", "Peripheral Smear", "Pathology", "BLOOD", kNone, kNone, "Normocytic normochromic", "",
     250},
    {"PT", "Prothrombin Time", "HAEMATOLOGY", "Plasma", 11, 13.5, "", "seconds", 350},
    {"INR", "INR", "HAEMATOLOGY", "Plasma", 0.8, 1.1, "", "", 150},
    {"APTT", "Activated Partial Thromboplastin Time", "HAEMATOLOGY", "Plasma", 25, 35, "",
     "seconds", 450},
    // Sugar
    {"FBS", "Fasting Blood Sugar", "Biochemistry", "Plasma", 70, 100, "", "mg/dL", 80},
    {"PPBS", "Post Prandial Blood Sugar", "Biochemistry", "Plasma", 70, 140, "", "mg/dL", 80},
    {"RBS", "Random Blood Sugar", "Biochemistry", "Plasma", 70, 140, "", "mg/dL", 80},
    {"HBA1C", "Glycated Haemoglobin (HbA1c)", "Biochemistry", "BLOOD", 4.0, 5.6, "", "%", 550},
    // Liver function
    {"TBIL", "Bilirubin Total", "Biochemistry", "Serum", 0.2, 1.2, "", "mg/dL", 120},
    {"DBIL", "Bilirubin Direct", "Biochemistry", "Serum", 0.0, 0.3, "", "mg/dL", 120},
    {"SGOT", "SGOT (AST)", "Biochemistry", "Serum", 5, 40, "", "U/L", 150},
    {"SGPT", "SGPT (ALT)", "Biochemistry", "Serum", 7, 56, "", "U/L", 150},
    {"ALP", "Alkaline Phosphatase", "Biochemistry", "Serum", 44, 147, "", "U/L", 150},
    {"GGT", "Gamma GT", "Biochemistry", "Serum", 9, 48, "", "U/L", 250},
    {"TP", "Total Protein", "Biochemistry", "Serum", 6.0, 8.3, "", "g/dL", 120},
    {"ALB", "Albumin", "Biochemistry", "Serum", 3.5, 5.0, "", "g/dL", 120},
    // Kidney function
    {"UREA", "Blood Urea", "Biochemistry", "Serum", 15, 40, "", "mg/dL", 120},
    {"BUN", "Blood Urea Nitrogen", "Biochemistry", "Serum", 7, 20, "", "mg/dL", 120},
    {"CREAT", "Serum Creatinine", "Biochemistry", "Serum", 0.6, 1.2, "", "mg/dL", 150},
    {"URIC", "Uric Acid", "Biochemistry", "Serum", 3.5, 7.2, "", "mg/dL", 150},
    {"NA", "Sodium", "Biochemistry", "Serum", 135, 145, "", "mmol/L", 150},
    {"K", "Potassium", "Biochemistry", "Serum", 3.5, 5.1, "", "mmol/L", 150},
    {"CL", "Chloride", "Biochemistry", "Serum", 98, 107, "", "mmol/L", 150},
    {"CA", "Calcium", "Biochemistry", "Serum", 8.5, 10.5, "", "mg/dL", 180},
    // Lipid profile
    {"CHOL", "Total Cholesterol", "Biochemistry", "Serum", kNone, 200, "", "mg/dL", 150},
    {"TG", "Triglycerides", "Biochemistry", "Serum", kNone, 150, "", "mg/dL", 180},
    {"HDL", "HDL Cholesterol", "Biochemistry", "Serum", 40, kNone, "", "mg/dL", 200},
    {"LDL", "LDL Cholesterol", "Biochemistry", "Serum", kNone, 100, "", "mg/dL", 200},
    {"VLDL", "VLDL Cholesterol", "Biochemistry", "Serum", 5, 40, "", "mg/dL", 150},
    // Thyroid
    {"T3", "Total T3", "Biochemistry", "Serum", 0.8, 2.0, "", "ng/mL", 250},
    {"T4", "Total T4", "Biochemistry", "Serum", 5.1, 14.1, "", "ug/dL", 250},
    {"TSH", "TSH", "Biochemistry", "Serum", 0.4, 4.0, "", "uIU/mL", 300},
    {"VITD", "Vitamin D (25-OH)", "Biochemistry", "Serum", 30, 100, "", "ng/mL", 1200},
    {"B12", "Vitamin B12", "Biochemistry", "Serum", 200, 900, "", "pg/mL", 900},
    {"CRP", "C-Reactive Protein", "Serology", "Serum", kNone, 6, "", "mg/L", 400},
    // Serology
    {"HBSAG", "HBsAg", "Serology", "Serum", kNone, kNone, "Non-Reactive", "", 350},
    {"HIV", "HIV I & II Antibodies", "Serology", "Serum", kNone, kNone, "Non-Reactive", "", 400},
    {"HCV", "Anti-HCV", "Serology", "Serum", kNone, kNone, "Non-Reactive", "", 600},
    {"WIDAL", "Widal Test", "Serology", "Serum", kNone, kNone, "Negative", "", 200},
    {"DENGNS1", "Dengue NS1 Antigen", "Serology", "Serum", kNone, kNone, "Negative", "", 600},
    {"MPAG", "Malaria Antigen (Pf/Pv)", "Serology", "BLOOD", kNone, kNone, "Negative", "", 350},
    {"VDRL", "VDRL", "Serology", "Serum", kNone, kNone, "Non-Reactive", "", 200},
    // Urine routine
    {"UCOL", "Urine Colour", "Pathology", "Urine", kNone, kNone, "Pale Yellow", "", 50},
    {"UPH", "Urine pH", "Pathology", "Urine", 4.6, 8.0, "", "", 50},
    {"USG", "Urine Specific Gravity", "Pathology", "Urine", 1.005, 1.030, "", "", 50},
    {"UPROT", "Urine Protein", "Pathology", "Urine", kNone, kNone, "Nil", "", 60},
    {"UGLU", "Urine Glucose", "Pathology", "Urine", kNone, kNone, "Nil", "", 60},
    {"UPUS", "Urine Pus Cells", "Pathology", "Urine", 0, 5, "", "/hpf", 60},
    {"URBC", "Urine RBC", "Pathology", "Urine", 0, 2, "", "/hpf", 60},
    {"UCS", "Urine Culture & Sensitivity", "MICROBIOLOGY", "Urine", kNone, kNone, "No growth", "",
     700},
};

// Payer prices as a share of the base price: corporate and insurance tariffs above it, the
// government scheme rate below.
constexpr struct {
    const char* payer;
    // Whole percent of the base price. A test of 15000 paise costs 18750 for a payer at 125.
    int percent;
} kPayerRates[] = {{"GENERAL", 100}, {"CORPORATE", 110}, {"INSURANCE", 125}, {"GOVT_SCHEME", 70}};

// Turns the NaN marker into an empty optional, so that NaN does not reach the catalogue. Zero
// stays a real limit, as in the 0 to 1 range of BASO.
std::optional<double> bound(double value) {
    return std::isnan(value) ? std::nullopt : std::optional<double>(value);
}

// The plan of one order. The seed pairs it with a patient by position and stops working on it at
// the point its stage names.
struct DemoOrder {
    // Codes must exist in kTests, because the lookup by code throws for an unknown one.
    std::vector<const char*> codes;
    const char* priority;
    const char* diagnosis;
    // Age of the order at seeding time. Collection, results and sign-off follow 10, 40 and 90
    // minutes after the order, so an advanced stage needs an old enough order: the signed-off one,
    // at 260 minutes, was signed 170 minutes ago.
    int minutes_ago;
    // 0: waiting for accession; 1: accessioned; 2: some results in; 3: every result in;
    // 4: signed off.
    int stage;
};

// Newest order first, and the stage does not fall from row to row. The number of rows also limits
// how many patients are read, so a new row takes in one more patient.
const DemoOrder kOrders[] = {
    {{"HB", "TLC", "PLT", "ESR", "CRP"}, "STAT", "Fever with chills, 3 days", 25, 0},
    {{"FBS", "HBA1C", "CHOL", "TG", "HDL", "LDL"},
     "ROUTINE",
     "Type 2 diabetes mellitus, review",
     50,
     0},
    {{"TSH", "T3", "T4"}, "", "", 70, 0},
    {{"UCOL", "UPH", "UPROT", "UGLU", "UPUS"}, "URGENT", "Dysuria", 95, 0},
    {{"TBIL", "SGOT", "SGPT", "ALP", "ALB"}, "ROUTINE", "Jaundice under evaluation", 130, 1},
    {{"UREA", "CREAT", "NA", "K"}, "", "Hypertension", 160, 2},
    {{"HB", "PLT", "DENGNS1"}, "STAT", "Suspected dengue", 200, 3},
    {{"FBS", "CREAT", "HBSAG"}, "ROUTINE", "Pre-operative work-up", 260, 4},
};

// A plausible value per test: mostly within range, some deliberately outside it.
void demo_result(const lab::SampleTest& test, int n, std::optional<double>& numeric,
                 std::optional<std::string>& text) {
    // A test reported in words fills text and leaves numeric empty; the numeric branch below does
    // the opposite.
    if (!test.reference_range_text.empty()) {
        // Here n is the position of the test within its sample, from 0, so the fourth test, the
        // eighth and so on turn out positive.
        text = (n % 4 == 3) ? std::string("Positive") : test.reference_range_text;
        return;
    }
    // Without a lower limit the range starts at 0, so CHOL runs from 0 to 200 and its ordinary
    // value is 100.
    const double low = test.reference_range_min.value_or(0);
    // Without an upper limit one is made up from the lower: HDL gets 40 * 2 + 10 = 90, which puts
    // its ordinary value at 65.
    const double high = test.reference_range_max.value_or(low * 2 + 10);
    // Positions 2, 5, 8 and so on get 125% of the upper limit, the others the middle of the range.
    // For CREAT (0.6 to 1.2) that is 1.5 or 0.9.
    const double value = n % 3 == 2 ? high * 1.25 : low + (high - low) * 0.5;
    // Keeps one decimal: the high value of potassium, 5.1 * 1.25 = 6.375, is stored as 6.4.
    numeric = std::round(value * 10) / 10;
}

}  // namespace

// Needs the patients and the users "user-doctor" and "user-lab" in place beforehand. With fewer
// patients than planned orders the last orders are left out, and with them the most advanced
// stages.
void seed_lab_demo(db::Connection& connection, const std::string& facility_id,
                   std::chrono::system_clock::time_point now) {
    lab::CatalogRepository catalog(connection);
    const std::string now_iso = clock::iso_utc(now);
    // Test code to the id generated in this run, the link from the codes in kOrders to the
    // catalogue rows.
    std::map<std::string, std::string> by_code;
    for (const auto& t : kTests) {
        // The values are positional and have to follow the member order of CatalogTest. The rupees
        // are widened to 64 bits before the multiplication.
        lab::CatalogTest test{
            ids::new_id(), t.code,       t.name, t.department, t.sample_type,
            bound(t.min),  bound(t.max), t.text, t.unit,       std::int64_t{t.rupees} * 100};
        catalog.insert(facility_id, test, now_iso);
        std::vector<lab::PayerPrice> prices;
        for (const auto& rate : kPayerRates) {
            // Multiplies before dividing: 15000 * 110 / 100 is 16500, while 110 / 100 on its own
            // would be cut to 1 in integer arithmetic and lose the surcharge.
            prices.push_back({rate.payer, test.price_paise * rate.percent / 100});
        }
        catalog.replace_prices(test.id, prices);
        by_code[t.code] = test.id;
    }

    // Orders for the most recently registered demo patients, each in its own state.
    const auto patients = connection.query(
        "SELECT id FROM patients WHERE facility_id = ? ORDER BY mrn_number DESC LIMIT ?",
        {facility_id, static_cast<std::int64_t>(std::size(kOrders))});
    lab::OrderRepository orders(connection);
    lab::ResultRepository results(connection);
    // Stops at the shorter of the two lists. With five patients, for example, four orders wait for
    // accession and one is accessioned, and no results are written.
    for (std::size_t i = 0; i < std::size(kOrders) && i < patients.size(); ++i) {
        const auto& plan = kOrders[i];
        const auto at = now - std::chrono::minutes(plan.minutes_ago);
        // Positional as well, so the order of the values matters. An empty priority or diagnosis
        // is passed on as it stands.
        lab::NewOrder order{ids::new_id(), facility_id,       patients[i].at("id"), std::nullopt,
                            "DESK",        plan.priority,     plan.diagnosis,       "",
                            "user-doctor", clock::iso_utc(at)};
        orders.insert_order(order);
        for (const char* code : plan.codes) orders.insert_order_test(order.id, by_code.at(code));
        // A waiting order has its tests but no sample yet, so the work ends here.
        if (plan.stage == 0) continue;

        // The distinct sample types of the order, in order of first use, since one sample serves
        // the tests that share a type. FBS, CREAT and HBSAG need two: Plasma, then Serum for the
        // other two.
        std::vector<std::string> types;
        for (const char* code : plan.codes) {
            // The result is used without a check because these tests were inserted into the same
            // facility's catalogue above.
            const std::string type = catalog.find(facility_id, by_code.at(code))->sample_type;
            if (std::find(types.begin(), types.end(), type) == types.end()) types.push_back(type);
        }
        const std::string collected = clock::iso_utc(at + std::chrono::minutes(10));
        for (const auto& type : types) {
            const std::string sample_id = ids::new_id();
            orders.insert_sample(sample_id, facility_id, order.id, type,
                                 orders.next_barcode(facility_id), "user-lab", collected);
            // The sample row comes first, then its tests. This has to happen before the sample is
            // read back below, where the loop runs over the attached tests.
            orders.attach_tests(sample_id, orders.waiting_tests(order.id, type));
            // Goes on to the next type instead of leaving the loop, so an accessioned order gets a
            // sample for each of its types.
            if (plan.stage == 1) continue;
            // Read back for the order test ids and reference ranges that the results need.
            const auto sample = results.sample(facility_id, sample_id);
            // Starts again for each sample, so the pattern of normal and abnormal values does too.
            int n = 0;
            for (const auto& test : sample->tests) {
                // In a half-finished order the odd positions stay without a result: of the four
                // serum tests of the stage 2 order, positions 0 and 2 are filled. The position
                // must advance here by hand, or it would stay odd and the rest of the sample would
                // be skipped.
                if (plan.stage == 2 && n % 2 == 1) {
                    ++n;
                    continue;
                }
                std::optional<double> numeric;
                std::optional<std::string> text;
                demo_result(test, n++, numeric, text);
                // The flag is worked out from the very values being saved, so the two agree.
                results.save_result(test.order_test_id, numeric, text,
                                    lab::abnormal_flag(test, numeric, text), "user-lab",
                                    clock::iso_utc(at + std::chrono::minutes(40)));
            }
            // Signs off sample by sample, after the loop has saved the results of this one.
            if (plan.stage == 4) {
                results.sign_off(sample_id, "user-lab",
                                 clock::iso_utc(at + std::chrono::minutes(90)));
            }
        }
    }
}

}  // namespace velkor::seed
