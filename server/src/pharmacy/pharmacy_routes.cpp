#include "pharmacy/pharmacy_routes.hpp"

#include "facilities/facility_repository.hpp"
#include "pharmacy/drug_repository.hpp"
#include "shared/json_io.hpp"
#include "shared/pagination.hpp"

namespace velkor::pharmacy {

namespace {

Json to_json(const DrugMatch& drug) {
    Json doses = Json::array();
    for (const auto& strength : drug.standard_doses) {
        doses.push_back({{"strength", strength}});
    }
    return {{"id", drug.id},
            {"name", drug.name},
            {"generic_name", drug.generic_name},
            {"schedule", drug.schedule},
            {"form", drug.form ? Json(*drug.form) : Json(nullptr)},
            {"standard_doses", doses},
            {"is_active", drug.is_active},
            {"stock", drug.stock}};
}

}  // namespace

Module make_pharmacy_module(AppContext& app) {
    Module module{"pharmacy", {{"dirirar"}}, {}};
    module.routes = {
        {.method = Method::Get,
         .path = "/dirirar/drugs/search",
         .access = Access::Bearer,
         .roles = {Role::Admin, Role::Doctor, Role::Nurse, Role::Pharmacist},
         .handler =
             [&app](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const std::string text = query_param(req, "q").value_or("");
                 const Page page = parse_page(req, 10, 50);
                 Json drugs = Json::array();
                 auto& connection = app.db.connection();
                 if (!text.empty()) {
                     const std::string today =
                         facilities::facility_today(connection, user.facility_id);
                     for (const auto& drug :
                          DrugRepository(connection)
                              .search(user.facility_id, text, today, page.limit)) {
                         drugs.push_back(to_json(drug));
                     }
                 }
                 // The desk reads `drugs`, the pharmacy's search field `data`.
                 send_json(res, 200, {{"drugs", drugs}, {"data", drugs}});
             }},
    };
    return module;
}

}  // namespace velkor::pharmacy
