#include "registration/registration_routes.hpp"

#include <memory>

#include "registration/field_config.hpp"
#include "registration/patient_service.hpp"
#include "shared/json_io.hpp"
#include "shared/pagination.hpp"

namespace velkor::registration {

namespace {

constexpr const char* kPatientPath = R"(/registration/patients/([A-Za-z0-9_-]+))";

void search_handler(PatientService& service, const httplib::Request& req, httplib::Response& res,
                    const AuthUser& user) {
    const Page page = parse_page(req, 20, 100);
    send_data(res, service.search(user, query_param(req, "q").value_or(""), page.limit));
}

}  // namespace

Module make_registration_module(AppContext& app) {
    auto service = std::make_shared<PatientService>(app);
    Module module{"registration", {{"registration"}, {"zirirave"}}, {}};
    module.routes = {
        {Method::Get,
         "/registration/field-config",
         Access::Bearer,
         {},
         [&app](const httplib::Request&, httplib::Response& res, const AuthUser& user) {
             send_data(res, load_field_config(app.db.connection(), user.facility_id));
         }},
        {Method::Put,
         "/registration/field-config",
         Access::Bearer,
         {"ADMIN"},
         [&app](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
             Json body = parse_body(req);
             if (body.is_object() && body.contains("data")) {
                 body = body["data"];
             }
             send_data(res, replace_field_config(app.db.connection(), user.facility_id, body));
         }},
        {Method::Get,
         "/registration/search",
         Access::Bearer,
         {},
         [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
             search_handler(*service, req, res, user);
         }},
        {Method::Get,
         "/zirirave/patients/search",
         Access::Bearer,
         {},
         [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
             search_handler(*service, req, res, user);
         }},
        {Method::Post,
         "/registration/patients",
         Access::Bearer,
         {},
         [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
             send_data(res, service->register_patient(user, parse_object_body(req)), 201);
         }},
        {Method::Get,
         kPatientPath,
         Access::Bearer,
         {},
         [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
             send_data(res, service->get(user, req.matches[1]));
         }},
        {Method::Put,
         kPatientPath,
         Access::Bearer,
         {},
         [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
             send_data(res, service->update(user, req.matches[1], parse_object_body(req)));
         }},
        {Method::Get,
         std::string(kPatientPath) + "/timeline",
         Access::Bearer,
         {},
         [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
             send_data(res, service->timeline(user, req.matches[1]));
         }},
    };
    return module;
}

}  // namespace velkor::registration
