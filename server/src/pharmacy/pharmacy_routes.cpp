/*
 * Builds the pharmacy's route table, in which an entry joins a method and path to the roles
 * allowed and a handler that reads the request and writes JSON. The catalogue, stock and alert
 * handlers share one InventoryService, while the drug search goes straight to the repository.
 * Handlers pass on the signed-in user or that user's facility id, so the facility does not come
 * from the request.
 */
#include "pharmacy/pharmacy_routes.hpp"

#include <memory>

#include "pharmacy/drug_repository.hpp"
#include "pharmacy/inventory_service.hpp"
#include "pharmacy/pharmacy_input.hpp"
#include "shared/body_readers.hpp"
#include "shared/facility_day.hpp"
#include "shared/http_error.hpp"
#include "shared/json_io.hpp"
#include "shared/pagination.hpp"

namespace velkor::pharmacy {

namespace {

// Each set contains the next. Doctors and nurses may look drugs up but not open the stock list; a
// pharmacist may enter stock but not add or change a drug.
const std::vector<Role> kDrugReaders{Role::Admin, Role::Doctor, Role::Nurse, Role::Pharmacist};
const std::vector<Role> kPharmacy{Role::Admin, Role::Pharmacist};
const std::vector<Role> kAdmins{Role::Admin};

// Starting from Json::array() makes an empty vector go out as [] and not as null. Each record type
// passed in needs its own JSON conversion.
template <typename T>
Json list_of(const std::vector<T>& records) {
    Json list = Json::array();
    for (const auto& record : records) {
        list.push_back(record);
    }
    return list;
}

}  // namespace

// The JSON library finds this by argument-dependent lookup, which is how list_of and Json(...) can
// take a DrugMatch. A drug without a form still gets the `form` key, as null.
void to_json(Json& out, const DrugMatch& drug) {
    Json doses = Json::array();
    for (const auto& strength : drug.standard_doses) {
        // The double braces make an object with one member; a single pair would be read as a
        // two-element array.
        doses.push_back({{"strength", strength}});
    }
    out = {{"id", drug.id},
           {"name", drug.name},
           {"generic_name", drug.generic_name},
           {"schedule", drug.schedule},
           {"form", drug.form ? Json(*drug.form) : Json(nullptr)},
           {"standard_doses", doses},
           {"is_active", drug.is_active},
           {"stock", drug.stock}};
}

// The handlers hold the service through copies of the shared pointer, so it lives as long as the
// routes do. The database is captured by reference and must outlive the module.
Module make_pharmacy_module(db::Database& database) {
    auto service = std::make_shared<InventoryService>(database);
    Module module{"pharmacy", {{"dirirar"}, {"zirirave"}, {"api"}}, {}};
    module.routes = {
        {.method = Method::Get,
         .path = "/dirirar/drugs/search",
         .access = Access::Bearer,
         .roles = kDrugReaders,
         .handler =
             [&database](const httplib::Request& req, httplib::Response& res,
                         const AuthUser& user) {
                 const std::string text = query_param(req, "q").value_or("");
                 // Only the limit is used below; the search is given no offset.
                 const Page page = parse_page(req, 10, 50);
                 Json drugs = Json::array();
                 auto& connection = database.connection();
                 // Without search text the answer is 200 with two empty lists, not the whole
                 // catalogue.
                 if (!text.empty()) {
                     const std::string today = facility_today(connection, user.facility_id);
                     drugs = list_of(DrugRepository(connection)
                                         .search(user.facility_id, text, today, page.limit));
                 }
                 // The desk reads `drugs`, the pharmacy's search field `data`.
                 send_json(res, 200, {{"drugs", drugs}, {"data", drugs}});
             }},
        // The catalogue, inactive drugs included; `q` narrows it and `is_active=true` keeps the
        // drugs in use, for the ward's medication orders.
        {.method = Method::Get,
         .path = "/api/v1/drug-catalog",
         .access = Access::Bearer,
         .roles = kDrugReaders,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const auto limit_text = query_param(req, "_limit");
                 // This limit stands unless `_limit` is given, which then replaces it.
                 int limit = parse_page(req, 100, 500).limit;
                 if (limit_text) {
                     // std::stoi stops at the first character that is not a digit, so "20abc"
                     // yields 20 with `used` at 2; comparing that with the length refuses it.
                     // "abc" and a number too big for int throw exceptions derived from
                     // std::logic_error, which become a BadRequest below.
                     try {
                         std::size_t used = 0;
                         limit = std::stoi(*limit_text, &used);
                         if (used != limit_text->size() || limit < 1) {
                             throw BadRequest("_limit must be a whole number above 0");
                         }
                     } catch (const std::logic_error&) {
                         throw BadRequest("_limit must be a whole number above 0");
                     }
                     // Too large a `_limit` is lowered, not refused: 1000 becomes 500.
                     limit = std::min(limit, 500);
                 }
                 send_data(res, list_of(service->catalogue(user, query_param(req, "q").value_or(""),
                                                           query_flag(req, "is_active"), limit)));
             }},
        {.method = Method::Post,
         .path = "/api/v1/drug-catalog",
         .access = Access::Bearer,
         .roles = kAdmins,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_data(res, service->create_drug(user, parse_object_body(req)), 201);
             }},
        {.method = Method::Patch,
         .path = R"(/api/v1/drug-catalog/([A-Za-z0-9_-]+))",
         .access = Access::Bearer,
         .roles = kAdmins,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // matches[1] is the id captured by the parentheses in the path, and matches[0]
                 // would be the whole path. Adding another group before it would shift the index.
                 send_data(
                     res, Json(service->update_drug(user, req.matches[1], parse_object_body(req))));
             }},
        {.method = Method::Get,
         .path = "/zirirave/inventory",
         .access = Access::Bearer,
         .roles = kPharmacy,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // The service returns finished JSON text with its own `data` member, so it is set
                 // as the body directly; send_data would wrap it a second time.
                 res.set_content(service->inventory_json(user, requested_page(req, 500)),
                                 "application/json");
             }},
        {.method = Method::Post,
         .path = "/zirirave/inventory",
         .access = Access::Bearer,
         .roles = kPharmacy,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_data(res, service->add_stock(user, parse_object_body(req)), 201);
             }},
        {.method = Method::Get,
         .path = "/zirirave/alerts/expiry",
         .access = Access::Bearer,
         .roles = kPharmacy,
         .handler =
             [&database, service](const httplib::Request&, httplib::Response& res,
                                  const AuthUser& user) {
                 const StockAlerts alerts = service->alerts(user);
                 // `facility_today` stands beside `data`, not inside it, as in the stock list's
                 // answer. The two batch lists go through list_of, so a facility with no alerts
                 // gets empty lists.
                 send_json(
                     res, 200,
                     {{"data",
                       {{"expiring", list_of(alerts.expiring)},
                        {"low_stock", list_of(alerts.low_stock)},
                        {"expiring_within_30_days", alerts.expiring_within_30_days},
                        {"out_of_stock_drugs", alerts.out_of_stock_drugs}}},
                      {"facility_today", facility_today(database.connection(), user.facility_id)}});
             }},
    };
    return module;
}

}  // namespace velkor::pharmacy
