/*
 * Runs the SQL for invoices, their lines and the visits they bill on the one connection the
 * repository was given. The methods open no transaction of their own, so a caller that needs
 * several to stand together, such as taking a number and inserting the invoice that carries it,
 * must wrap them in one. Reads of invoice records share a SELECT with the patient joined in, and
 * each adds its own WHERE. A status change is a conditional UPDATE whose row count says whether it
 * took place. Amounts are stored as integer paise.
 */
#include "invoices/invoice_repository.hpp"

#include <cstdio>
#include <iterator>

#include "db/row.hpp"
#include "invoices/financial_year.hpp"
#include "invoices/money.hpp"
#include "shared/ids.hpp"

namespace velkor::invoices {

namespace {

// The aliases i and p must stay as they are, because InvoiceRecord::fields() names its columns
// through them and the callers' WHERE clauses use them too. The inner join means an invoice is
// returned only if its patient row exists.
const std::string& invoices_select() {
    static const std::string sql = "SELECT " + db::columns<InvoiceRecord>() +
                                   " FROM invoices i JOIN patients p ON p.id = i.patient_id";
    return sql;
}

// Makes typed text match literally anywhere in a column: "50%_a" becomes "%50\%\_a%". The escapes
// work only in a LIKE that declares ESCAPE '\', as the ones in write_list do.
std::string like_pattern(const std::string& text) {
    std::string escaped = "%";
    for (const char c : text) {
        // The backslash is escaped as well, or one typed by the user would change the meaning of
        // the character after it.
        if (c == '%' || c == '_' || c == '\\') escaped.push_back('\\');
        escaped.push_back(c);
    }
    return escaped + "%";
}

}  // namespace

// Each prefix, facility and financial year has its own counter row, so numbering starts again at 1
// when April opens a new key. With prefix "OPD" and today 2027-02-10 the year is "2026-27", and a
// counter at 123 gives "OPD/2026-27/000123".
std::string InvoiceRepository::next_number(const std::string& facility_id, const std::string& today,
                                           const std::string& prefix) {
    const std::string year = billing::financial_year(today);
    const std::string counter = "invoice:" + prefix + ":" + facility_id + ":" + year;
    // The first use of a key inserts 1 and later ones add 1, so the row exists by the time it is
    // read back. Call this inside a transaction: otherwise another writer could raise the counter
    // between the two statements and both would read the same number.
    m_db.run(
        "INSERT INTO counters (name, value) VALUES (?, 1)"
        " ON CONFLICT (name) DO UPDATE SET value = value + 1",
        {counter});
    const auto number = m_db.query_one("SELECT value FROM counters WHERE name = ?", {counter})
                            ->at("value")
                            .get<std::int64_t>();
    char text[48];
    // Six digits is a minimum width: 1000000 is printed in full. The buffer holds 47 characters
    // and snprintf cuts off the rest, so a long prefix needs a larger one.
    std::snprintf(text, sizeof text, "%s/%s/%06lld", prefix.c_str(), year.c_str(),
                  static_cast<long long>(number));
    return text;
}

void InvoiceRepository::insert(const InvoiceRecord& i, const std::vector<InvoiceLine>& lines,
                               const std::string& user_id) {
    // The values are bound by position and must keep the order of the column list. An invoice
    // inserted as PAID takes its business date as paid_date and the creating user as paid_by; for
    // other statuses both are null. updated_at starts equal to created_at.
    m_db.run(
        "INSERT INTO invoices (id, facility_id, invoice_number, kind, patient_id, visit_id,"
        " lab_order_id, payer_type, subtotal_paise, discount_paise, tax_paise, total_paise, status,"
        " payment_method, amount_paid_paise, business_date, paid_date, paid_at, paid_by,"
        " created_by, created_at, updated_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {i.id,
         i.facility_id,
         i.invoice_number,
         i.kind,
         i.patient_id,
         db::text_or_null(i.visit_id),
         db::text_or_null(i.lab_order_id),
         db::text_or_null(i.payer_type),
         i.subtotal_paise,
         i.discount_paise,
         i.tax_paise,
         i.total_paise,
         i.status,
         db::text_or_null(i.payment_method),
         i.amount_paid_paise,
         i.business_date,
         i.status == "PAID" ? db::Value(i.business_date) : db::Value(nullptr),
         db::text_or_null(i.paid_at),
         i.status == "PAID" ? db::Value(user_id) : db::Value(nullptr),
         user_id,
         i.created_at,
         i.created_at});
    // Positions run 1, 2, 3 in the order of the vector, and lines() sorts by them, so an invoice
    // reads back in the order it was entered.
    std::int64_t position = 0;
    for (const auto& line : lines) {
        m_db.run(
            "INSERT INTO invoice_lines (id, invoice_id, position, description, quantity,"
            " unit_price_paise, total_paise, lab_test_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {ids::new_id(), i.id, ++position, line.description, line.quantity,
             line.unit_price_paise, line.total_paise(), db::text_or_null(line.lab_test_id)});
    }
}

// An id that belongs to another facility gives no record, just like an id that does not exist.
std::optional<InvoiceRecord> InvoiceRepository::find(const std::string& facility_id,
                                                     const std::string& id) {
    return db::select_one<InvoiceRecord>(
        m_db, invoices_select() + " WHERE i.facility_id = ? AND i.id = ?", {facility_id, id});
}

// Takes no facility, so callers first obtain the invoice through a facility-bound read. The line
// total is not selected, because InvoiceLine works it out from quantity and price.
std::vector<InvoiceLine> InvoiceRepository::lines(const std::string& invoice_id) {
    std::vector<InvoiceLine> out;
    for (const auto& row :
         m_db.query("SELECT description, quantity, unit_price_paise, lab_test_id FROM invoice_lines"
                    " WHERE invoice_id = ? ORDER BY position",
                    {invoice_id})) {
        out.push_back({row.at("description"), db::int_column(row, "quantity"),
                       db::int_column(row, "unit_price_paise"),
                       db::text_column(row, "lab_test_id")});
    }
    return out;
}

void InvoiceRepository::write_list(std::string& out, const std::string& facility_id,
                                   const std::string& search,
                                   const std::optional<std::string>& status, int limit) {
    // Parameters are appended in step with the text of the query: facility, then three copies of
    // the pattern if there is a search, then the status, and the limit last. A new condition must
    // add its text and its values at the same point.
    std::string sql = invoices_select() + " WHERE i.facility_id = ?";
    db::Params params{facility_id};
    if (!search.empty()) {
        const std::string pattern = like_pattern(search);
        sql +=
            " AND (i.invoice_number LIKE ? ESCAPE '\\' OR p.mrn LIKE ? ESCAPE '\\'"
            " OR (p.first_name || ' ' || p.last_name) LIKE ? ESCAPE '\\')";
        params.insert(params.end(), {pattern, pattern, pattern});
    }
    if (status) {
        sql += " AND i.status = ?";
        params.emplace_back(*status);
    }
    // The invoice number settles the order of invoices created at the same instant.
    sql += " ORDER BY i.created_at DESC, i.invoice_number DESC LIMIT ?";
    params.emplace_back(static_cast<std::int64_t>(limit));
    out.append(db::select_json<InvoiceRecord>(m_db, sql, params));
}

// The status test inside the UPDATE makes check and change one step, so of two attempts to pay an
// invoice only one changes a row. The payment is always the full total.
bool InvoiceRepository::mark_paid(const std::string& id, const std::string& method,
                                  const std::string& today, const std::string& user_id,
                                  const std::string& now) {
    return m_db.run(
               "UPDATE invoices SET status = 'PAID', payment_method = ?,"
               " amount_paid_paise = total_paise, paid_date = ?, paid_at = ?, paid_by = ?,"
               " updated_at = ? WHERE id = ? AND status = 'PENDING'",
               {method, today, now, user_id, now, id}) == 1;
}

// amount_paid_paise and paid_date are left alone: the refund amount and both sides of summary()
// are derived from them.
bool InvoiceRepository::mark_refunded(const std::string& id, const std::string& today,
                                      const std::string& user_id, const std::string& now) {
    return m_db.run(
               "UPDATE invoices SET status = 'REFUNDED', refunded_date = ?, refunded_at = ?,"
               " refunded_by = ?, updated_at = ? WHERE id = ? AND status = 'PAID'",
               {today, now, user_id, now, id}) == 1;
}

// The PAID part selects by paid_date, not by status, so a later refund does not alter the day the
// money came in. An invoice of 50000 paise paid on the 3rd and refunded on the 5th shows +50000 on
// the 3rd and -50000 on the 5th; with both on one day the two rows cancel out. Pending and
// cancelled rows carry the invoice total, which is not money taken.
std::vector<SummaryRow> InvoiceRepository::summary(const std::string& facility_id,
                                                   const std::string& day) {
    return db::select<SummaryRow>(
        m_db,
        "SELECT " + db::columns<SummaryRow>() +
            " FROM ("
            " SELECT 'PAID' AS status, payment_method, COUNT(*) AS total_invoices,"
            "  SUM(amount_paid_paise) AS total_paise FROM invoices"
            "  WHERE facility_id = ? AND paid_date = ? GROUP BY payment_method"
            " UNION ALL SELECT 'REFUNDED', payment_method, COUNT(*),"
            "  -SUM(amount_paid_paise) FROM invoices"
            "  WHERE facility_id = ? AND refunded_date = ? GROUP BY payment_method"
            " UNION ALL SELECT status, payment_method, COUNT(*), SUM(total_paise)"
            "  FROM invoices WHERE facility_id = ? AND business_date = ?"
            "  AND status IN ('PENDING', 'CANCELLED') GROUP BY status, payment_method"
            ") ORDER BY CASE status WHEN 'PAID' THEN 0 WHEN 'REFUNDED' THEN 1"
            " ELSE 2 END, status, payment_method",
        {facility_id, day, facility_id, day, facility_id, day});
}

// The visit's own fee wins over the doctor's standard fee. The left join keeps a visit whose
// doctor has no staff row, and a fee missing in both places comes back as nullopt, distinct from a
// fee of 0.
std::optional<VisitToBill> InvoiceRepository::visit(const std::string& facility_id,
                                                    const std::string& visit_id) {
    const auto row = m_db.query_one(
        "SELECT v.patient_id, v.visit_status,"
        " COALESCE(v.consultation_fee_paise, s.opd_fee_paise) AS fee_paise"
        " FROM opd_visits v LEFT JOIN staff_users s ON s.id = v.doctor_id"
        " WHERE v.facility_id = ? AND v.id = ?",
        {facility_id, visit_id});
    if (!row) return std::nullopt;
    const auto& fee = row->at("fee_paise");
    return VisitToBill{
        row->at("patient_id"), row->at("visit_status"),
        fee.is_number_integer() ? std::optional(fee.get<std::int64_t>()) : std::nullopt};
}

std::vector<InvoiceRecord> InvoiceRepository::open_invoices_of_visit(const std::string& facility_id,
                                                                     const std::string& visit_id) {
    // rowid puts invoices with the same created_at in a fixed order.
    return db::select<InvoiceRecord>(m_db,
                                     invoices_select() +
                                         " WHERE i.facility_id = ? AND i.visit_id = ?"
                                         " AND i.status IN ('PENDING', 'PAID')"
                                         " ORDER BY i.created_at, i.rowid",
                                     {facility_id, visit_id});
}

// Each ordered test becomes a line of quantity 1, at its GENERAL price if there is one and
// otherwise at the price on the test itself. A test ordered twice gives two lines. There is no
// facility filter, so the visit must already be known to belong to the user's facility.
std::vector<InvoiceLine> InvoiceRepository::visit_lab_lines(const std::string& visit_id) {
    std::vector<InvoiceLine> out;
    for (const auto& row : m_db.query(
             "SELECT t.id, t.test_name, COALESCE(pr.price_paise, t.price_paise) AS price_paise"
             " FROM lab_orders o JOIN lab_order_tests ot ON ot.order_id = o.id"
             " JOIN lab_tests t ON t.id = ot.test_id"
             " LEFT JOIN lab_test_prices pr ON pr.test_id = t.id AND pr.payer_type = 'GENERAL'"
             " WHERE o.visit_id = ? ORDER BY o.created_at, t.test_name",
             {visit_id})) {
        out.push_back({row.at("test_name"), 1, db::int_column(row, "price_paise"),
                       db::text_column(row, "id")});
    }
    return out;
}

}  // namespace velkor::invoices
