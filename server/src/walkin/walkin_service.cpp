/*
 * Registers patients and sells lab tests at the counter. Estimates and sales read the payer and
 * test ids with the same helpers and go through the same pricing function, so they follow the same
 * price rules. A sale prices the tests, places the lab order and raises a paid invoice inside one
 * transaction, while an estimate only reads.
 */
#include "walkin/walkin_service.hpp"

#include <algorithm>

#include "invoices/invoice_service.hpp"
#include "lab_catalog/lab_terms.hpp"
#include "lab_orders/order_service.hpp"
#include "patients/patient_service.hpp"
#include "shared/body_readers.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"
#include "shared/json_io.hpp"

namespace velkor::walkin {

namespace {

// Applied to the list as sent, before duplicates are dropped: 51 copies of one id are refused.
constexpr std::size_t kMaxTests = 50;
const std::vector<std::string> kPayMethods{"CASH", "CARD", "UPI"};

std::string payer_of(const db::Json& body) {
    const auto payer = optional_text(body, "payerType").value_or("GENERAL");
    if (!lab::is_one_of(lab::kPayerTypes, payer)) {
        throw BadRequest("payerType must be GENERAL, CORPORATE, INSURANCE or GOVT_SCHEME");
    }
    return payer;
}

// Gives the ids in the order sent, each once: [A, B, A] becomes [A, B], so a repeated test is not
// added twice to the total. A missing or null list gives an empty result, which estimate prices at
// 0 and order refuses.
std::vector<std::string> test_ids_of(const db::Json& body) {
    const auto it = body.find("testIds");
    if (it == body.end() || it->is_null()) return {};
    if (!it->is_array()) throw BadRequest("testIds must be a list of test ids");
    if (it->size() > kMaxTests) throw BadRequest("Too many tests in one bill");
    std::vector<std::string> ids;
    for (const auto& id : *it) {
        if (!id.is_string() || !ids::is_valid_id(id.get<std::string>())) {
            throw BadRequest("testIds must be a list of test ids");
        }
        if (std::find(ids.begin(), ids.end(), id.get<std::string>()) == ids.end()) {
            ids.push_back(id);
        }
    }
    return ids;
}

// Each test at the payer's price where the catalogue has one, else at its base price.
Estimate price(db::Connection& connection, const std::string& facility_id,
               const std::vector<std::string>& test_ids, const std::string& payer) {
    Estimate estimate;
    for (const auto& id : test_ids) {
        // The payer condition sits in the join, not in WHERE, so a test without a price for that
        // payer keeps its row and falls back to the base price. With a base of 50000 paise and a
        // CORPORATE price of 42000, CORPORATE pays 42000 and a payer without an entry 50000. A
        // test of another facility is reported as unknown.
        const auto row = connection.query_one(
            "SELECT t.id, t.test_name, COALESCE(p.price_paise, t.price_paise) AS price_paise"
            " FROM lab_tests t"
            " LEFT JOIN lab_test_prices p ON p.test_id = t.id AND p.payer_type = ?"
            " WHERE t.facility_id = ? AND t.id = ?",
            {payer, facility_id, id});
        if (!row) throw BadRequest("Unknown test: " + id);
        estimate.tests.push_back(
            {row->at("id"), row->at("test_name"), row->at("price_paise").get<std::int64_t>()});
        estimate.total_paise += estimate.tests.back().price_paise;
    }
    return estimate;
}

}  // namespace

std::string registry_gender(const db::Json& value) {
    // A value that is not a string becomes empty text here and ends in the same field error as an
    // unknown code.
    const std::string code = value.is_string() ? value.get<std::string>() : "";
    if (code == "M") return "Male";
    if (code == "F") return "Female";
    if (code == "O") return "Other";
    throw BadRequest("Check the highlighted fields", {{"gender", "must be M, F or O"}});
}

db::Json WalkinService::register_patient(const AuthUser& user, const db::Json& body) {
    // Only the listed fields and the gender are copied into the form; anything else in the request
    // is dropped before the registry sees it.
    db::Json form = db::Json::object();
    for (const char* key : {"first_name", "last_name", "phone", "dob"}) {
        const auto it = body.find(key);
        // An empty optional field of the quick form is simply not given.
        if (it != body.end() && !(it->is_string() && trimmed(it->get<std::string>()).empty())) {
            form[key] = *it;
        }
    }
    form["gender"] = registry_gender(body.value("gender", db::Json("M")));
    return patients::PatientService(m_database, m_timeline).register_patient(user, form);
}

Estimate WalkinService::estimate(const AuthUser& user, const db::Json& body) {
    const auto payer = payer_of(body);
    return price(m_database.connection(), user.facility_id, test_ids_of(body), payer);
}

Sale WalkinService::order(const AuthUser& user, const db::Json& body) {
    const auto patient_id = optional_text(body, "patientId");
    if (!patient_id || !ids::is_valid_id(*patient_id)) throw BadRequest("Choose the patient");
    const auto test_ids = test_ids_of(body);
    if (test_ids.empty()) throw BadRequest("Pick at least one test");
    const auto method = optional_text(body, "paymentMethod").value_or("");
    if (std::find(kPayMethods.begin(), kPayMethods.end(), method) == kPayMethods.end()) {
        throw BadRequest("paymentMethod must be CASH, CARD or UPI");
    }
    const auto payer = payer_of(body);
    auto& connection = m_database.connection();
    // Opened once the body has passed its checks. Pricing, order and invoice stand or fall
    // together: a throw before commit() must not leave an order without its invoice.
    db::Transaction tx(connection);
    // Priced afresh from the catalogue; no amount is taken from the request or from an earlier
    // estimate.
    const Estimate priced = price(connection, user.facility_id, test_ids, payer);
    const auto placed = lab::place_order(
        connection, user, {.patient_id = *patient_id, .source = "WALKIN", .test_ids = test_ids});
    // Without an order id there is nothing to bill, so the sale stops before an invoice is raised.
    if (!placed.order_id) throw Conflict("Every test is already on order");
    std::vector<invoices::InvoiceLine> lines;
    for (const auto& test : priced.tests) {
        lines.push_back({test.test_name, 1, test.price_paise, test.id});
    }
    const auto invoice = invoices::raise_invoice(connection, user,
                                                 {.kind = "WALKIN",
                                                  .patient_id = *patient_id,
                                                  .lab_order_id = placed.order_id,
                                                  .payer_type = payer,
                                                  .status = "PAID",
                                                  .payment_method = method},
                                                 lines, "LAB");
    tx.commit();
    // Filled by position in the field order of Sale; the first three are all strings, so a swap
    // would still compile.
    return {invoice.id, invoice.invoice_number, *placed.order_id, invoice.total_paise};
}

}  // namespace velkor::walkin
