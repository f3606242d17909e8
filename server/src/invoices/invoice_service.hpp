#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "invoices/invoice_repository.hpp"
#include "shared/auth_user.hpp"

namespace velkor::invoices {

inline constexpr int kDefaultListLimit = 50;
inline constexpr int kMaxListLimit = 200;

// The total the server stores: discount and tax are absolute amounts, tax added after the
// discount, and a discount beyond subtotal plus tax gives 0, never a negative bill.
std::int64_t invoice_total(std::int64_t subtotal, std::int64_t discount, std::int64_t tax);

// Outpatient (and daycare) invoices: prefill from a visit, raise, pay once, refund once.
class InvoiceService final {
  public:
    explicit InvoiceService(db::Database& database) : m_database(database) {}

    struct Prefill {
        std::vector<InvoiceLine> lines;     // what the visit has to bill and no invoice bills yet
        std::vector<InvoiceRecord> billed;  // the visit's invoices not refunded or cancelled
    };
    Prefill prefill(const AuthUser& user, const std::string& visit_id);
    InvoiceRecord create(const AuthUser& user, const db::Json& body);
    // The newest invoices as JSON text (an array), `search` and `status` narrowing them.
    std::string list_json(const AuthUser& user, const std::string& search,
                          const std::optional<std::string>& status, int limit);
    InvoiceRecord pay(const AuthUser& user, const std::string& id, const db::Json& body);
    InvoiceRecord refund(const AuthUser& user, const std::string& id);
    // One invoice of the user's facility with its lines, as its receipt prints it.
    struct WithLines {
        InvoiceRecord invoice;
        std::vector<InvoiceLine> lines;
    };
    WithLines find(const AuthUser& user, const std::string& id);
    struct Summary {
        std::string date;
        std::vector<SummaryRow> rows;
    };
    Summary summary(const AuthUser& user);

  private:
    db::Database& m_database;
};

// Raises an invoice inside the caller's transaction (walk-in sales pay it at once): numbers it
// from the facility's counter and records the audit entry.
InvoiceRecord raise_invoice(db::Connection& connection, const AuthUser& user, InvoiceRecord invoice,
                            const std::vector<InvoiceLine>& lines, const std::string& prefix);

}  // namespace velkor::invoices
