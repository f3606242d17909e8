/*
 * Connects the registry's HTTP paths to one shared PatientService. Each handler reads its
 * arguments from the path, query string or JSON body, calls the service with the signed-in user
 * and sends back what it returns. The handlers catch nothing, so an error thrown while reading the
 * body or in the service goes on to the caller. Search is a single handler mounted under two
 * prefixes, so both paths answer alike.
 */
#include "patients/patient_routes.hpp"

#include <memory>

#include "patients/patient_service.hpp"
#include "shared/body_readers.hpp"
#include "shared/json_io.hpp"
#include "shared/pagination.hpp"

namespace velkor::patients {

namespace {

// The group leaves out the slash, so it captures one path segment: for
// /registration/patients/ab-12, `req.matches[1]` is "ab-12". The timeline route extends this same
// pattern.
constexpr const char* kPatientPath = R"(/registration/patients/([A-Za-z0-9_-]+))";

}  // namespace

Module make_patients_module(db::Database& database, std::vector<TimelineSource>& timeline) {
    // The handlers copy this pointer, which keeps the service alive after the function returns.
    // The service holds `database` and `timeline` by reference, so both must outlive the module.
    auto service = std::make_shared<PatientService>(database, timeline);
    const auto search = [service](const httplib::Request& req, httplib::Response& res,
                                  const AuthUser& user) {
        // Only the limit of the page reaches the service; an offset in the request has no effect
        // on the search.
        const Page page = parse_page(req, 20, 100);
        // The service hands over finished JSON text, so it is sent as text. A missing `q` searches
        // with an empty string.
        send_data_text(res,
                       service->search_json(user, query_param(req, "q").value_or(""), page.limit));
    };
    return Module{
        .name = "patients",
        .prefixes = {{.segment = "registration"}, {.segment = "zirirave"}},
        .routes =
            {
                {.method = Method::Get, .path = "/registration/search", .handler = search},
                {.method = Method::Get, .path = "/zirirave/patients/search", .handler = search},
                {
                    .method = Method::Post,
                    .path = "/registration/patients",
                    .handler =
                        [service](const httplib::Request& req, httplib::Response& res,
                                  const AuthUser& user) {
                            send_data(res, service->register_patient(user, parse_object_body(req)),
                                      201);
                        },
                },
                {
                    .method = Method::Get,
                    .path = kPatientPath,
                    .handler =
                        [service](const httplib::Request& req, httplib::Response& res,
                                  const AuthUser& user) {
                            send_data(res, service->get(user, req.matches[1]));
                        },
                },
                {
                    .method = Method::Put,
                    .path = kPatientPath,
                    .handler =
                        [service](const httplib::Request& req, httplib::Response& res,
                                  const AuthUser& user) {
                            send_data(
                                res, service->update(user, req.matches[1], parse_object_body(req)));
                        },
                },
                {
                    .method = Method::Get,
                    .path = std::string(kPatientPath) + "/timeline",
                    .handler =
                        [service](const httplib::Request& req, httplib::Response& res,
                                  const AuthUser& user) {
                            send_data(res, service->timeline(user, req.matches[1]));
                        },
                },
            },
    };
}

}  // namespace velkor::patients
