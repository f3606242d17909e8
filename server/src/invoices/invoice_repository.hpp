#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "db/database.hpp"
#include "db/record.hpp"

namespace velkor::invoices {

struct InvoiceLine {
    std::string description;
    std::int64_t quantity = 1;
    std::int64_t unit_price_paise = 0;
    std::optional<std::string> lab_test_id;
    [[nodiscard]] std::int64_t total_paise() const { return quantity * unit_price_paise; }
};

struct InvoiceRecord {
    std::string id;
    std::string facility_id;
    std::string invoice_number;
    std::string kind;  // OPD (desk and daycare) or WALKIN
    std::string patient_id;
    std::optional<std::string> visit_id;
    std::optional<std::string> lab_order_id;
    std::optional<std::string> payer_type;
    std::int64_t subtotal_paise = 0;
    std::int64_t discount_paise = 0;
    std::int64_t tax_paise = 0;
    std::int64_t total_paise = 0;
    std::string status;
    std::optional<std::string> payment_method;
    std::int64_t amount_paid_paise = 0;
    std::int64_t refunded_paise = 0;  // what was handed back: the whole payment, once refunded
    std::string business_date;
    std::optional<std::string> paid_at;
    std::optional<std::string> refunded_at;
    std::string created_at;
    // The patient, for lists and receipts.
    std::string first_name;
    std::string last_name;
    std::string mrn;

    static constexpr auto fields() {
        using I = InvoiceRecord;
        return std::tuple{
            db::field("i.id", "id", &I::id),
            db::field("i.facility_id", "", &I::facility_id),
            db::field("i.invoice_number", "invoice_number", &I::invoice_number),
            db::field("i.kind", "kind", &I::kind),
            db::field("i.patient_id", "patient_id", &I::patient_id),
            db::field("i.visit_id", "visit_id", &I::visit_id),
            db::field("i.lab_order_id", "lab_order_id", &I::lab_order_id),
            db::field("i.payer_type", "payer_type", &I::payer_type),
            db::money_text("i.subtotal_paise", "subtotal_amount", &I::subtotal_paise),
            db::money_text("i.discount_paise", "discount_amount", &I::discount_paise),
            db::money_text("i.tax_paise", "tax_amount", &I::tax_paise),
            db::money_text("i.total_paise", "total_amount", &I::total_paise),
            db::field("i.status", "status", &I::status),
            db::field("i.payment_method", "payment_method", &I::payment_method),
            db::money_text("i.amount_paid_paise", "amount_paid", &I::amount_paid_paise),
            db::money_text("CASE WHEN i.status = 'REFUNDED' THEN i.amount_paid_paise ELSE 0 END",
                           "amount_refunded", &I::refunded_paise),
            db::field("i.business_date", "business_date", &I::business_date),
            db::field("i.paid_at", "paid_at", &I::paid_at),
            db::field("i.refunded_at", "refunded_at", &I::refunded_at),
            db::field("i.created_at", "created_at", &I::created_at),
            db::field("COALESCE(p.first_name, '')", "first_name", &I::first_name),
            db::field("COALESCE(p.last_name, '')", "last_name", &I::last_name),
            db::field("COALESCE(p.mrn, '')", "mrn", &I::mrn)};
    }
};

// A line of the day's Z-report: invoices of one status and payment method, and their money.
struct SummaryRow {
    std::string status;
    std::optional<std::string> payment_method;
    std::int64_t total_invoices = 0;
    std::int64_t total_paise = 0;

    static constexpr auto fields() {
        return std::tuple{
            db::field("status", "status", &SummaryRow::status),
            db::field("payment_method", "payment_method", &SummaryRow::payment_method),
            db::field("total_invoices", "total_invoices", &SummaryRow::total_invoices),
            db::money_text("COALESCE(total_paise, 0)", "total_revenue", &SummaryRow::total_paise)};
    }
};

// The visit an invoice bills, as the desk needs it.
struct VisitToBill {
    std::string patient_id;
    std::string status;
    std::optional<std::int64_t> fee_paise;  // the fee the visit started with
};

// SQL of invoices and their lines.
class InvoiceRepository final {
  public:
    explicit InvoiceRepository(db::Connection& connection) : m_db(connection) {}

    // The next number of the facility's financial year for the kind, e.g. "OPD/2026-27/000123".
    std::string next_number(const std::string& facility_id, const std::string& today,
                            const std::string& prefix);
    void insert(const InvoiceRecord& invoice, const std::vector<InvoiceLine>& lines,
                const std::string& user_id);
    std::optional<InvoiceRecord> find(const std::string& facility_id, const std::string& id);
    std::vector<InvoiceLine> lines(const std::string& invoice_id);
    // Appends the newest invoices as a JSON array, those matching `search` (number, MRN or
    // name) and `status` when given.
    void write_list(std::string& out, const std::string& facility_id, const std::string& search,
                    const std::optional<std::string>& status, int limit);
    // Moves PENDING to PAID; false when the invoice was not PENDING.
    bool mark_paid(const std::string& id, const std::string& method, const std::string& today,
                   const std::string& user_id, const std::string& now);
    // Moves PAID to REFUNDED; false when the invoice was not PAID.
    bool mark_refunded(const std::string& id, const std::string& today, const std::string& user_id,
                       const std::string& now);
    // The day's Z-report: money taken (PAID, by the day of payment) and given back (REFUNDED,
    // negative, by the day of the refund) per method, the cash reports' own days; then the
    // day's invoices still PENDING or CANCELLED.
    std::vector<SummaryRow> summary(const std::string& facility_id, const std::string& day);

    std::optional<VisitToBill> visit(const std::string& facility_id, const std::string& visit_id);
    // The visit's invoices still standing (PENDING or PAID), oldest first.
    std::vector<InvoiceRecord> open_invoices_of_visit(const std::string& facility_id,
                                                      const std::string& visit_id);
    // Tests ordered for the visit, priced for the general payer.
    std::vector<InvoiceLine> visit_lab_lines(const std::string& visit_id);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::invoices
