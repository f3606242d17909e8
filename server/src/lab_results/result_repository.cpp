/*
 * Holds the SQL behind the result worklist, result entry, sign-off and the lab's figures. Sample
 * reads share one SELECT text, to which each adds its own WHERE; the rows then pass through
 * with_tests, which fills in their tests with one further query. The writes are single updates
 * that open no transaction and check neither facility nor cancellation, so the caller must have
 * read the sample for its facility first and must hold the transaction that ties the steps
 * together.
 */
#include "lab_results/result_repository.hpp"

#include <map>

#include "db/row.hpp"

namespace velkor::lab {

namespace {

// The sample's order still stands (its sale was not refunded).
constexpr const char* kOrderLive =
    "NOT EXISTS (SELECT 1 FROM lab_orders x WHERE x.id = s.order_id AND x.cancelled_at IS NOT "
    "NULL)";

// Built on the first call and reused. It ends in a space because callers append WHERE directly.
// Staff are joined with LEFT JOIN since an open sample has no signer yet; an inner join would drop
// it.
const std::string& samples_select() {
    static const std::string sql = "SELECT " + db::columns<SampleRecord>() +
                                   " FROM lab_samples s JOIN lab_orders o ON o.id = s.order_id"
                                   " JOIN patients p ON p.id = o.patient_id LEFT JOIN staff_users "
                                   "u ON u.id = s.signed_off_by ";
    return sql;
}

}  // namespace

// Keeps the samples in the order given: the map leads from sample id to position, so each test row
// finds its sample without a search through the vector.
std::vector<SampleRecord> ResultRepository::with_tests(std::vector<SampleRecord> samples) {
    if (samples.empty()) return samples;
    std::map<std::string, std::size_t> at;
    for (std::size_t i = 0; i < samples.size(); ++i) at[samples[i].sample_id] = i;
    // One query for all the samples' tests; the ids go in as a JSON array, never into the SQL.
    db::Json ids = db::Json::array();
    for (const auto& sample : samples) ids.push_back(sample.sample_id);
    for (auto& test : db::select<SampleTest>(
             m_db,
             "SELECT " + db::columns<SampleTest>() +
                 " FROM lab_order_tests t JOIN lab_tests c ON c.id = t.test_id"
                 " WHERE t.sample_id IN (SELECT value FROM json_each(?)) ORDER BY c.test_name",
             {ids.dump()})) {
        // Rows come sorted by test name across all samples, so appending leaves each sample's own
        // tests in name order.
        const auto found = at.find(test.sample_id);
        if (found == at.end()) continue;
        samples[found->second].tests.push_back(std::move(test));
    }
    return samples;
}

std::vector<SampleRecord> ResultRepository::open_samples(const std::string& facility_id) {
    return with_tests(db::select<SampleRecord>(
        m_db,
        samples_select() + "WHERE s.facility_id = ? AND s.sample_status = 'COLLECTED' AND " +
            kOrderLive + " ORDER BY s.collected_at, s.barcode",
        {facility_id}));
}

// Samples of cancelled orders are returned too, unlike in open_samples, so callers must look at
// order_cancelled themselves.
std::optional<SampleRecord> ResultRepository::sample(const std::string& facility_id,
                                                     const std::string& sample_id) {
    auto found = db::select_one<SampleRecord>(
        m_db, samples_select() + "WHERE s.facility_id = ? AND s.id = ?", {facility_id, sample_id});
    if (!found) return std::nullopt;
    return with_tests({std::move(*found)}).front();
}

// Overwrites what the row held, so an earlier result must be read before this call if it is still
// needed.
void ResultRepository::save_result(const std::string& order_test_id,
                                   const std::optional<double>& numeric,
                                   const std::optional<std::string>& text, const std::string& flag,
                                   const std::string& user_id, const std::string& now) {
    m_db.run(
        "UPDATE lab_order_tests SET status = 'COMPLETED', result_numeric = ?, result_value = ?,"
        " abnormal_flag = ?, resulted_at = ?, resulted_by = ? WHERE id = ?",
        {numeric ? db::Value(*numeric) : db::Value(nullptr), db::text_or_null(text), flag, now,
         user_id, order_test_id});
}

// The status test in the WHERE lets the update itself decide: of two sign-offs, the second changes
// no row and gets false.
bool ResultRepository::sign_off(const std::string& sample_id, const std::string& user_id,
                                const std::string& now) {
    return m_db.run(
               "UPDATE lab_samples SET sample_status = 'COMPLETED', signed_off_at = ?,"
               " signed_off_by = ? WHERE id = ? AND sample_status = 'COLLECTED'",
               {now, user_id, sample_id}) == 1;
}

LabFigures ResultRepository::figures(const std::string& facility_id,
                                     const std::string& day_start_utc,
                                     const std::string& day_end_utc) {
    LabFigures figures;
    figures.pending_accession =
        m_db.query_one(
                "SELECT COUNT(DISTINCT o.id) AS n FROM lab_orders o JOIN lab_order_tests t ON"
                " t.order_id = o.id WHERE o.facility_id = ? AND t.status = 'ORDERED'"
                " AND o.cancelled_at IS NULL",
                {facility_id})
            ->at("n")
            .get<int>();
    // The day is half-open: a sample collected exactly at day_end_utc belongs to the next day.
    figures.samples_today =
        m_db.query_one(
                "SELECT COUNT(*) AS n FROM lab_samples WHERE facility_id = ? AND collected_at >= ?"
                " AND collected_at < ?",
                {facility_id, day_start_utc, day_end_utc})
            ->at("n")
            .get<int>();
    // The inner query gives each open sample its number of unfinished tests: with two of three
    // COMPLETED, waiting is 1 and the sample counts as in_process. COALESCE is needed because SUM
    // over no rows is NULL, which get<int> would reject.
    const auto open = m_db.query_one(
        "SELECT COALESCE(SUM(CASE WHEN waiting > 0 THEN 1 ELSE 0 END), 0) AS in_process,"
        " COALESCE(SUM(CASE WHEN waiting = 0 THEN 1 ELSE 0 END), 0) AS ready FROM (SELECT s.id,"
        " (SELECT COUNT(*) FROM lab_order_tests t WHERE t.sample_id = s.id AND t.status <>"
        " 'COMPLETED') AS waiting FROM lab_samples s WHERE s.facility_id = ? AND"
        " s.sample_status = 'COLLECTED' AND " +
            std::string(kOrderLive) + ")",
        {facility_id});
    figures.in_process = open->at("in_process").get<int>();
    figures.awaiting_signoff = open->at("ready").get<int>();
    return figures;
}

std::vector<SampleRecord> ResultRepository::recent(const std::string& facility_id, int limit) {
    return with_tests(db::select<SampleRecord>(
        m_db,
        samples_select() + "WHERE s.facility_id = ? ORDER BY s.collected_at DESC,"
                           " s.barcode DESC LIMIT ?",
        {facility_id, static_cast<std::int64_t>(limit)}));
}

// COALESCE keeps address and city from being JSON null, so a caller can read them as strings.
std::optional<db::Json> ResultRepository::facility(const std::string& facility_id) {
    return m_db.query_one(
        "SELECT name, COALESCE(address, '') AS address, COALESCE(city, '') AS city,"
        " utc_offset_minutes FROM facilities WHERE id = ?",
        {facility_id});
}

}  // namespace velkor::lab
