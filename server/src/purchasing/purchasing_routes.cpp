/*
 * Builds the HTTP routes for suppliers and purchase orders and shapes their JSON. Handlers pass
 * the user, the id from the path and the parsed body to one shared service, then convert its
 * record with the to_json overloads here. Pharmacists may read suppliers and work with orders,
 * while changing a supplier is left to administrators.
 */
#include "purchasing/purchasing_routes.hpp"

#include <memory>

#include "db/money.hpp"
#include "pharmacy/pharmacy_input.hpp"
#include "purchasing/purchasing_service.hpp"
#include "shared/body_readers.hpp"
#include "shared/json_io.hpp"

namespace velkor::purchasing {

namespace {

const std::vector<Role> kPharmacy{Role::Admin, Role::Pharmacist};
const std::vector<Role> kAdmins{Role::Admin};
// The single capture group is the id that the handlers read as matches[1]. It admits no slash, so
// the order path does not swallow the "/receive" that is appended to it below.
constexpr const char* kSupplierPath = R"(/zirirave/suppliers/([A-Za-z0-9_-]+))";
constexpr const char* kOrderPath = R"(/zirirave/purchase/([A-Za-z0-9_-]+))";

Json to_json(const Supplier& supplier) {
    return {{"id", supplier.id},
            {"name", supplier.fields.name},
            {"phone", supplier.fields.phone},
            {"email", supplier.fields.email},
            {"gst_number", supplier.fields.gst_number},
            {"address", supplier.fields.address},
            {"is_active", supplier.is_active}};
}

// Amounts are kept in paise and converted to rupees only here, on the way out.
Json to_json(const PurchaseOrder& order) {
    Json body{{"id", order.id},
              {"po_number", order.po_number},
              {"supplier_id", order.supplier_id},
              {"supplier_name", order.supplier_name},
              {"status", order.status},
              {"total_amount", db::rupees(order.total_paise)},
              {"created_at", order.created_at}};
    // The key is left out when there are no lines, so entries of the order list, which are loaded
    // without them, do not appear to be empty orders.
    if (!order.items.empty()) {
        body["items"] = order.items;
    }
    return body;
}

// Works for any record that has a to_json overload above, currently suppliers and orders.
template <typename T>
Json list_of(const std::vector<T>& records) {
    Json list = Json::array();
    for (const auto& record : records) {
        list.push_back(to_json(record));
    }
    return list;
}

}  // namespace

Module make_purchasing_module(db::Database& database) {
    // Shared by copy among the handlers, so the service stays alive after this function returns.
    auto service = std::make_shared<PurchasingService>(database);
    Module module{"purchasing", {{"zirirave"}}, {}};
    module.routes = {
        {.method = Method::Get,
         .path = "/zirirave/suppliers",
         .access = Access::Bearer,
         .roles = kPharmacy,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // Only the exact text "true" includes inactive suppliers; a missing parameter or
                 // another value such as "1" lists the active ones.
                 const bool all = query_param(req, "include_inactive").value_or("") == "true";
                 send_data(res, list_of(service->suppliers(user, all)));
             }},
        {.method = Method::Post,
         .path = "/zirirave/suppliers",
         .access = Access::Bearer,
         .roles = kAdmins,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_data(res, to_json(service->create_supplier(user, parse_object_body(req))),
                           201);
             }},
        {.method = Method::Put,
         .path = kSupplierPath,
         .access = Access::Bearer,
         .roles = kAdmins,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // Index 1 is the captured id; index 0 would be the whole matched path.
                 send_data(res, to_json(service->update_supplier(user, req.matches[1],
                                                                 parse_object_body(req))));
             }},
        {.method = Method::Patch,
         .path = kSupplierPath,
         .access = Access::Bearer,
         .roles = kAdmins,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_data(res, to_json(service->set_supplier_active(user, req.matches[1],
                                                                     parse_object_body(req))));
             }},
        {.method = Method::Get,
         .path = "/zirirave/purchase",
         .access = Access::Bearer,
         .roles = kPharmacy,
         .handler = [service](
                        const httplib::Request&, httplib::Response& res,
                        const AuthUser& user) { send_data(res, list_of(service->orders(user))); }},
        {.method = Method::Post,
         .path = "/zirirave/purchase",
         .access = Access::Bearer,
         .roles = kPharmacy,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_data(res, to_json(service->create_order(user, parse_object_body(req))), 201);
             }},
        {.method = Method::Get,
         .path = kOrderPath,
         .access = Access::Bearer,
         .roles = kPharmacy,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 Json order = to_json(service->order(user, req.matches[1]));
                 // The detail promises an items array, so the key that to_json omits for an order
                 // without lines is restored as an empty list. Clients can then loop over it
                 // without testing for it.
                 if (!order.contains("items")) {
                     order["items"] = Json::array();
                 }
                 send_data(res, order);
             }},
        {.method = Method::Patch,
         .path = std::string(kOrderPath) + "/receive",
         .access = Access::Bearer,
         .roles = kPharmacy,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // Answers with the order as the service returns it after the receipt, through the
                 // same to_json as the other routes, so `items` appears only if that record has
                 // lines.
                 send_data(res,
                           to_json(service->receive(user, req.matches[1], parse_object_body(req))));
             }},
    };
    return module;
}

}  // namespace velkor::purchasing
