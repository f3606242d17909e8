/*
 * Reads and writes the drug catalogue and its stock batches in SQL, with the facility id as a
 * filter in the lookups and lists. Drug queries share one SELECT that adds up stock per drug and
 * turn its rows into DrugMatch; batch queries share another, built from the field list of
 * StockBatch, which also drives how rows are read and written as JSON. Callers pass in the current
 * day and open the transaction when several calls belong together. A seeding function fills a demo
 * facility with drugs and batches.
 */
#include "pharmacy/drug_repository.hpp"

#include <array>

#include "db/record.hpp"
#include "shared/clock.hpp"
#include "shared/ids.hpp"

namespace velkor::pharmacy {

namespace {

// LIKE pattern for "contains", with the pattern characters of the text taken literally.
std::string contains_pattern(const std::string& text) {
    // The text "5%_a" becomes "%5\%\_a%". An empty text becomes "%%", which matches any name, so
    // an empty search filters nothing.
    std::string pattern = "%";
    for (const char c : text) {
        // The backslash must be escaped as well, since the queries declare it as the ESCAPE
        // character. A query that uses this pattern without that clause would read the added
        // backslashes as text.
        if (c == '%' || c == '_' || c == '\\') {
            pattern += '\\';
        }
        pattern += c;
    }
    return pattern + "%";
}

// Pulls the strengths out of the stored dose list, in their stored order:
// [{"strength":"500mg"},{"strength":"650mg"}] gives "500mg", "650mg".
std::vector<std::string> strengths(const std::string& doses_json) {
    std::vector<std::string> out;
    // With exceptions turned off, broken JSON yields a discarded value, which is not an array, so
    // the drug comes back without strengths instead of failing the whole query.
    const auto doses = db::Json::parse(doses_json, nullptr, false);
    if (!doses.is_array()) {
        return out;
    }
    for (const auto& dose : doses) {
        // Entries of another shape are skipped one by one; the others still count.
        if (dose.is_object() && dose.contains("strength") && dose["strength"].is_string()) {
            out.push_back(dose["strength"].get<std::string>());
        }
    }
    return out;
}

}  // namespace

namespace {

// The first parameter is the day stock is measured against, so each query built on this text must
// bind it before its own values. A batch expiring on that very day is left out. The sum is a
// subquery, which keeps one row per drug however many batches it has, and COALESCE turns the NULL
// of a drug without batches into 0.
constexpr const char* kDrugColumns =
    "SELECT d.id, d.name, d.generic_name, d.schedule, d.form, d.standard_doses, d.is_active,"
    " COALESCE((SELECT SUM(b.quantity_in_stock) FROM stock_batches b"
    "   WHERE b.drug_catalog_id = d.id AND b.expiry_date > ?), 0) AS stock"
    " FROM drug_catalog d";

// The values are given by position, so their order must follow the members of DrugMatch. `form` is
// the one column read as possibly NULL; a NULL in another would throw here.
DrugMatch drug_from(const db::Json& row) {
    return DrugMatch{
        row.at("id").get<std::string>(),
        row.at("name").get<std::string>(),
        row.at("generic_name").get<std::string>(),
        row.at("schedule").get<std::string>(),
        row.at("form").is_string() ? std::optional(row.at("form").get<std::string>())
                                   : std::nullopt,
        strengths(row.at("standard_doses").get<std::string>()),
        row.at("is_active").get<int>() == 1,
        row.at("stock").get<std::int64_t>(),
    };
}

// The batches with their drugs' names and schedule class.
const std::string& batches() {
    // Built once, on the first call. The column list names its tables `b` and `d`, so the aliases
    // here must stay in step with StockBatch::fields(). No facility filter is included: each
    // caller adds its own WHERE.
    static const std::string sql = "SELECT " + db::columns<StockBatch>() +
                                   " FROM stock_batches b JOIN drug_catalog d"
                                   " ON d.id = b.drug_catalog_id";
    return sql;
}

}  // namespace

std::vector<DrugMatch> DrugRepository::search(const std::string& facility_id,
                                              const std::string& text, const std::string& today,
                                              int limit) {
    // The same pattern is bound twice, for the brand name and the generic name; a match in either
    // is enough.
    const std::string pattern = contains_pattern(text);
    std::vector<DrugMatch> drugs;
    for (const auto& row :
         m_db.query(std::string(kDrugColumns) +
                        " WHERE d.facility_id = ? AND d.is_active = 1"
                        " AND (d.name LIKE ? ESCAPE '\\' OR d.generic_name LIKE ? ESCAPE '\\')"
                        " ORDER BY d.name COLLATE NOCASE LIMIT ?",
                    {today, facility_id, pattern, pattern, static_cast<std::int64_t>(limit)})) {
        drugs.push_back(drug_from(row));
    }
    return drugs;
}

// Unlike `search`, this can return inactive drugs: no `active` value gives both kinds, true or
// false gives just that kind.
std::vector<DrugMatch> DrugRepository::catalogue(const std::string& facility_id,
                                                 const std::string& text,
                                                 std::optional<bool> active,
                                                 const std::string& today, int limit) {
    const std::string pattern = contains_pattern(text);
    std::string sql = std::string(kDrugColumns) +
                      " WHERE d.facility_id = ?"
                      " AND (d.name LIKE ? ESCAPE '\\' OR d.generic_name LIKE ? ESCAPE '\\')";
    // Parameters are bound by position, so they must be added in the order of their question
    // marks: the stock day first, the optional active flag next and the limit last.
    db::Params params{today, facility_id, pattern, pattern};
    if (active) {
        sql += " AND d.is_active = ?";
        // The flag is stored as a number, so true is bound as 1 and false as 0.
        params.emplace_back(static_cast<std::int64_t>(*active));
    }
    params.emplace_back(static_cast<std::int64_t>(limit));
    std::vector<DrugMatch> drugs;
    for (const auto& row : m_db.query(sql + " ORDER BY d.name COLLATE NOCASE LIMIT ?", params)) {
        drugs.push_back(drug_from(row));
    }
    return drugs;
}

// Does not filter on `is_active`, so an inactive drug can be loaded, edited and made active again.
std::optional<DrugMatch> DrugRepository::find(const std::string& facility_id,
                                              const std::string& id) {
    const auto row = m_db.query_one(
        std::string(kDrugColumns) + " WHERE d.facility_id = ? AND d.id = ?", {"", facility_id, id});
    return row ? std::optional(drug_from(*row)) : std::nullopt;
}

// `form` and `standard_doses` are not set here, so a new drug gets the table's defaults for them.
void DrugRepository::insert(const std::string& id, const std::string& facility_id,
                            const DrugFields& fields, const std::string& now) {
    m_db.run(
        "INSERT INTO drug_catalog (id, facility_id, name, generic_name, schedule, is_active,"
        " created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {id, facility_id, fields.name, fields.generic_name, fields.schedule,
         static_cast<std::int64_t>(fields.is_active ? 1 : 0), now});
}

bool DrugRepository::update(const std::string& facility_id, const std::string& id,
                            const DrugFields& fields) {
    // Filtering on the facility as well as the id keeps an edit from reaching another facility's
    // drug; in that case no row changes and the result is false. `form` and `standard_doses` keep
    // their values.
    return m_db.run(
               "UPDATE drug_catalog SET name = ?, generic_name = ?, schedule = ?, is_active = ?"
               " WHERE facility_id = ? AND id = ?",
               {fields.name, fields.generic_name, fields.schedule,
                static_cast<std::int64_t>(fields.is_active ? 1 : 0), facility_id, id}) == 1;
}

// Appends to whatever `out` already holds, so a caller can write the start of an enclosing object
// first and close it afterwards.
void DrugRepository::write_inventory(std::string& out, const std::string& facility_id,
                                     const std::optional<Page>& page) {
    // Sorting by drug id after the name keeps the batches of two drugs with equal names apart. The
    // batch id at the end makes the order complete; without it, batches with the same expiry could
    // change places between requests and be repeated or missed across pages.
    std::string sql = batches() +
                      " WHERE b.facility_id = ?"
                      " ORDER BY d.name COLLATE NOCASE, d.id, b.expiry_date, b.id";
    db::Params params{facility_id};
    // A limit of 20 with an offset of 40 gives rows 41 to 60. Without a page no limit is added.
    if (page) {
        sql += " LIMIT ? OFFSET ?";
        params.emplace_back(static_cast<std::int64_t>(page->limit));
        params.emplace_back(static_cast<std::int64_t>(page->offset));
    }
    db::JsonText json(out);
    out.push_back('[');
    bool first = true;
    // Rows become text as they are read, so the inventory is never held as a list of StockBatch.
    m_db.each_row(sql, params, [&](const db::RowView& row) {
        // The comma goes before each row except the first, so no rows give "[]" and two give
        // "[a,b]".
        json.raw(first ? "" : ",");
        first = false;
        db::write_row<StockBatch>(json, row);
        return true;
    });
    out.push_back(']');
}

std::optional<StockBatch> DrugRepository::find_batch(const std::string& facility_id,
                                                     const std::string& id) {
    return db::select_one<StockBatch>(m_db, batches() + " WHERE b.facility_id = ? AND b.id = ?",
                                      {facility_id, id});
}

// Expired and empty batches are found as well, so their numbers stay taken. NOCASE treats "ab1"
// and "AB1" as equal but folds ASCII letters only. The same number under another drug does not
// match.
std::optional<StockBatch> DrugRepository::find_batch_by_number(const std::string& facility_id,
                                                               const std::string& drug_id,
                                                               const std::string& batch_number) {
    return db::select_one<StockBatch>(m_db,
                                      batches() +
                                          " WHERE b.facility_id = ? AND b.drug_catalog_id = ?"
                                          " AND b.batch_number = ? COLLATE NOCASE LIMIT 1",
                                      {facility_id, drug_id, batch_number});
}

// The facility is stored on the batch itself because the batch queries filter on that column, not
// on the drug's facility. The caller must have checked that the drug belongs to it. A batch
// without a bin gets NULL.
void DrugRepository::insert_batch(const std::string& id, const std::string& facility_id,
                                  const NewBatch& batch, const std::string& now) {
    m_db.run(
        "INSERT INTO stock_batches (id, facility_id, drug_catalog_id, batch_number, expiry_date,"
        " quantity_in_stock, reorder_level, unit_price_paise, location_bin, created_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id, facility_id, batch.drug_catalog_id, batch.batch_number, batch.expiry_date,
         batch.quantity, batch.reorder_level, batch.unit_price_paise,
         db::text_or_null(batch.location_bin), now});
}

// There is no test of `is_active`, so stock of a withdrawn drug still shows up here, unlike in
// `low_stock`.
std::vector<StockBatch> DrugRepository::expiring(const std::string& facility_id,
                                                 const std::string& until) {
    return db::select<StockBatch>(
        m_db,
        batches() +
            " WHERE b.facility_id = ? AND b.quantity_in_stock > 0 AND b.expiry_date <= ?"
            " ORDER BY b.expiry_date, d.name COLLATE NOCASE",
        {facility_id, until});
}

// The comparison is per batch, not per drug: a batch of 10 with reorder level 10 is listed, one of
// 11 is not, even when another batch of the drug has plenty. Batches down to 0 are included until
// they expire.
std::vector<StockBatch> DrugRepository::low_stock(const std::string& facility_id,
                                                  const std::string& today) {
    return db::select<StockBatch>(m_db,
                                  batches() +
                                      " WHERE b.facility_id = ? AND b.expiry_date > ?"
                                      " AND d.is_active = 1"
                                      " AND b.quantity_in_stock <= b.reorder_level"
                                      " ORDER BY b.quantity_in_stock, d.name COLLATE NOCASE",
                                  {facility_id, today});
}

// Counts a drug that has no batches at all, and also one whose only batches are an expired one of
// 50 units and a current one of 0.
std::int64_t DrugRepository::out_of_stock_drugs(const std::string& facility_id,
                                                const std::string& today) {
    // COUNT gives one row even when nothing matches, so the result can be dereferenced directly.
    return m_db
        .query_one(
            "SELECT COUNT(*) AS n FROM drug_catalog d WHERE d.facility_id = ? AND d.is_active = 1"
            " AND NOT EXISTS (SELECT 1 FROM stock_batches b WHERE b.drug_catalog_id = d.id"
            "   AND b.expiry_date > ? AND b.quantity_in_stock > 0)",
            {facility_id, today})
        ->at("n")
        .get<std::int64_t>();
}

// Nothing here looks for drugs that already exist, and each run makes new ids. No transaction is
// opened either, so a caller that wants all or nothing must open one.
void seed_demo_drugs(db::Connection& connection, const std::string& facility_id,
                     const std::string& today, const std::string& now) {
    struct DemoDrug {
        const char* name;
        const char* generic;
        const char* schedule;
        const char* form;
        const char* doses;
        int stock;  // 0: no batch on hand
        int price_paise;
    };
    // The array size must match the number of entries: with too few, the rest would have null
    // names, which cannot become a std::string. Prices are in paise, so 250 means 2.50 rupees. A
    // dose list of "[]" gives a drug without strengths.
    static constexpr std::array<DemoDrug, 12> kDrugs{{
        {"Crocin", "Paracetamol", "OTC", "Tablet", R"([{"strength":"500mg"},{"strength":"650mg"}])",
         400, 200},
        {"Dolo 650", "Paracetamol", "OTC", "Tablet", R"([{"strength":"650mg"}])", 300, 250},
        {"Augmentin", "Amoxicillin + Clavulanic acid", "H", "Tablet", R"([{"strength":"625mg"}])",
         120, 2000},
        {"Mox", "Amoxicillin", "H", "Capsule", R"([{"strength":"500mg"},{"strength":"250mg"}])",
         200, 800},
        {"Azithral", "Azithromycin", "H", "Tablet", R"([{"strength":"500mg"}])", 0, 1500},
        {"Pantocid", "Pantoprazole", "H", "Tablet", R"([{"strength":"40mg"}])", 250, 900},
        {"Glycomet", "Metformin", "H", "Tablet", R"([{"strength":"500mg"},{"strength":"1g"}])", 500,
         300},
        {"Telma", "Telmisartan", "H", "Tablet", R"([{"strength":"40mg"}])", 180, 1100},
        {"Amlong", "Amlodipine", "H", "Tablet", R"([{"strength":"5mg"}])", 220, 500},
        {"Cetzine", "Cetirizine", "OTC", "Tablet", R"([{"strength":"10mg"}])", 350, 150},
        {"Otrivin", "Xylometazoline", "OTC", "Nasal drops", "[]", 40, 9000},
        {"Ciplox-D", "Ciprofloxacin + Dexamethasone", "H", "Ear drops", "[]", 60, 4500},
    }};
    // 400 days lies beyond the 90 days of the stock alerts, so the demo batches start to appear
    // among the expiring ones only after 310 days.
    const std::string expiry = clock::add_days(today, 400);
    for (const auto& drug : kDrugs) {
        const std::string id = ids::new_id();
        connection.run(
            "INSERT INTO drug_catalog (id, facility_id, name, generic_name, schedule, form,"
            " standard_doses, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {id, facility_id, std::string(drug.name), std::string(drug.generic),
             std::string(drug.schedule), std::string(drug.form), std::string(drug.doses), now});
        // A drug with stock 0 gets no batch, which gives the out-of-stock count something to show.
        if (drug.stock > 0) {
            // The reorder level and bin are left to the table's defaults. The batch number is
            // "DEMO-" and the first six characters of the drug's id.
            connection.run(
                "INSERT INTO stock_batches (id, facility_id, drug_catalog_id, batch_number,"
                " expiry_date, quantity_in_stock, unit_price_paise, created_at)"
                " VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {ids::new_id(), facility_id, id, "DEMO-" + id.substr(0, 6), expiry,
                 static_cast<std::int64_t>(drug.stock), static_cast<std::int64_t>(drug.price_paise),
                 now});
        }
    }
}

}  // namespace velkor::pharmacy
