/*
 * Connects lab orders to HTTP and to the patient timeline. make_orders_module first adds an event
 * source to the shared timeline list, then builds one OrderService that the route handlers share
 * through a shared_ptr, which keeps it alive as long as a handler exists. The handlers read the
 * request, call the service and pick the success status, while the order rules are checked in the
 * service. The service keeps references to the database and the timeline list, so both must
 * outlive the module.
 */
#include "lab_orders/order_routes.hpp"

#include <memory>

#include "lab_catalog/lab_terms.hpp"
#include "lab_orders/order_service.hpp"
#include "shared/body_readers.hpp"
#include "shared/json_io.hpp"
#include "shared/pagination.hpp"

namespace velkor::lab {

namespace {

// Narrower than kClinicalReaders: lab technicians and nurses may read a visit's tests but not
// place an order through this route.
const std::vector<Role> kOrderers{Role::Admin, Role::Doctor};

Json to_json(const PatientOrderLine& line) {
    return {{"order_id", line.order_id},     {"created_at", line.created_at},
            {"panel_name", line.panel_name}, {"sample_status", line.sample_status},
            {"status", line.status},         {"sample_id", line.sample_id}};
}

}  // namespace

Module make_orders_module(db::Database& database, std::vector<TimelineSource>& timeline) {
    // Captures nothing and works on the connection it is handed, so it does not depend on the
    // service built below.
    timeline.emplace_back([](db::Connection& connection, const std::string& facility_id,
                             const std::string& patient_id) {
        std::vector<db::Json> events;
        for (const auto& line :
             OrderRepository(connection).patient_lines(facility_id, patient_id)) {
            // One order yields an event per test, so the order id alone would repeat; the test
            // name is added to tell them apart.
            events.push_back({{"id", line.order_id + ":" + line.panel_name},
                              {"type", "LAB_ORDER"},
                              {"event_date", line.created_at},
                              {"ref_id", line.order_id},
                              {"summary", line.panel_name},
                              {"status", line.status}});
        }
        return events;
    });

    auto service = std::make_shared<OrderService>(database, timeline);
    Module module{"lab_orders", {{"zodoza"}}, {}};
    module.routes = {
        {.method = Method::Post,
         .path = "/zodoza/orders",
         .access = Access::Bearer,
         .roles = kOrderers,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const auto placed = service->create(user, parse_object_body(req));
                 // 201 when an order was made; 200 with a null orderId when all the tests were on
                 // order for the visit already, listed in skipped.
                 send_json(res, placed.order_id ? 201 : 200,
                           {{"orderId", placed.order_id ? Json(*placed.order_id) : Json(nullptr)},
                            {"skipped", placed.skipped}});
             }},
        {.method = Method::Get,
         .path = "/zodoza/orders/pending-accession",
         .access = Access::Bearer,
         .roles = kLabStaff,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // The service hands over finished JSON text, which is sent without building a
                 // Json tree.
                 send_data_text(res, service->pending_json(user, requested_page(req, 500)));
             }},
        {.method = Method::Post,
         .path = std::string("/zodoza/orders/") + kId + "/accession",
         .access = Access::Bearer,
         .roles = kLabStaff,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const auto made = service->accession(user, req.matches[1], parse_object_body(req));
                 // A repeat creates nothing, hence 200; the body has the same shape, so the client
                 // can print the barcode either way.
                 send_json(res, made.repeat ? 200 : 201,
                           {{"sampleId", made.sample_id},
                            {"barcode", made.barcode},
                            {"repeat", made.repeat}});
             }},
        {.method = Method::Get,
         .path = std::string("/zodoza/orders/visit/") + kId,
         .access = Access::Bearer,
         .roles = kClinicalReaders,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_json(res, 200, {{"testIds", service->visit_test_ids(user, req.matches[1])}});
             }},
        {.method = Method::Get,
         .path = std::string("/zodoza/orders/patient/") + kId,
         .access = Access::Bearer,
         .roles = kClinicalReaders,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // Starts as an array because a default Json is null: a patient without orders
                 // gets [] and not null.
                 Json list = Json::array();
                 for (const auto& line : service->patient_lines(user, req.matches[1])) {
                     list.push_back(to_json(line));
                 }
                 send_json(res, 200, {{"orders", list}});
             }},
    };
    return module;
}

}  // namespace velkor::lab
