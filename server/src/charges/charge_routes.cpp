#include "charges/charge_routes.hpp"

#include <set>

#include "audit/audit_log.hpp"
#include "db/money.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"
#include "shared/json_io.hpp"

namespace velkor::charges {

namespace {

const std::set<std::string> kChargeTypes{"PROCEDURE", "CONSULTATION", "NURSING", "MISC"};
constexpr const char* kColumns =
    "SELECT id, facility_id, item_code, item_name, charge_type, default_price_paise, is_active"
    " FROM ipd_charge_catalog";

Json item_record(Json row) {
    row["is_active"] = row["is_active"].get<int>() == 1;
    row["default_price"] = db::rupees(row["default_price_paise"].get<std::int64_t>());
    row.erase("default_price_paise");
    return row;
}

Json find_item(db::Connection& db, const std::string& facility_id, const std::string& id) {
    auto row = db.query_one(std::string(kColumns) + " WHERE facility_id = ? AND id = ?",
                            {facility_id, id});
    if (!row) throw NotFound("Charge item not found");
    return item_record(std::move(*row));
}

// Empty code or name, an unknown type and a negative price are refused; codes are unique
// within the facility (409).
Json save_item(db::Connection& db, const AuthUser& user, const std::optional<std::string>& id,
               const Json& body) {
    const std::string code = text_field(body, "item_code", 30);
    const std::string name = text_field(body, "item_name", 150);
    const std::string type = optional_text(body, "charge_type").value_or("CONSULTATION");
    if (!kChargeTypes.contains(type)) {
        throw BadRequest("Field 'charge_type' must be PROCEDURE, CONSULTATION, NURSING or MISC");
    }
    const std::int64_t price = paise_field(body, "default_price", 0, 10000000, 0);
    const bool is_active = bool_field(body, "is_active", true);

    db::Transaction tx(db);
    if (id) find_item(db, user.facility_id, *id);
    const auto taken = db.query_one(
        "SELECT 1 AS found FROM ipd_charge_catalog WHERE facility_id = ?"
        " AND item_code = ? COLLATE NOCASE AND id <> ?",
        {user.facility_id, code, id.value_or("")});
    if (taken) throw Conflict("Charge code " + code + " is already in use");
    const std::string now = clock::now_iso();
    const std::string item_id = id.value_or(ids::new_id());
    if (id) {
        db.run(
            "UPDATE ipd_charge_catalog SET item_code = ?, item_name = ?, charge_type = ?,"
            " default_price_paise = ?, is_active = ?, updated_at = ? WHERE id = ?",
            {code, name, type, price, static_cast<std::int64_t>(is_active), now, item_id});
    } else {
        db.run(
            "INSERT INTO ipd_charge_catalog (id, facility_id, item_code, item_name, charge_type,"
            " default_price_paise, is_active, created_at, updated_at)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {item_id, user.facility_id, code, name, type, price,
             static_cast<std::int64_t>(is_active), now, now});
    }
    audit::record(db, user,
                  {.action = id ? "charge_item.update" : "charge_item.create",
                   .entity_type = "charge_item",
                   .entity_id = item_id,
                   .details = {{"item_code", code},
                               {"default_price", db::rupees(price)},
                               {"is_active", is_active}},
                   .subject = audit::item(name, code)});
    tx.commit();
    return find_item(db, user.facility_id, item_id);
}

}  // namespace

Module make_charges_module(AppContext& app) {
    Module module{.name = "charges", .prefixes = {{"api"}}, .routes = {}};
    module.routes = {
        {.method = Method::Get,
         .path = "/api/v1/ipd-charge-catalog",
         .access = Access::Bearer,
         .roles = {},
         .handler =
             [&app](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 std::string sql = std::string(kColumns) + " WHERE facility_id = ?";
                 db::Params params{scoped_facility(req, user)};
                 if (const auto active = query_flag(req, "is_active")) {
                     sql += " AND is_active = ?";
                     params.emplace_back(static_cast<std::int64_t>(*active));
                 }
                 std::vector<Json> items;
                 for (auto& row : app.db.connection().query(sql + " ORDER BY item_code", params)) {
                     items.push_back(item_record(std::move(row)));
                 }
                 send_data(res, items);
             }},
        {.method = Method::Post,
         .path = "/api/v1/ipd-charge-catalog",
         .access = Access::Bearer,
         .roles = kAdminOnly,
         .handler =
             [&app](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_data(
                     res,
                     save_item(app.db.connection(), user, std::nullopt, parse_object_body(req)),
                     201);
             }},
        {.method = Method::Patch,
         .path = R"(/api/v1/ipd-charge-catalog/([^/]+))",
         .access = Access::Bearer,
         .roles = kAdminOnly,
         .handler =
             [&app](const httplib::Request& req, httplib::Response& res, const AuthUser& user) {
                 send_data(res, save_item(app.db.connection(), user, path_id(req),
                                          parse_object_body(req)));
             }},
    };
    return module;
}

}  // namespace velkor::charges
