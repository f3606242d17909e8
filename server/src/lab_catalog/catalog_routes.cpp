/*
 * Binds the catalogue's HTTP routes to CatalogService. Each handler takes the id from the path and
 * the body from the request where it needs them, calls one service method and sends the result as
 * JSON. Field checks and database work are left to the service, so its exceptions pass through the
 * handlers uncaught here.
 */
#include "lab_catalog/catalog_routes.hpp"

#include <memory>

#include "db/money.hpp"
#include "lab_catalog/catalog_service.hpp"
#include "lab_catalog/lab_terms.hpp"
#include "shared/body_readers.hpp"
#include "shared/json_io.hpp"

namespace velkor::lab {

namespace {}  // namespace

Module make_catalog_module(db::Database& database) {
    // Each handler captures this shared pointer by value, which keeps the service alive after this
    // function returns, for as long as a handler exists.
    auto service = std::make_shared<CatalogService>(database);
    // kId supplies the pattern for the test id, and its match is what the handlers read as
    // req.matches[1]. Putting another capture group ahead of it would shift that index.
    const std::string test_path = std::string("/zodoza/catalog/") + kId;
    Module module{"lab_catalog", {{"zodoza"}}, {}};
    module.routes = {
        {.method = Method::Get,
         .path = "/zodoza/catalog",
         .access = Access::Bearer,
         .roles = {},
         .handler =
             [service](const httplib::Request&, httplib::Response& res, const AuthUser& user) {
                 // Starts as an explicit array so that an empty catalogue is answered as [] and
                 // not as null.
                 Json list = Json::array();
                 for (const auto& test : service->list(user)) list.push_back(Json(test));
                 send_data(res, list);
             }},
        {.method = Method::Post,
         .path = "/zodoza/catalog",
         .access = Access::Bearer,
         .roles = kAdminOnly,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // Answers 201 because a test was created; the body carries the new id, which the
                 // client needs for the later PUT and price calls.
                 send_data(res, Json(service->create(user, parse_object_body(req))), 201);
             }},
        {.method = Method::Put,
         .path = test_path,
         .access = Access::Bearer,
         .roles = kAdminOnly,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_data(res,
                           Json(service->update(user, req.matches[1], parse_object_body(req))));
             }},
        {.method = Method::Get,
         .path = test_path + "/prices",
         .access = Access::Bearer,
         .roles = {},
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_data(res, service->prices(user, req.matches[1]));
             }},
        {.method = Method::Put,
         .path = test_path + "/prices",
         .access = Access::Bearer,
         .roles = kAdminOnly,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // Replies with the prices as read back from the database, in the repository's
                 // payer order and not in the order of the request.
                 send_data(res,
                           Json(service->set_prices(user, req.matches[1], parse_object_body(req))));
             }},
    };
    return module;
}

}  // namespace velkor::lab
