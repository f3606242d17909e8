/*
 * Holds the rules for outpatient invoices: what may be billed, how totals are made and which
 * status changes are allowed. Input is checked first; then each change runs in one transaction
 * that covers the repository calls and the audit entry and is committed last, so a throw on the
 * way skips the commit. Facility, user and dates come from the signed-in user and the server, not
 * from the request body. raise_invoice is the shared path for making an invoice and leaves the
 * transaction to its caller.
 */
#include "invoices/invoice_service.hpp"

#include <algorithm>
#include <cctype>
#include <set>

#include "audit/audit_log.hpp"
#include "invoices/money.hpp"
#include "lab_catalog/lab_terms.hpp"
#include "lab_orders/order_service.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/facility_day.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::invoices {

namespace {

constexpr std::size_t kMaxLines = 100;
const std::vector<std::string> kStatuses{"PENDING", "PAID", "REFUNDED", "CANCELLED"};
const std::vector<std::string> kPayMethods{"CASH", "CARD", "UPI"};

// JSON numbers are read as double, so 2 and 2.0 both pass while 2.5 and the string "2" are
// refused. A missing quantity is an error, not 1.
std::int64_t whole_quantity(const db::Json& line) {
    const auto it = line.find("quantity");
    if (it != line.end() && it->is_number()) {
        const double value = it->get<double>();
        // The range is tested before the cast, because converting a double that does not fit in
        // int64 is undefined behaviour.
        if (value >= 1 && value <= static_cast<double>(billing::kMaxQuantity) &&
            value == static_cast<double>(static_cast<std::int64_t>(value))) {
            return static_cast<std::int64_t>(value);
        }
    }
    throw BadRequest("Each line's quantity must be a whole number from 1 to " +
                     std::to_string(billing::kMaxQuantity));
}

// Turns the request's items into lines, or throws at the first bad one. Lines made here have no
// lab_test_id, which is why prefill recognises billed tests by description.
std::vector<InvoiceLine> read_lines(const db::Json& body) {
    const auto it = body.find("items");
    if (it == body.end() || !it->is_array() || it->empty()) {
        throw BadRequest("An invoice needs at least one line");
    }
    if (it->size() > kMaxLines) throw BadRequest("Too many lines on one invoice");
    std::vector<InvoiceLine> lines;
    for (const auto& item : *it) {
        if (!item.is_object()) throw BadRequest("Each line must be an object");
        const auto description = optional_field(item, "description", 200);
        if (!description) throw BadRequest("Each line needs a description");
        lines.push_back(
            {.description = *description,
             .quantity = whole_quantity(item),
             // A cleared price is a line given free.
             .unit_price_paise = paise_field(item, "unitPrice", 0, billing::kMaxAmountRupees, 0),
             .lab_test_id = std::nullopt});
        // Quantity and price can each be within range while their product is not. Capping each
        // line, with at most kMaxLines of them, also bounds the subtotal that raise_invoice adds
        // up.
        if (lines.back().total_paise() > billing::kMaxLinePaise) {
            throw BadRequest(
                std::string("A line's amount cannot exceed ") + billing::kMaxInvoiceText + " (" +
                    lines.back().description + ")",
                {{"items", std::string("a line is above ") + billing::kMaxInvoiceText}});
        }
    }
    return lines;
}

// The same description, whatever its case or surrounding spaces: how the desk names a billed line.
std::string line_key(const std::string& description) {
    std::string key = trimmed(description);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

// A malformed id, an unknown id and an invoice of another facility all give the same NotFound.
InvoiceRecord found(InvoiceRepository& invoices, const AuthUser& user, const std::string& id) {
    if (!ids::is_valid_id(id)) throw NotFound("Invoice not found");
    auto invoice = invoices.find(user.facility_id, id);
    if (!invoice) throw NotFound("Invoice not found");
    return *invoice;
}

}  // namespace

// The result never goes below zero: 50000 - 5000 + 2500 gives 47500, while 50000 - 60000 + 0 gives
// 0 instead of -10000.
std::int64_t invoice_total(std::int64_t subtotal, std::int64_t discount, std::int64_t tax) {
    return std::max<std::int64_t>(0, subtotal - discount + tax);
}

// The caller sets kind, patient, status, discount, tax and any visit or lab order; the id,
// facility, dates, number and totals are filled in here and overwrite what was passed. Call it
// within an open transaction on the same connection, so that the counter, invoice, lines and audit
// entry are saved together.
InvoiceRecord raise_invoice(db::Connection& connection, const AuthUser& user, InvoiceRecord invoice,
                            const std::vector<InvoiceLine>& lines, const std::string& prefix) {
    InvoiceRepository invoices(connection);
    invoice.id = ids::new_id();
    invoice.facility_id = user.facility_id;
    // The number depends on this date, because the financial year is taken from it, so it must be
    // set first.
    invoice.business_date = facility_today(connection, user.facility_id);
    invoice.invoice_number = invoices.next_number(user.facility_id, invoice.business_date, prefix);
    invoice.created_at = clock::now_iso();
    invoice.subtotal_paise = 0;
    for (const auto& line : lines) invoice.subtotal_paise += line.total_paise();
    invoice.total_paise =
        invoice_total(invoice.subtotal_paise, invoice.discount_paise, invoice.tax_paise);
    // Both are checked because either can be over alone: a discount can pull a subtotal above the
    // limit back under it, and tax can push the total past it.
    if (invoice.subtotal_paise > billing::kMaxInvoicePaise ||
        invoice.total_paise > billing::kMaxInvoicePaise) {
        throw BadRequest(std::string("An invoice cannot total more than ") +
                         billing::kMaxInvoiceText);
    }
    // An invoice may be raised already paid. The amount and time are set here; insert() adds the
    // paid date and the user from the same status.
    if (invoice.status == "PAID") {
        invoice.amount_paid_paise = invoice.total_paise;
        invoice.paid_at = invoice.created_at;
    }
    invoices.insert(invoice, lines, user.id);
    audit::record(connection, user,
                  {.action = "invoice.create",
                   .entity_type = "invoice",
                   .entity_id = invoice.id,
                   .details = {{"invoice_number", invoice.invoice_number},
                               {"kind", invoice.kind},
                               {"total_paise", invoice.total_paise},
                               {"status", invoice.status}}});
    // Read back so that the result carries the patient's name and MRN, which come from the join
    // and are not set on the record above.
    return *invoices.find(user.facility_id, invoice.id);
}

// Suggests the lines still to be billed for a visit and saves nothing. It collects the
// descriptions on the visit's pending and paid invoices, builds the consultation and lab lines,
// and keeps those whose description is not among them. Once an invoice is refunded its lines are
// offered again.
InvoiceService::Prefill InvoiceService::prefill(const AuthUser& user, const std::string& visit_id) {
    if (!ids::is_valid_id(visit_id)) throw NotFound("Visit not found");
    InvoiceRepository invoices(m_database.connection());
    const auto visit = invoices.visit(user.facility_id, visit_id);
    if (!visit) throw NotFound("Visit not found");
    Prefill prefill;
    prefill.billed = invoices.open_invoices_of_visit(user.facility_id, visit_id);
    // What an invoice of the visit not refunded already bills is not offered again.
    std::set<std::string> billed;
    for (const auto& invoice : prefill.billed) {
        for (const auto& line : invoices.lines(invoice.id))
            billed.insert(line_key(line.description));
    }
    std::vector<InvoiceLine> lines;
    // A visit with no known fee, or a fee of 0, gets no consultation line.
    if (visit->fee_paise && *visit->fee_paise > 0) {
        lines.push_back({"Consultation Fee", 1, *visit->fee_paise, std::nullopt});
    }
    for (auto& line : invoices.visit_lab_lines(visit_id)) lines.push_back(std::move(line));
    for (auto& line : lines) {
        // A billed "consultation fee " hides "Consultation Fee", since both give the same key. One
        // billed line hides every candidate of that name, while two unbilled lines of the same
        // name both stay.
        if (!billed.contains(line_key(line.description))) prefill.lines.push_back(std::move(line));
    }
    return prefill;
}

// The body is validated before the transaction opens, so bad input does no database work. The
// patient is taken from the visit, never from the body.
InvoiceRecord InvoiceService::create(const AuthUser& user, const db::Json& body) {
    const auto visit_id = optional_text(body, "visitId");
    if (!visit_id || !ids::is_valid_id(*visit_id)) throw BadRequest("Choose the visit to bill");
    const auto lines = read_lines(body);
    InvoiceRecord invoice{
        .kind = "OPD",
        .visit_id = visit_id,
        .discount_paise = paise_field(body, "discountAmount", 0, billing::kMaxAmountRupees, 0),
        .tax_paise = paise_field(body, "taxAmount", 0, billing::kMaxAmountRupees, 0),
        .status = "PENDING"};
    auto& connection = m_database.connection();
    db::Transaction tx(connection);
    // Read inside the transaction, so the status check and the new invoice rest on the same state
    // of the visit.
    const auto visit = InvoiceRepository(connection).visit(user.facility_id, *visit_id);
    if (!visit) throw BadRequest("Visit not found");
    if (visit->status == "CANCELLED") throw Conflict("A cancelled visit cannot be billed");
    invoice.patient_id = visit->patient_id;
    auto made = raise_invoice(connection, user, invoice, lines, "OPD");
    tx.commit();
    return made;
}

std::string InvoiceService::list_json(const AuthUser& user, const std::string& search,
                                      const std::optional<std::string>& status, int limit) {
    if (status && std::find(kStatuses.begin(), kStatuses.end(), *status) == kStatuses.end()) {
        throw BadRequest("status must be PENDING, PAID, REFUNDED or CANCELLED");
    }
    // Counted in characters, not bytes, and before trimming, so surrounding spaces count towards
    // the 100.
    if (utf8_length(search) > 100) throw BadRequest("The search text is too long");
    std::string out;
    // Room for about 640 bytes per row, so a limit of 50 reserves 32000. It only saves
    // reallocations, as the string still grows if rows are longer. The limit must not be negative,
    // since the cast would make it huge.
    out.reserve(static_cast<std::size_t>(limit) * 640);
    InvoiceRepository(m_database.connection())
        .write_list(out, user.facility_id, trimmed(search), status, limit);
    return out;
}

InvoiceRecord InvoiceService::pay(const AuthUser& user, const std::string& id,
                                  const db::Json& body) {
    const auto method = optional_text(body, "paymentMethod");
    if (!method ||
        std::find(kPayMethods.begin(), kPayMethods.end(), *method) == kPayMethods.end()) {
        throw BadRequest("paymentMethod must be CASH, CARD or UPI");
    }
    auto& connection = m_database.connection();
    db::Transaction tx(connection);
    InvoiceRepository invoices(connection);
    const InvoiceRecord invoice = found(invoices, user, id);
    // mark_paid decides whether the invoice can be paid; the record read above supplies the number
    // and status for the message.
    if (!invoices.mark_paid(invoice.id, *method, facility_today(connection, user.facility_id),
                            user.id, clock::now_iso())) {
        throw Conflict("Invoice " + invoice.invoice_number + " is " + invoice.status +
                       " and cannot be paid");
    }
    audit::record(connection, user,
                  {.action = "invoice.pay",
                   .entity_type = "invoice",
                   .entity_id = invoice.id,
                   .details = {{"invoice_number", invoice.invoice_number},
                               {"payment_method", *method},
                               {"amount_paise", invoice.total_paise}}});
    // Read again because the first copy still shows the invoice as it was before payment.
    auto paid = found(invoices, user, id);
    tx.commit();
    return paid;
}

InvoiceRecord InvoiceService::refund(const AuthUser& user, const std::string& id) {
    auto& connection = m_database.connection();
    db::Transaction tx(connection);
    InvoiceRepository invoices(connection);
    const InvoiceRecord invoice = found(invoices, user, id);
    // Marking comes before the lab order is cancelled, so an invoice that is not PAID throws here
    // and its order is left alone.
    if (!invoices.mark_refunded(invoice.id, facility_today(connection, user.facility_id), user.id,
                                clock::now_iso())) {
        throw Conflict("Invoice " + invoice.invoice_number + " is " + invoice.status +
                       " and cannot be refunded");
    }
    // A refunded lab sale is not worked any further.
    if (invoice.lab_order_id) lab::cancel_order(connection, user, *invoice.lab_order_id);
    audit::record(connection, user,
                  {.action = "invoice.refund",
                   .entity_type = "invoice",
                   .entity_id = invoice.id,
                   .details = {{"invoice_number", invoice.invoice_number},
                               {"amount_paise", invoice.amount_paid_paise}}});
    auto refunded = found(invoices, user, id);
    tx.commit();
    return refunded;
}

InvoiceService::WithLines InvoiceService::find(const AuthUser& user, const std::string& id) {
    auto& connection = m_database.connection();
    db::Transaction tx(connection);  // the invoice and its lines read as one
    InvoiceRepository invoices(connection);
    // Members are initialised in order, so found() has confirmed the facility before lines() runs
    // with the bare id.
    WithLines whole{.invoice = found(invoices, user, id), .lines = invoices.lines(id)};
    tx.commit();
    return whole;
}

InvoiceService::Summary InvoiceService::summary(const AuthUser& user) {
    auto& connection = m_database.connection();
    // The day is fetched once, so the date returned is the one the rows were selected by, even
    // around midnight.
    const std::string today = facility_today(connection, user.facility_id);
    return {today, InvoiceRepository(connection).summary(user.facility_id, today)};
}

}  // namespace velkor::invoices
