#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "lab_orders/order_repository.hpp"
#include "shared/auth_user.hpp"
#include "shared/timeline.hpp"

namespace velkor::lab {

struct OrderRequest {
    std::string patient_id;
    std::optional<std::string> visit_id;
    std::string source = "DESK";  // DESK, WARD or WALKIN
    std::string priority;
    std::string diagnosis;
    std::string clinical_notes;
    std::vector<std::string> test_ids;
};

struct PlacedOrder {
    std::optional<std::string> order_id;  // none when every test was skipped
    std::vector<std::string> skipped;     // requested ids already on order for the visit
};

// Places an order inside the caller's transaction, so a ward round or a walk-in bill can make its
// lab order together with its own record. Checks the patient, the visit and every test id
// (400 otherwise) and skips tests already on order for the visit. Records the audit entry.
PlacedOrder place_order(db::Connection& connection, const AuthUser& user,
                        const OrderRequest& request);

// Cancels an order inside the caller's transaction (its sale was refunded): its tests leave the
// accession list and the worklist; reports already signed off stay. False when it was cancelled
// already. Records the audit entry.
bool cancel_order(db::Connection& connection, const AuthUser& user, const std::string& order_id);

// Lab orders and accession.
class OrderService final {
  public:
    OrderService(db::Database& database, std::vector<TimelineSource>& timeline)
        : m_database(database), m_timeline(timeline) {}

    PlacedOrder create(const AuthUser& user, const db::Json& body);
    std::vector<std::string> visit_test_ids(const AuthUser& user, const std::string& visit_id);
    std::vector<PatientOrderLine> patient_lines(const AuthUser& user,
                                                const std::string& patient_id);
    // The pending accession list as JSON text (an array): all, or the page of orders asked for.
    std::string pending_json(const AuthUser& user, const std::optional<Page>& page);

    struct Accessioned {
        std::string sample_id;
        std::string barcode;
        bool repeat = false;  // the sample existed already: its barcode is given again
    };
    Accessioned accession(const AuthUser& user, const std::string& order_id, const db::Json& body);

  private:
    db::Database& m_database;
    std::vector<TimelineSource>& m_timeline;
    // The last pending list's size, so that the next one's text is allocated once.
    inline static std::atomic<std::size_t> s_pending_size{16 * 1024};
};

}  // namespace velkor::lab
