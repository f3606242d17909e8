#include "invoices/invoice_repository.hpp"

#include <cstdio>
#include <iterator>

#include "db/json_text.hpp"
#include "db/row.hpp"
#include "invoices/financial_year.hpp"
#include "invoices/money.hpp"
#include "shared/ids.hpp"

namespace velkor::invoices {

namespace {

constexpr const char* kSelect =
    "SELECT i.id, i.facility_id, i.invoice_number, i.kind, i.patient_id, i.visit_id,"
    " i.lab_order_id, i.payer_type, i.subtotal_paise, i.discount_paise, i.tax_paise,"
    " i.total_paise, i.status, i.payment_method, i.amount_paid_paise, i.business_date,"
    " i.paid_at, i.refunded_at, i.created_at, p.first_name, p.last_name, p.mrn"
    " FROM invoices i JOIN patients p ON p.id = i.patient_id";

InvoiceRecord invoice_of(const db::Json& row) {
    return InvoiceRecord{.id = row.at("id"),
                         .facility_id = row.at("facility_id"),
                         .invoice_number = row.at("invoice_number"),
                         .kind = row.at("kind"),
                         .patient_id = row.at("patient_id"),
                         .visit_id = db::text_column(row, "visit_id"),
                         .lab_order_id = db::text_column(row, "lab_order_id"),
                         .payer_type = db::text_column(row, "payer_type"),
                         .subtotal_paise = db::int_column(row, "subtotal_paise"),
                         .discount_paise = db::int_column(row, "discount_paise"),
                         .tax_paise = db::int_column(row, "tax_paise"),
                         .total_paise = db::int_column(row, "total_paise"),
                         .status = row.at("status"),
                         .payment_method = db::text_column(row, "payment_method"),
                         .amount_paid_paise = db::int_column(row, "amount_paid_paise"),
                         .business_date = row.at("business_date"),
                         .paid_at = db::text_column(row, "paid_at"),
                         .refunded_at = db::text_column(row, "refunded_at"),
                         .created_at = row.at("created_at"),
                         .first_name = db::text_column(row, "first_name").value_or(""),
                         .last_name = db::text_column(row, "last_name").value_or(""),
                         .mrn = db::text_column(row, "mrn").value_or("")};
}

std::string like_pattern(const std::string& text) {
    std::string escaped = "%";
    for (const char c : text) {
        if (c == '%' || c == '_' || c == '\\') escaped.push_back('\\');
        escaped.push_back(c);
    }
    return escaped + "%";
}

}  // namespace

std::string InvoiceRepository::next_number(const std::string& facility_id, const std::string& today,
                                           const std::string& prefix) {
    const std::string year = billing::financial_year(today);
    const std::string counter = "invoice:" + prefix + ":" + facility_id + ":" + year;
    m_db.run(
        "INSERT INTO counters (name, value) VALUES (?, 1)"
        " ON CONFLICT (name) DO UPDATE SET value = value + 1",
        {counter});
    const auto number = m_db.query_one("SELECT value FROM counters WHERE name = ?", {counter})
                            ->at("value")
                            .get<std::int64_t>();
    char text[48];
    std::snprintf(text, sizeof text, "%s/%s/%06lld", prefix.c_str(), year.c_str(),
                  static_cast<long long>(number));
    return text;
}

void InvoiceRepository::insert(const InvoiceRecord& i, const std::vector<InvoiceLine>& lines,
                               const std::string& user_id) {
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
    std::int64_t position = 0;
    for (const auto& line : lines) {
        m_db.run(
            "INSERT INTO invoice_lines (id, invoice_id, position, description, quantity,"
            " unit_price_paise, total_paise, lab_test_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {ids::new_id(), i.id, ++position, line.description, line.quantity,
             line.unit_price_paise, line.total_paise(), db::text_or_null(line.lab_test_id)});
    }
}

std::optional<InvoiceRecord> InvoiceRepository::find(const std::string& facility_id,
                                                     const std::string& id) {
    const auto row = m_db.query_one(std::string(kSelect) + " WHERE i.facility_id = ? AND i.id = ?",
                                    {facility_id, id});
    if (!row) return std::nullopt;
    return invoice_of(*row);
}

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
    // The columns in the order nlohmann-json sorts the members of `invoice_json`, so that the
    // answer is the one a JSON object per invoice gave; amounts are written as rupee texts.
    static constexpr const char* kKeys[] = {"amount_paid",
                                            "amount_refunded",
                                            "business_date",
                                            "created_at",
                                            "discount_amount",
                                            "first_name",
                                            "id",
                                            "invoice_number",
                                            "kind",
                                            "lab_order_id",
                                            "last_name",
                                            "mrn",
                                            "paid_at",
                                            "patient_id",
                                            "payer_type",
                                            "payment_method",
                                            "refunded_at",
                                            "status",
                                            "subtotal_amount",
                                            "tax_amount",
                                            "total_amount",
                                            "visit_id"};
    static constexpr bool kAmount[std::size(kKeys)] = {
        true,  true,  false, false, true,  false, false, false, false, false, false,
        false, false, false, false, false, false, false, true,  true,  true,  false};
    std::string sql =
        "SELECT i.amount_paid_paise,"
        // What was handed back: the whole payment, once the invoice is refunded.
        " CASE WHEN i.status = 'REFUNDED' THEN i.amount_paid_paise ELSE 0 END,"
        " i.business_date, i.created_at, i.discount_paise, COALESCE(p.first_name, ''), i.id,"
        " i.invoice_number, i.kind, i.lab_order_id, COALESCE(p.last_name, ''),"
        " COALESCE(p.mrn, ''), i.paid_at, i.patient_id, i.payer_type, i.payment_method,"
        " i.refunded_at, i.status, i.subtotal_paise, i.tax_paise, i.total_paise, i.visit_id"
        " FROM invoices i JOIN patients p ON p.id = i.patient_id WHERE i.facility_id = ?";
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
    sql += " ORDER BY i.created_at DESC, i.invoice_number DESC LIMIT ?";
    params.emplace_back(static_cast<std::int64_t>(limit));
    db::JsonText json(out);
    out.push_back('[');
    bool first_row = true;
    m_db.each_row(sql, params, [&](const db::RowView& row) {
        json.raw(first_row ? "{" : ",{");
        first_row = false;
        for (int column = 0; column < static_cast<int>(std::size(kKeys)); ++column) {
            json.key(kKeys[column], column == 0);
            if (kAmount[column]) {
                out.push_back('"');
                out.append(billing::rupees_text(row.integer(column)));
                out.push_back('"');
            } else {
                json.column(row, column);
            }
        }
        json.raw("}");
        return true;
    });
    out.push_back(']');
}

bool InvoiceRepository::mark_paid(const std::string& id, const std::string& method,
                                  const std::string& today, const std::string& user_id,
                                  const std::string& now) {
    return m_db.run(
               "UPDATE invoices SET status = 'PAID', payment_method = ?,"
               " amount_paid_paise = total_paise, paid_date = ?, paid_at = ?, paid_by = ?,"
               " updated_at = ? WHERE id = ? AND status = 'PENDING'",
               {method, today, now, user_id, now, id}) == 1;
}

bool InvoiceRepository::mark_refunded(const std::string& id, const std::string& today,
                                      const std::string& user_id, const std::string& now) {
    return m_db.run(
               "UPDATE invoices SET status = 'REFUNDED', refunded_date = ?, refunded_at = ?,"
               " refunded_by = ?, updated_at = ? WHERE id = ? AND status = 'PAID'",
               {today, now, user_id, now, id}) == 1;
}

std::vector<SummaryRow> InvoiceRepository::summary(const std::string& facility_id,
                                                   const std::string& day) {
    std::vector<SummaryRow> out;
    for (const auto& row :
         m_db.query("SELECT * FROM ("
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
                    {facility_id, day, facility_id, day, facility_id, day})) {
        out.push_back({row.at("status"), db::text_column(row, "payment_method"),
                       db::int_column(row, "total_invoices"), db::int_column(row, "total_paise")});
    }
    return out;
}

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
    std::vector<InvoiceRecord> out;
    for (const auto& row :
         m_db.query(std::string(kSelect) +
                        " WHERE i.facility_id = ? AND i.visit_id = ?"
                        " AND i.status IN ('PENDING', 'PAID') ORDER BY i.created_at, i.rowid",
                    {facility_id, visit_id})) {
        out.push_back(invoice_of(row));
    }
    return out;
}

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
