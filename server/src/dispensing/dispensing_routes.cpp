/*
 * Serves the HTTP side of dispensing: each POST body is read into a request struct and checked for
 * shape before the service is called, so a malformed one never opens a transaction. Rules that
 * need stored records stay in the service. Amounts go out in rupees, converted from the service's
 * whole paise. All four routes demand bearer access and a role from the same list, and their
 * handlers share one service object.
 */
#include "dispensing/dispensing_routes.hpp"

#include <memory>

#include "db/money.hpp"
#include "dispensing/dispense_service.hpp"
#include "drug_safety/safety_service.hpp"
#include "pharmacy/pharmacy_input.hpp"
#include "shared/body_readers.hpp"
#include "shared/http_error.hpp"
#include "shared/json_io.hpp"
#include "shared/pagination.hpp"

namespace velkor::dispensing {

namespace {

const std::vector<Role> kPharmacy{Role::Admin, Role::Pharmacist};
// The line limit holds for sales and returns alike, the quantity limits per line: 100 lines of
// 100,000 make at most 10,000,000 units in one sale.
constexpr std::size_t kMaxLines = 100;
constexpr std::int64_t kMaxSaleQuantity = 100'000;
constexpr std::int64_t kMaxReturnQuantity = 9'999;

// The lower bound of 1 keeps out zero and negative quantities; a negative sale line would lower
// the total.
std::vector<SaleLine> read_lines(const Json& body, std::int64_t max_quantity) {
    std::vector<SaleLine> lines;
    for (const auto& entry : pharmacy::object_list(body, "items", kMaxLines)) {
        lines.push_back(SaleLine{pharmacy::id_field(entry, "inventoryId"),
                                 pharmacy::whole_number(entry, "quantity", 1, max_quantity)});
    }
    return lines;
}

// Folds empty text into no value, so later checks need a single test and never meet a name that is
// present but empty.
std::optional<std::string> non_empty(std::string text) {
    return text.empty() ? std::nullopt : std::optional(std::move(text));
}

// The client's own unit prices, names and classes in `items` are not read: the server prices
// and classifies every line from its records.
SaleRequest read_sale(const Json& body) {
    SaleRequest sale;
    // A missing patientId and an explicit null both mean a walk-in. Either the patient or the
    // walk-in name is set, never both, and sell() relies on that when it picks the name.
    if (body.contains("patientId") && !body["patientId"].is_null()) {
        sale.patient_id = pharmacy::id_field(body, "patientId");
    } else {
        sale.walkin_name = non_empty(pharmacy::optional_bounded_text(body, "walkinName", 200));
        if (!sale.walkin_name) {
            throw BadRequest("Walk-in name is required");
        }
    }
    sale.doctor_name = non_empty(pharmacy::optional_bounded_text(body, "walkinDoctorName", 200));
    sale.lines = read_lines(body, kMaxSaleQuantity);
    if (body.contains("prescriptionId") && !body["prescriptionId"].is_null()) {
        sale.prescription_id = pharmacy::id_field(body, "prescriptionId");
        // sell() books the prescription under the sale's patient and dereferences that id, so this
        // has to hold before the call.
        if (!sale.patient_id) throw BadRequest("A prescription is dispensed to its patient");
    }
    sale.safety_override = drug_safety::read_override(body);
    return sale;
}

ReturnRequest read_return(const Json& body) {
    ReturnRequest request;
    // Without a patient the return is still accepted, but the service then matches it only to the
    // batch, not to sale lines.
    if (body.contains("patientId") && !body["patientId"].is_null()) {
        request.patient_id = pharmacy::id_field(body, "patientId");
    }
    request.reason = pharmacy::optional_bounded_text(body, "reason", 500);
    if (request.reason.empty()) {
        throw BadRequest("Reason for return is required");
    }
    request.lines = read_lines(body, kMaxReturnQuantity);
    return request;
}

// Absent values are written as null, not left out, so each sale has the same keys.
Json to_json(const Dispense& dispense) {
    return {{"id", dispense.id},
            {"patient_id", dispense.patient_id ? Json(*dispense.patient_id) : Json(nullptr)},
            {"patient_name", dispense.patient_name},
            {"mrn", dispense.mrn ? Json(*dispense.mrn) : Json(nullptr)},
            {"doctor_name", dispense.doctor_name ? Json(*dispense.doctor_name) : Json(nullptr)},
            {"total_amount", db::rupees(dispense.total_paise)},
            {"dispensed_by", dispense.dispensed_by},
            {"created_at", dispense.created_at},
            {"items", dispense.items}};
}

Json list_of(const std::vector<Dispense>& dispenses) {
    // Starts as an array so that no sales answer [] and not null.
    Json list = Json::array();
    for (const auto& dispense : dispenses) {
        list.push_back(to_json(dispense));
    }
    return list;
}

}  // namespace

Module make_dispensing_module(db::Database& database) {
    // Each handler copies the pointer, which keeps the service alive after this function returns.
    // The service holds only a reference to the database, so the database must outlive the module.
    auto service = std::make_shared<DispenseService>(database);
    Module module{"dispensing", {{"zirirave"}}, {}};
    module.routes = {
        {.method = Method::Post,
         .path = "/zirirave/dispense",
         .access = Access::Bearer,
         .roles = kPharmacy,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const SaleResult sale = service->sell(user, read_sale(parse_object_body(req)));
                 send_json(res, 201,
                           {{"dispenseId", sale.dispense_id},
                            {"total_amount", db::rupees(sale.total_paise)},
                            {"register_entries", sale.register_entries}});
             }},
        {.method = Method::Get,
         .path = "/zirirave/dispense",
         .access = Access::Bearer,
         .roles = kPharmacy,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const Page page = parse_page(req, 100, 500);
                 send_data(res, list_of(service->history(user, query_param(req, "patientId"),
                                                         page.limit)));
             }},
        {.method = Method::Post,
         .path = "/zirirave/returns",
         .access = Access::Bearer,
         .roles = kPharmacy,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const ReturnResult result =
                     service->accept_return(user, read_return(parse_object_body(req)));
                 send_json(res, 201,
                           {{"returnId", result.return_id},
                            {"total_credit", db::rupees(result.total_credit_paise)}});
             }},
        {.method = Method::Get,
         .path = "/zirirave/schedule-register",
         .access = Access::Bearer,
         .roles = kPharmacy,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const Page page = parse_page(req, 5000, 20000);
                 // The facility's day travels with the rows because the export is named by it, and
                 // the client's own clock may show another day.
                 send_json(res, 200,
                           {{"data", service->schedule_register(user, page.limit)},
                            {"facility_today", service->today(user)}});
             }},
    };
    return module;
}

}  // namespace velkor::dispensing
