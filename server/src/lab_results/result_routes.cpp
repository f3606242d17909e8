/*
 * Maps the lab's sample requests onto ResultService and its results onto HTTP responses. The
 * handlers add no rules beyond the role each route asks for: lab staff enter results, signers use
 * the lists, the figures and sign-off, and clinical readers may open the PDF. What the service
 * throws passes straight through the handler, so an answer is written only after the call has
 * succeeded.
 */
#include "lab_results/result_routes.hpp"

#include <memory>

#include "lab_catalog/lab_terms.hpp"
#include "lab_results/result_service.hpp"
#include "shared/body_readers.hpp"
#include "shared/json_io.hpp"

namespace velkor::lab {

namespace {

// Starts from an explicit array so that an empty list is answered as [] and not as null.
Json list_of(const std::vector<SampleRecord>& samples) {
    Json list = Json::array();
    for (const auto& sample : samples) list.push_back(sample);
    return list;
}

}  // namespace

Module make_results_module(db::Database& database) {
    // Each handler copies the shared pointer, so the service lives as long as any route that uses
    // it.
    auto service = std::make_shared<ResultService>(database);
    Module module{"lab_results", {{"zodoza"}}, {}};
    module.routes = {
        {.method = Method::Get,
         .path = "/zodoza/results/worklist",
         .access = Access::Bearer,
         .roles = kSigners,
         .handler =
             [service](const httplib::Request&, httplib::Response& res, const AuthUser& user) {
                 send_data(res, list_of(service->worklist(user)));
             }},
        {.method = Method::Post,
         .path = std::string("/zodoza/results/signoff/") + kId,
         .access = Access::Bearer,
         .roles = kSigners,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // matches[0] is the whole matched path; the id caught by kId is matches[1].
                 service->sign_off(user, req.matches[1]);
                 send_json(res, 200, {{"success", true}});
             }},
        {.method = Method::Post,
         .path = std::string("/zodoza/results/") + kId + "/" + kId,
         .access = Access::Bearer,
         .roles = kLabStaff,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // The first id is the sample, the second the test's own id, not the id of its row
                 // in the order. The flag sent back is an empty string when the result is not
                 // flagged.
                 const std::string flag = service->enter_result(
                     user, req.matches[1], req.matches[2], parse_object_body(req));
                 send_json(res, 200, {{"success", true}, {"abnormalFlag", flag}});
             }},
        {.method = Method::Get,
         .path = std::string("/zodoza/pdf/") + kId,
         .access = Access::Bearer,
         .roles = kClinicalReaders,
         .handler =
             [service](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 // Rendered before the response is touched, so a sample that is unknown or not
                 // signed off leaves no PDF headers behind.
                 const std::string pdf = service->report_pdf(user, req.matches[1]);
                 res.status = 200;
                 res.set_header("Content-Disposition", "inline; filename=\"lab-report.pdf\"");
                 // The report holds patient data, so no cache may keep a copy.
                 res.set_header("Cache-Control", "no-store");
                 res.set_content(pdf, "application/pdf");
             }},
        {.method = Method::Get,
         .path = "/zodoza/dashboard/figures",
         .access = Access::Bearer,
         .roles = kSigners,
         .handler =
             [service](const httplib::Request&, httplib::Response& res, const AuthUser& user) {
                 const LabFigures figures = service->figures(user);
                 send_data(res, {{"pending_accession", figures.pending_accession},
                                 {"samples_today", figures.samples_today},
                                 {"in_process", figures.in_process},
                                 {"awaiting_signoff", figures.awaiting_signoff}});
             }},
        {.method = Method::Get,
         .path = "/zodoza/samples/recent",
         .access = Access::Bearer,
         .roles = kSigners,
         .handler = [service](
                        const httplib::Request&, httplib::Response& res,
                        const AuthUser& user) { send_data(res, list_of(service->recent(user))); }},
    };
    return module;
}

}  // namespace velkor::lab
