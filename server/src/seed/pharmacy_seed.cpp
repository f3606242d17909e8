/*
 * Fills the demo pharmacy with stock, suppliers, purchase orders and sales for one facility. The
 * steps depend on their order: drugs and batches come first, supplier ids are collected for the
 * orders that index them, and the sales draw on the batches just added, lowering their stock.
 * Purchase orders and some sales also look up drugs by name that are not in the list here, so the
 * first formulary must already be stored. Quantities, expiry dates and batch numbers follow from a
 * drug's place in the list and from today's date; only the row ids are drawn anew.
 */
#include "seed/pharmacy_seed.hpp"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "shared/clock.hpp"
#include "shared/ids.hpp"

namespace velkor::seed {

namespace {

// One catalogue entry with its selling price. The position in kDrugs matters as well as the
// fields, since the counter in the seeding loop derives stock, expiry and the extra batches from
// it; inserting a drug in the middle shifts these for the drugs after it.
struct Drug {
    const char* name;
    const char* generic;
    const char* schedule;
    const char* form;
    // An empty string means no listed dose and is stored as an empty JSON list.
    const char* strength;
    // Goes to the stock batches as their unit price; the catalogue row itself gets no price.
    int price_paise;
};

// A common hospital formulary; names chosen not to overlap the first list.
constexpr std::array<Drug, 48> kDrugs{{
    {"Zerodol-SP", "Aceclofenac + Serratiopeptidase", "H", "Tablet", "100mg", 1200},
    {"Nise", "Nimesulide", "H", "Tablet", "100mg", 350},
    {"Brufen", "Ibuprofen", "H", "Tablet", "400mg", 250},
    {"Voveran", "Diclofenac", "H", "Tablet", "50mg", 400},
    {"Ultracet", "Tramadol + Acetaminophen", "H1", "Tablet", "37.5mg", 1800},
    {"Cefixime-200", "Cefixime", "H1", "Tablet", "200mg", 1100},
    {"Taxim-O", "Cefixime", "H1", "Tablet", "200mg", 1050},
    {"Monocef", "Ceftriaxone", "H1", "Injection", "1g", 6500},
    {"Levoflox", "Levofloxacin", "H1", "Tablet", "500mg", 950},
    {"Doxy-1", "Doxycycline", "H", "Capsule", "100mg", 600},
    {"Metrogyl", "Metronidazole", "H", "Tablet", "400mg", 150},
    {"Fluconazole-150", "Fluconazole", "H", "Tablet", "150mg", 700},
    {"Zifi", "Cefixime", "H1", "Tablet", "100mg", 900},
    {"Rifampicin-450", "Rifampicin", "H1", "Capsule", "450mg", 500},
    {"Isokin", "Isoniazid", "H1", "Tablet", "300mg", 120},
    {"Alprax", "Alprazolam", "H1", "Tablet", "0.25mg", 300},
    {"Clonotril", "Clonazepam", "H1", "Tablet", "0.5mg", 450},
    {"Restyl", "Alprazolam", "H1", "Tablet", "0.5mg", 380},
    {"Nitrest", "Zolpidem", "H1", "Tablet", "10mg", 900},
    {"Codeine Linctus", "Codeine phosphate", "X", "Syrup", "15mg/5ml", 8500},
    {"Tramazac", "Tramadol", "H1", "Capsule", "50mg", 700},
    {"Ecosprin", "Aspirin", "OTC", "Tablet", "75mg", 50},
    {"Atorva", "Atorvastatin", "H", "Tablet", "10mg", 800},
    {"Rosuvas", "Rosuvastatin", "H", "Tablet", "10mg", 1400},
    {"Clopilet", "Clopidogrel", "H", "Tablet", "75mg", 900},
    {"Metolar", "Metoprolol", "H", "Tablet", "25mg", 500},
    {"Losar", "Losartan", "H", "Tablet", "50mg", 600},
    {"Lasix", "Furosemide", "H", "Tablet", "40mg", 120},
    {"Thyronorm", "Levothyroxine", "H", "Tablet", "50mcg", 150},
    {"Janumet", "Sitagliptin + Metformin", "H", "Tablet", "50/500mg", 3800},
    {"Amaryl", "Glimepiride", "H", "Tablet", "1mg", 700},
    {"Lantus", "Insulin glargine", "H", "Injection", "100IU/ml", 75000},
    {"Huminsulin R", "Human insulin", "H", "Injection", "40IU/ml", 17000},
    {"Deriphyllin", "Etofylline + Theophylline", "H", "Tablet", "150mg", 100},
    {"Asthalin", "Salbutamol", "H", "Inhaler", "100mcg", 14500},
    {"Montair-LC", "Montelukast + Levocetirizine", "H", "Tablet", "10/5mg", 1650},
    {"Allegra", "Fexofenadine", "H", "Tablet", "120mg", 1900},
    {"Rantac", "Ranitidine", "OTC", "Tablet", "150mg", 90},
    {"Omez", "Omeprazole", "H", "Capsule", "20mg", 550},
    {"Emeset", "Ondansetron", "H", "Tablet", "4mg", 600},
    {"Domstal", "Domperidone", "H", "Tablet", "10mg", 350},
    {"Cremaffin", "Liquid paraffin + Milk of magnesia", "OTC", "Syrup", "10ml", 18500},
    {"Electral", "Oral rehydration salts", "GENERAL", "Sachet", "21.8g", 2100},
    {"Becosules", "Vitamin B complex", "GENERAL", "Capsule", "", 250},
    {"Shelcal", "Calcium + Vitamin D3", "GENERAL", "Tablet", "500mg", 600},
    {"Dexona", "Dexamethasone", "H", "Injection", "4mg/ml", 1000},
    {"Wysolone", "Prednisolone", "H", "Tablet", "10mg", 180},
    {"Betadine", "Povidone iodine", "OTC", "Ointment", "5%", 9500},
}};

// Finds a drug's id by its name. The result is read without a check for a missing row, so the name
// must already be in this facility's catalogue, either from the first formulary or from the loop
// over kDrugs.
std::string drug_id(db::Connection& connection, const std::string& facility_id, const char* name) {
    return connection
        .query_one("SELECT id FROM drug_catalog WHERE facility_id = ? AND name = ?",
                   {facility_id, std::string(name)})
        ->at("id")
        .get<std::string>();
}

// Adds one batch with a fixed reorder level of 10. The storage bin comes from the length of the
// batch number alone: "B26-1037" has 8 characters, so the letter is 'A' + 8 % 6 = 'C' and the
// shelf is 24 % 20 + 1 = 5, giving "Rack C-5". The same number with a suffix letter has 9
// characters and lands in "Rack D-8".
std::string add_batch(db::Connection& connection, const std::string& facility_id,
                      const std::string& drug, const std::string& number, const std::string& expiry,
                      std::int64_t quantity, std::int64_t price, const std::string& now) {
    const std::string id = ids::new_id();
    connection.run(
        "INSERT INTO stock_batches (id, facility_id, drug_catalog_id, batch_number, expiry_date,"
        " quantity_in_stock, reorder_level, unit_price_paise, location_bin, created_at)"
        " VALUES (?, ?, ?, ?, ?, ?, 10, ?, ?, ?)",
        {id, facility_id, drug, number, expiry, quantity, price,
         std::string("Rack ") + static_cast<char>('A' + number.size() % 6) + "-" +
             std::to_string(number.size() * 3 % 20 + 1),
         now});
    return id;
}

}  // namespace

// Both dates are text: today is the facility date as YYYY-MM-DD, which is sliced and compared as a
// string below, and now is the timestamp written to the created_at columns of drugs, batches and
// suppliers. Orders and sales get their own earlier times, worked out from today.
void seed_demo_pharmacy(db::Connection& connection, const std::string& facility_id,
                        const std::string& today, const std::string& now) {
    // Raised before its first use, so the first drug counts as 1 and the last as 48. With a start
    // at 0 the first drug would match the tests for 7, 9 and 11 all at once.
    int n = 0;
    for (const auto& d : kDrugs) {
        const std::string id = ids::new_id();
        // Builds the JSON by hand, for example [{"strength":"500mg"}]. Nothing is escaped, so a
        // strength in the table must not hold a quote or a backslash.
        const std::string doses = d.strength[0] == '\0'
                                      ? std::string("[]")
                                      : std::string(R"([{"strength":")") + d.strength + "\"}]";
        // The catalogue row is written before its batches, which carry its id.
        connection.run(
            "INSERT INTO drug_catalog (id, facility_id, name, generic_name, schedule, form,"
            " standard_doses, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {id, facility_id, std::string(d.name), std::string(d.generic), std::string(d.schedule),
             std::string(d.form), doses, now});
        ++n;
        // Takes the two year digits from today and a number from the counter: in 2026 the first
        // drug gets "B26-1037". The number stays at four digits up to the last drug (1000 + 48 *
        // 37 = 2776). The suffixes "A" and "X" below keep a drug's extra batches apart from this
        // one.
        const std::string code = "B" + today.substr(2, 2) + "-" + std::to_string(1000 + n * 37);
        // Most drugs hold a year's stock; every seventh has run low, every ninth holds an older
        // batch expiring within the month, and every eleventh an expired one still on the shelf.
        const std::int64_t quantity = n % 7 == 0 ? 4 + n % 5 : 60 + (n * 29) % 400;
        // Drug 1 gets 60 + 29 = 89 units that expire in 213 days. Drug 7 gets 4 + 7 % 5 = 6 units;
        // the low quantities run from 4 to 8, so they stay under the reorder level of 10.
        add_batch(connection, facility_id, id, code, clock::add_days(today, 200 + (n * 13) % 400),
                  quantity, d.price_paise, now);
        // Drug 9 gets a second batch of 29 units that expires in 14 days. As it expires before the
        // main batch, a sale of that drug would take from it first.
        if (n % 9 == 0) {
            add_batch(connection, facility_id, id, code + "A", clock::add_days(today, 5 + n % 20),
                      20 + n % 15, d.price_paise, now);
        }
        // Drug 11 gets 12 units that expired 14 days ago. The smallest offset the formula can give
        // is 3 days, so this batch is in the past whatever the counter is.
        if (n % 11 == 0) {
            add_batch(connection, facility_id, id, code + "X",
                      clock::add_days(today, -(3 + n % 30)), 12, d.price_paise, now);
        }
    }
    // One batch that expires today: it is shown as expired and is never sold.
    add_batch(connection, facility_id, drug_id(connection, facility_id, "Cetzine"), "CTZ-2301",
              today, 30, 150, now);

    // Suppliers; the last one no longer trades with the hospital.
    struct SupplierRow {
        const char* name;
        const char* phone;
        // Empty when the supplier has no number; it is then stored as NULL rather than as an empty
        // string.
        const char* gst;
        const char* address;
        bool active;
    };
    // The order of the rows matters, because the purchase orders below refer to a supplier by its
    // place in this table.
    constexpr SupplierRow kSuppliers[] = {
        {"Sahyadri Pharma Distributors", "020-25531234", "27AABCS1429B1ZB",
         "Shop 4, Laxmi Road, Pune 411030", true},
        {"MedPlus Wholesale", "022-40012345", "27AAFCM5678K1Z2", "Bhiwandi, Thane 421302", true},
        {"Deccan Surgicals & Drugs", "020-26054321", "27AACFD4321L1ZQ", "Camp, Pune 411001", true},
        {"Kothrud Medical Agency", "020-25380000", "", "Kothrud, Pune 411038", false},
    };
    // Holds the new ids in table order, so that OrderRow::supplier can index it directly.
    std::vector<std::string> suppliers;
    for (const auto& s : kSuppliers) {
        const std::string id = ids::new_id();
        connection.run(
            "INSERT INTO suppliers (id, facility_id, name, phone, gst_number, address, is_active,"
            " created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {id, facility_id, std::string(s.name), std::string(s.phone),
             s.gst[0] ? db::Value(std::string(s.gst)) : db::Value(nullptr), std::string(s.address),
             static_cast<std::int64_t>(s.active ? 1 : 0), now});
        suppliers.push_back(id);
    }

    // Purchase orders in each state: nothing received, part received, all received.
    struct OrderRow {
        const char* number;
        // Index into suppliers, counted from 0; it is not checked, so it must stay below the
        // number of supplier rows.
        std::size_t supplier;
        const char* status;
        // This array and the three after it run in parallel: entry i of each describes the same
        // order line, stored as line i + 1.
        std::array<const char*, 2> drugs;
        std::array<std::int64_t, 2> ordered;
        std::array<std::int64_t, 2> received;
        std::array<std::int64_t, 2> price;
    };
    // The status is stored as written and not worked out from the quantities, so the two must be
    // kept in step by hand: order 102 is PARTIAL because 40 of 100 and 0 of 60 have come in. The
    // received quantities are recorded on the order lines only; no batches are added for them.
    const OrderRow kOrders[] = {
        {"101", 0, "RECEIVED", {"Crocin", "Pantocid"}, {200, 100}, {200, 100}, {180, 800}},
        {"102", 1, "PARTIAL", {"Augmentin", "Telma"}, {100, 60}, {40, 0}, {1800, 1000}},
        {"103", 2, "PENDING", {"Azithral", "Mox"}, {150, 120}, {0, 0}, {1300, 700}},
    };
    int day = 0;
    for (const auto& o : kOrders) {
        const std::string po = ids::new_id();
        // Places the three orders 10, 7 and 4 days before today. A fifth row would give a date in
        // the future (10 - 12 = -2). The year of the order number is cut from this date: with
        // today at 2026-01-05 the first order falls on 2025-12-26 and becomes "PO/2025/101".
        const std::string ordered_on = clock::add_days(today, -(10 - 3 * day++));
        // Numbered in the year the order was placed, as a store numbers its orders.
        const std::string number = "PO/" + ordered_on.substr(0, 4) + "/" + o.number;
        // The total is the value of what was ordered, whatever has been received: order 101 comes
        // to 200 * 180 + 100 * 800 = 116000 paise. It is summed in a loop of its own because the
        // order row needs it and is written before its lines.
        std::int64_t total = 0;
        for (std::size_t i = 0; i < 2; ++i) {
            total += o.ordered[i] * o.price[i];
        }
        connection.run(
            "INSERT INTO purchase_orders (id, facility_id, supplier_id, po_number, status,"
            " total_paise, created_by, created_at) VALUES (?, ?, ?, ?, ?, ?, 'user-pharmacy', ?)",
            {po, facility_id, suppliers[o.supplier], number, std::string(o.status), total,
             ordered_on + "T05:30:00.000Z"});
        for (std::size_t i = 0; i < 2; ++i) {
            const std::string drug = drug_id(connection, facility_id, o.drugs[i]);
            connection.run(
                "INSERT INTO purchase_order_items (id, po_id, line_no, drug_catalog_id,"
                " quantity_ordered, quantity_received, unit_price_paise)"
                " VALUES (?, ?, ?, ?, ?, ?, ?)",
                {ids::new_id(), po, static_cast<std::int64_t>(i + 1), drug, o.ordered[i],
                 o.received[i], o.price[i]});
        }
    }

    // A few sales, so the Rx log and the register open with entries.
    const auto patients = connection.query(
        "SELECT id, first_name || ' ' || last_name AS name FROM patients WHERE facility_id = ?"
        " ORDER BY mrn_number LIMIT 3",
        {facility_id});
    struct SaleRow {
        // Otherwise an index into the first three patients by MRN.
        int patient;  // -1: walk-in
        // Must be set when patient is -1, as the register then takes the patient's name from it.
        const char* walkin;
        // Null for a sale without a prescriber, stored as NULL.
        const char* doctor;
        const char* drug;
        std::int64_t quantity;
    };
    const SaleRow kSales[] = {
        {0, nullptr, "Dr. Rahul Mehta", "Augmentin", 10},
        {1, nullptr, nullptr, "Cetzine", 15},
        {-1, "Ramesh Kulkarni", "Dr. S. Gokhale", "Alprax", 10},
        {2, nullptr, "Dr. Meera Iyer", "Telma", 30},
    };
    // Despite its name this moves the hour: the sales happen yesterday at 04:15, 05:15, 06:15 and
    // 07:15 UTC. The hour is built as "0" plus one digit, so the pattern holds for at most six
    // sales. Skipped sales do not use up an hour.
    int minutes = 0;
    for (const auto& s : kSales) {
        // The comparison has to respect the sign. A plain >= would turn -1 into a huge unsigned
        // number and drop the walk-in sale. Sales to patients the facility does not have are
        // skipped.
        if (std::cmp_greater_equal(s.patient, patients.size())) {
            continue;
        }
        // Picks the batch that expires first among those that can cover the whole sale, so a sale
        // is never split over batches. The strict comparison with today leaves out a batch that
        // expires today.
        const auto batch = connection.query_one(
            "SELECT b.id, b.batch_number, b.unit_price_paise, d.id AS drug_id, d.name, d.schedule"
            " FROM stock_batches b JOIN drug_catalog d ON d.id = b.drug_catalog_id"
            " WHERE d.facility_id = ? AND d.name = ? AND b.expiry_date > ?"
            " AND b.quantity_in_stock >= ? ORDER BY b.expiry_date LIMIT 1",
            {facility_id, std::string(s.drug), today, s.quantity});
        if (!batch) {
            continue;
        }
        const std::string at =
            clock::add_days(today, -1) + "T0" + std::to_string(4 + minutes++) + ":15:00.000Z";
        // A walk-in has no patient id, but the register still needs a name, so the id and the name
        // are worked out separately.
        const db::Value patient_id =
            s.patient >= 0 ? db::Value(patients[s.patient].at("id").get<std::string>())
                           : db::Value(nullptr);
        const std::string patient_name = s.patient >= 0
                                             ? patients[s.patient].at("name").get<std::string>()
                                             : std::string(s.walkin);
        const db::Value doctor = s.doctor ? db::Value(std::string(s.doctor)) : db::Value(nullptr);
        // The price comes from the chosen batch and serves both the total and the line. For the
        // walk-in sale of Alprax that is 10 * 300 = 3000 paise.
        const std::int64_t price = batch->at("unit_price_paise").get<std::int64_t>();
        const std::string dispense = ids::new_id();
        connection.run(
            "INSERT INTO dispenses (id, facility_id, patient_id, walkin_name, doctor_name,"
            " total_paise, dispensed_by, created_at) VALUES (?, ?, ?, ?, ?, ?, 'user-pharmacy', ?)",
            {dispense, facility_id, patient_id,
             s.walkin ? db::Value(std::string(s.walkin)) : db::Value(nullptr), doctor,
             price * s.quantity, at});
        // Copies the drug's name, its schedule and the batch number into the line, beside the ids,
        // so the line can be read without a join.
        connection.run(
            "INSERT INTO dispense_items (id, dispense_id, line_no, inventory_id, drug_catalog_id,"
            " drug_name, schedule_class, batch_number, quantity, unit_price_paise)"
            " VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?)",
            {ids::new_id(), dispense, batch->at("id").get<std::string>(),
             batch->at("drug_id").get<std::string>(), batch->at("name").get<std::string>(),
             batch->at("schedule").get<std::string>(), batch->at("batch_number").get<std::string>(),
             s.quantity, price});
        // Cannot go below zero, since the query only returned a batch holding at least this
        // quantity.
        connection.run(
            "UPDATE stock_batches SET quantity_in_stock = quantity_in_stock - ?"
            " WHERE id = ?",
            {s.quantity, batch->at("id").get<std::string>()});
        const std::string schedule = batch->at("schedule").get<std::string>();
        // Only these three schedules are entered in the register; OTC and GENERAL drugs are sold
        // without an entry. The entry shares the dispense id and time with the sale, so the two
        // can be matched.
        if (schedule == "H" || schedule == "H1" || schedule == "X") {
            connection.run(
                "INSERT INTO schedule_register (id, facility_id, dispense_id, dispensed_at,"
                " drug_catalog_id, drug_name, schedule_class, batch_number, patient_id,"
                " patient_name, doctor_name, quantity, dispensed_by)"
                " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'user-pharmacy')",
                {ids::new_id(), facility_id, dispense, at, batch->at("drug_id").get<std::string>(),
                 batch->at("name").get<std::string>(), schedule,
                 batch->at("batch_number").get<std::string>(), patient_id, patient_name, doctor,
                 s.quantity});
        }
    }
}

}  // namespace velkor::seed
