#include "facilities/facility_setup_routes.hpp"

#include "admin/admin_input.hpp"
#include "audit/audit_log.hpp"
#include "shared/clock.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::facilities {

namespace {

struct FacilityFields {
    std::string name;
    std::string type;
    std::optional<std::string> address;
};

FacilityFields read_facility(const Json& body) {
    FacilityFields f{admin::text_field(body, "name", 150),
                     admin::optional_field(body, "type", 40).value_or("HOSPITAL"),
                     admin::optional_field(body, "address", 500)};
    return f;
}

Json facility_row(db::Connection& db, const std::string& id) {
    auto row = db.query_one("SELECT id, name, type, address FROM facilities WHERE id = ?", {id});
    if (!row) throw NotFound("Facility not found");
    return *row;
}

Json department_row(db::Connection& db, const std::string& facility_id, const std::string& id) {
    auto row = db.query_one(
        "SELECT id, facility_id, name, specialty, is_active FROM departments"
        " WHERE id = ? AND facility_id = ?",
        {id, facility_id});
    if (!row) throw NotFound("Department not found");
    (*row)["is_active"] = (*row)["is_active"].get<int>() == 1;
    return *row;
}

// Departments are kept for the signed-in administrator's own facility: a body naming another
// facility is refused rather than written across facilities.
void check_department_facility(const Json& body, const AuthUser& user) {
    const auto facility = optional_text(body, "facility_id");
    if (facility && !facility->empty() && *facility != user.facility_id) {
        throw Forbidden("Departments can be changed only in your own facility");
    }
}

Json write_department(db::Connection& db, const AuthUser& user, const Json& body,
                      const std::optional<std::string>& id) {
    check_department_facility(body, user);
    const std::string name = admin::text_field(body, "name", 150);
    const auto specialty = admin::optional_field(body, "specialty", 150);
    const bool is_active = admin::bool_field(body, "is_active", true);
    db::Transaction tx(db);
    std::string dept_id;
    if (id) {
        department_row(db, user.facility_id, *id);
        dept_id = *id;
        db.run("UPDATE departments SET name = ?, specialty = ?, is_active = ? WHERE id = ?",
               {name, db::text_or_null(specialty), static_cast<std::int64_t>(is_active), dept_id});
    } else {
        dept_id = ids::new_id();
        db.run(
            "INSERT INTO departments (id, facility_id, name, specialty, is_active, created_at)"
            " VALUES (?, ?, ?, ?, ?, ?)",
            {dept_id, user.facility_id, name, db::text_or_null(specialty),
             static_cast<std::int64_t>(is_active), clock::now_iso()});
    }
    audit::record(db, user,
                  {.action = id ? "department.update" : "department.create",
                   .entity_type = "department",
                   .entity_id = dept_id,
                   .details = {{"name", name}, {"is_active", is_active}}});
    tx.commit();
    return department_row(db, user.facility_id, dept_id);
}

}  // namespace

Module make_facility_setup_module(AppContext& app) {
    Module module{.name = "facility-setup", .prefixes = {{"api"}}, .routes = {}};
    module.routes = {
        {.method = Method::Get,
         .path = "/api/v1/facilities",
         .access = Access::Bearer,
         .roles = {},
         .handler =
             [&app](const httplib::Request&, httplib::Response& res, const AuthUser&) {
                 send_data(
                     res, app.db.connection().query("SELECT id, name, type, address FROM facilities"
                                                    " ORDER BY name, id"));
             }},
        {.method = Method::Post,
         .path = "/api/v1/facilities",
         .access = Access::Bearer,
         .roles = admin::kAdminOnly,
         .handler =
             [&app](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const auto f = read_facility(parse_object_body(req));
                 auto& db = app.db.connection();
                 db::Transaction tx(db);
                 const std::string id = ids::new_id();
                 db.run(
                     "INSERT INTO facilities (id, name, type, address, created_at)"
                     " VALUES (?, ?, ?, ?, ?)",
                     {id, f.name, f.type, db::text_or_null(f.address), clock::now_iso()});
                 audit::record(db, user,
                               {.action = "facility.create",
                                .entity_type = "facility",
                                .entity_id = id,
                                .details = {{"name", f.name}, {"type", f.type}}});
                 tx.commit();
                 send_data(res, facility_row(db, id), 201);
             }},
        {.method = Method::Patch,
         .path = R"(/api/v1/facilities/([^/]+))",
         .access = Access::Bearer,
         .roles = admin::kAdminOnly,
         .handler =
             [&app](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 const std::string id = admin::path_id(req);
                 const auto f = read_facility(parse_object_body(req));
                 auto& db = app.db.connection();
                 db::Transaction tx(db);
                 facility_row(db, id);
                 db.run("UPDATE facilities SET name = ?, type = ?, address = ? WHERE id = ?",
                        {f.name, f.type, db::text_or_null(f.address), id});
                 audit::record(db, user,
                               {.action = "facility.update",
                                .entity_type = "facility",
                                .entity_id = id,
                                .details = {{"name", f.name}, {"type", f.type}}});
                 tx.commit();
                 send_data(res, facility_row(db, id));
             }},
        {.method = Method::Post,
         .path = "/api/v1/departments",
         .access = Access::Bearer,
         .roles = admin::kAdminOnly,
         .handler =
             [&app](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_data(res,
                           write_department(app.db.connection(), user, parse_object_body(req),
                                            std::nullopt),
                           201);
             }},
        {.method = Method::Patch,
         .path = R"(/api/v1/departments/([^/]+))",
         .access = Access::Bearer,
         .roles = admin::kAdminOnly,
         .handler =
             [&app](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_data(res, write_department(app.db.connection(), user, parse_object_body(req),
                                                 admin::path_id(req)));
             }},
    };
    return module;
}

}  // namespace velkor::facilities
