/*
 * Reads and writes lab tests and their payer prices in SQL on the connection the repository was
 * given. Statements on lab_tests filter by facility, while those on lab_test_prices go by test id
 * alone, so a caller must first establish that the test belongs to the user's facility. No method
 * opens a transaction; a caller that needs several statements to hold together opens one around
 * them.
 */
#include "lab_catalog/catalog_repository.hpp"

namespace velkor::lab {

namespace {

// Builds the SELECT head once, on first use, from the columns CatalogTest declares, so list and
// find read the same columns and add only their own WHERE clause.
const std::string& tests() {
    static const std::string sql = "SELECT " + db::columns<CatalogTest>() + " FROM lab_tests";
    return sql;
}

// Binds an absent bound as SQL NULL, so that a missing limit stays distinct from a limit of 0.
db::Value bound(const std::optional<double>& value) {
    return value ? db::Value(*value) : db::Value(nullptr);
}

}  // namespace

std::vector<CatalogTest> CatalogRepository::list(const std::string& facility_id) {
    return db::select<CatalogTest>(m_db,
                                   tests() +
                                       " WHERE facility_id = ?"
                                       " ORDER BY department, test_name, test_code",
                                   {facility_id});
}

std::optional<CatalogTest> CatalogRepository::find(const std::string& facility_id,
                                                   const std::string& id) {
    return db::select_one<CatalogTest>(m_db, tests() + " WHERE facility_id = ? AND id = ?",
                                       {facility_id, id});
}

// NOCASE makes codes that differ only in ASCII letter case clash: with "CBC" stored, "cbc" counts
// as taken. The test named by except_id is left out, so an update that keeps its own code does not
// clash with itself.
bool CatalogRepository::code_taken(const std::string& facility_id, const std::string& code,
                                   const std::string& except_id) {
    return m_db
        .query_one(
            "SELECT 1 AS taken FROM lab_tests WHERE facility_id = ? AND test_code = ? COLLATE"
            " NOCASE AND id <> ?",
            {facility_id, code, except_id})
        .has_value();
}

// The values follow the column list by position, so the two must change together. now is bound
// twice, giving a new row equal created_at and updated_at.
void CatalogRepository::insert(const std::string& facility_id, const CatalogTest& test,
                               const std::string& now) {
    m_db.run(
        "INSERT INTO lab_tests (id, facility_id, test_code, test_name, department, sample_type,"
        " reference_range_min, reference_range_max, reference_range_text, unit, price_paise,"
        " created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {test.id, facility_id, test.test_code, test.test_name, test.department, test.sample_type,
         bound(test.reference_range_min), bound(test.reference_range_max),
         test.reference_range_text, test.unit, test.price_paise, now, now});
}

// Rewrites each editable column and leaves created_at alone. If no row matches both facility and
// id, the statement changes nothing and this method does not report it, so the caller checks
// existence first.
void CatalogRepository::update(const std::string& facility_id, const CatalogTest& test,
                               const std::string& now) {
    m_db.run(
        "UPDATE lab_tests SET test_code = ?, test_name = ?, department = ?, sample_type = ?,"
        " reference_range_min = ?, reference_range_max = ?, reference_range_text = ?, unit = ?,"
        " price_paise = ?, updated_at = ? WHERE facility_id = ? AND id = ?",
        {test.test_code, test.test_name, test.department, test.sample_type,
         bound(test.reference_range_min), bound(test.reference_range_max),
         test.reference_range_text, test.unit, test.price_paise, now, facility_id, test.id});
}

// The CASE gives a fixed payer order whatever order the rows were stored in: GENERAL, CORPORATE,
// INSURANCE, then other types.
std::vector<PayerPrice> CatalogRepository::prices(const std::string& test_id) {
    return db::select<PayerPrice>(
        m_db,
        "SELECT " + db::columns<PayerPrice>() +
            " FROM lab_test_prices WHERE test_id = ?"
            " ORDER BY CASE payer_type WHEN 'GENERAL' THEN 1 WHEN 'CORPORATE' THEN 2"
            " WHEN 'INSURANCE' THEN 3 ELSE 4 END",
        {test_id});
}

// Old rows go first, so a payer type missing from the new list loses its price, and an empty list
// leaves the test with none. Needs the caller's transaction, otherwise a failed insert could leave
// the prices half replaced.
void CatalogRepository::replace_prices(const std::string& test_id,
                                       const std::vector<PayerPrice>& prices) {
    m_db.run("DELETE FROM lab_test_prices WHERE test_id = ?", {test_id});
    for (const auto& price : prices) {
        m_db.run("INSERT INTO lab_test_prices (test_id, payer_type, price_paise) VALUES (?, ?, ?)",
                 {test_id, price.payer_type, price.price_paise});
    }
}

}  // namespace velkor::lab
