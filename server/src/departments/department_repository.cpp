/*
 * Reads and writes the departments table, matching or storing the facility id in each statement.
 * Both list forms share one statement builder, so they agree on filter and order: `list` builds
 * `Department` values through `from_row`, while `list_json` writes the answer's text as the rows
 * pass. The writes open no transaction themselves; the service wraps them in one.
 */
#include "departments/department_repository.hpp"

#include "db/json_text.hpp"

namespace velkor::departments {

namespace {

// The order matters: `list_json` reads by position (0 id, 1 facility_id, 2 name, 3 specialty, 4
// is_active), so a column moved here would put values under the wrong keys. `from_row` reads by
// name and would not notice.
constexpr const char* kColumns =
    "SELECT id, facility_id, name, specialty, is_active FROM departments";

Department from_row(const db::Json& row) {
    const auto& specialty = row.at("specialty");
    return Department{.id = row.at("id"),
                      .facility_id = row.at("facility_id"),
                      .name = row.at("name"),
                      .specialty = specialty.is_string()
                                       ? std::optional(specialty.get<std::string>())
                                       : std::nullopt,
                      .is_active = row.at("is_active").get<int>() == 1};
}

// The list's statement: the facility's departments by name, all or by activation.
std::pair<std::string, db::Params> list_statement(const std::string& facility_id,
                                                  const std::optional<bool>& is_active) {
    std::string sql = std::string(kColumns) + " WHERE facility_id = ?";
    db::Params params{facility_id};
    // Tests whether a filter was given, not its value: false still adds the condition and binds 0,
    // which lists the inactive ones. The placeholder and its parameter are added together to keep
    // their counts equal.
    if (is_active) {
        sql += " AND is_active = ?";
        params.emplace_back(static_cast<std::int64_t>(*is_active));
    }
    // The id settles the order of departments with equal names, so repeated calls list them alike.
    return {sql + " ORDER BY name, id", std::move(params)};
}

}  // namespace

std::vector<Department> DepartmentRepository::list(const std::string& facility_id,
                                                   const std::optional<bool>& is_active) {
    const auto [sql, params] = list_statement(facility_id, is_active);
    std::vector<Department> departments;
    for (const auto& row : m_db.query(sql, params)) {
        departments.push_back(from_row(row));
    }
    return departments;
}

std::string DepartmentRepository::list_json(const std::string& facility_id,
                                            const std::optional<bool>& is_active) {
    const auto [sql, params] = list_statement(facility_id, is_active);
    std::string out = "[";
    db::JsonText json(out);
    bool first = true;
    // The members of `to_json(Department)`, in the order nlohmann-json sorts them.
    m_db.each_row(sql, params, [&](const db::RowView& row) {
        // The comma goes before each object but the first: no rows give `[]`, two give
        // `[{...},{...}]`. A field added to `to_json` needs its line here too, at its sorted
        // place.
        json.raw(first ? "{" : ",{");
        first = false;
        json.key("facility_id", true);
        json.string(row.text(1));
        json.key("id");
        json.string(row.text(0));
        json.key("is_active");
        json.boolean(row.integer(4) == 1);
        json.key("name");
        json.string(row.text(2));
        json.key("specialty");
        if (row.is_null(3)) {
            json.null();
        } else {
            json.string(row.text(3));
        }
        json.raw("}");
        return true;
    });
    out.push_back(']');
    return out;
}

std::optional<Department> DepartmentRepository::find(const std::string& facility_id,
                                                     const std::string& id) {
    // A department of another facility gives the same empty result as an unknown id.
    const auto row = m_db.query_one(std::string(kColumns) + " WHERE facility_id = ? AND id = ?",
                                    {facility_id, id});
    if (!row) {
        return std::nullopt;
    }
    return from_row(*row);
}

void DepartmentRepository::insert(const Department& department, const std::string& created_at) {
    m_db.run(
        "INSERT INTO departments (id, facility_id, name, specialty, is_active, created_at)"
        " VALUES (?, ?, ?, ?, ?, ?)",
        {department.id, department.facility_id, department.name,
         db::text_or_null(department.specialty), static_cast<std::int64_t>(department.is_active),
         created_at});
}

// Does not report whether a row matched, so the service calls `find` first. The facility id is
// only matched, not changed.
void DepartmentRepository::update(const Department& department) {
    m_db.run(
        "UPDATE departments SET name = ?, specialty = ?, is_active = ?"
        " WHERE id = ? AND facility_id = ?",
        {department.name, db::text_or_null(department.specialty),
         static_cast<std::int64_t>(department.is_active), department.id, department.facility_id});
}

}  // namespace velkor::departments
