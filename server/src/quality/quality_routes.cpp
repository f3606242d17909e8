/*
 * Publishes the quality indicators as one read-only JSON endpoint. A request passes from the route
 * to QualityService, which returns figures for the user's facility, and the helpers here shape
 * them into JSON month by month. No figure is calculated at this level; only rounding happens.
 */
#include "quality/quality_routes.hpp"

#include <cmath>
#include <memory>

#include "quality/quality_service.hpp"
#include "shared/json_io.hpp"

namespace velkor::quality {

namespace {

// Roles listed on the route below; a role has to be added here to be let in.
const std::vector<Role> kReaders{Role::Admin, Role::Doctor, Role::Nurse};

// Two decimals are all any screen shows; an absent figure stays null.
Json figure(const std::optional<double>& value) {
    if (!value) return nullptr;
    // Scaling by 100 before rounding keeps two decimals: 12.3456 becomes 1234.56, then 1235, then
    // 12.35.
    return std::round(*value * 100.0) / 100.0;
}

// Counts go out as they are, while optional rates pass through figure, so a month without
// discharges shows null mortality rather than 0.
Json month_json(const MonthFigures& m) {
    return {{"month", m.month},
            {"from", m.from},
            {"to", m.to},
            {"days", m.days},
            {"admissions", m.admissions},
            {"discharges", m.discharges},
            {"deaths", m.deaths},
            {"readmissions", m.readmissions},
            {"occupied_bed_days", m.occupied_bed_days},
            {"alos_days", figure(m.alos_days)},
            {"bed_occupancy_pct", figure(m.bed_occupancy_pct)},
            {"readmission_pct", figure(m.readmission_pct)},
            {"mortality_pct", figure(m.mortality_pct)},
            {"assessed_admissions", m.assessed_admissions},
            {"assessment_median_minutes", figure(m.assessment_median_minutes)},
            {"theatre_cases", m.theatre_cases},
            {"consent_pct", figure(m.consent_pct)},
            {"checklist_pct", figure(m.checklist_pct)}};
}

}  // namespace

Module make_quality_module(db::Database& database) {
    // The handler captures this shared pointer by value, which keeps the service alive after the
    // function returns. The service holds a reference to the database, so the database must
    // outlive the module.
    auto service = std::make_shared<QualityService>(database);
    Module module{.name = "quality", .prefixes = {{"zuruvav"}}, .routes = {}};
    module.routes = {
        {.method = Method::Get,
         .path = "/zuruvav/quality/nabh-ipd",
         .access = Access::Bearer,
         .roles = kReaders,
         .handler =
             [service](const httplib::Request&, httplib::Response& res, const AuthUser& user) {
                 const Indicators indicators = service->nabh_ipd(user);
                 Json months = Json::array();
                 for (const auto& m : indicators.months) months.push_back(month_json(m));
                 send_json(res, 200,
                           {{"today", indicators.today},
                            {"in_patient_beds", indicators.in_patient_beds},
                            {"months", months}});
             }},
    };
    return module;
}

}  // namespace velkor::quality
