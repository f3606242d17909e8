#include "patients/patient_repository.hpp"

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

#include "db/counters.hpp"
#include "patients/patient_fields.hpp"
#include "shared/clock.hpp"

namespace velkor::patients {

namespace {

const std::string& patient_columns() {
    static const std::string kColumns = [] {
        std::string columns = "p.id, p.mrn";
        for (const auto field : kPatientFields) {
            columns += ", p." + std::string(field);
        }
        return columns + ", p.created_at, p.updated_at";
    }();
    return kColumns;
}

// Upper bound of a prefix range: no UTF-8 text contains the byte 0xFF.
std::string range_end(const std::string& prefix) { return prefix + "\xFF"; }

// Words after these are ignored: each adds a condition to the statement, and a few already
// narrow a search to a handful of patients.
constexpr std::size_t kMaxSearchWords = 6;

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; out.size() < kMaxSearchWords && in >> word;) {
        out.push_back(word);
    }
    return out;
}

}  // namespace

std::string PatientRepository::format_mrn(std::int64_t number) {
    char out[32];
    std::snprintf(out, sizeof out, "VK-%06lld", static_cast<long long>(number));
    return out;
}

std::int64_t PatientRepository::next_mrn_number() { return db::next_counter(m_db, "patient_mrn"); }

void PatientRepository::insert(const std::string& id, const std::string& facility_id,
                               std::int64_t mrn_number, const db::Json& fields,
                               const std::string& created_by, const std::string& now) {
    const std::string mrn = format_mrn(mrn_number);
    std::string columns =
        "id, facility_id, mrn, mrn_number, mrn_lc, first_name_lc, last_name_lc, full_name_lc";
    std::string marks = "?, ?, ?, ?, ?, ?, ?, ?";
    const std::string first = fields.at("first_name");
    const std::string last = fields.at("last_name");
    db::Params params{id,
                      facility_id,
                      mrn,
                      mrn_number,
                      search_form(mrn),
                      search_form(first),
                      search_form(last),
                      search_form(first + " " + last)};
    for (const auto field : kPatientFields) {
        columns += ", " + std::string(field);
        marks += ", ?";
        params.push_back(db::to_value(fields.at(std::string(field))));
    }
    columns += ", created_by, created_at, updated_at";
    marks += ", ?, ?, ?";
    params.insert(params.end(), {created_by, now, now});
    m_db.run("INSERT INTO patients (" + columns + ") VALUES (" + marks + ")", params);
}

bool PatientRepository::update(const std::string& facility_id, const std::string& id,
                               const db::Json& fields, const std::string& now) {
    const auto current = find(facility_id, id);
    if (!current) {
        return false;
    }
    // Column names come from the fixed field list only; values are bound.
    std::string sets = "updated_at = ?";
    db::Params params{now};
    for (const auto field : kPatientFields) {
        const std::string name(field);
        if (!fields.contains(name)) {
            continue;
        }
        sets += ", " + name + " = ?";
        params.push_back(db::to_value(fields.at(name)));
    }
    if (fields.contains("first_name") || fields.contains("last_name")) {
        const std::string first =
            fields.value("first_name", current->at("first_name").get<std::string>());
        const std::string last =
            fields.value("last_name", current->at("last_name").get<std::string>());
        sets += ", first_name_lc = ?, last_name_lc = ?, full_name_lc = ?";
        params.insert(params.end(),
                      {search_form(first), search_form(last), search_form(first + " " + last)});
    }
    params.insert(params.end(), {facility_id, id});
    m_db.run("UPDATE patients SET " + sets + " WHERE facility_id = ? AND id = ?", params);
    return true;
}

std::optional<db::Json> PatientRepository::find(const std::string& facility_id,
                                                const std::string& id) {
    auto row = m_db.query_one(
        "SELECT " + patient_columns() + " FROM patients p WHERE p.facility_id = ? AND p.id = ?",
        {facility_id, id});
    if (!row) {
        return std::nullopt;
    }
    return record(std::move(*row));
}

std::string PatientRepository::search_json(const std::string& facility_id, const std::string& query,
                                           int limit) {
    const auto terms = words(search_form(query));
    if (terms.empty() || limit <= 0) {
        return "[]";
    }
    const std::string& first = terms.front();

    // Further words must start a word of the name. Found with instr, not LIKE: a bound LIKE
    // pattern on an indexed column makes SQLite plan the statement again at every search, and
    // instr takes the word as it is, with no wildcards to escape.
    std::string further;
    db::Params further_params;
    for (std::size_t i = 1; i < terms.size(); ++i) {
        further += " AND instr(' ' || p.full_name_lc, ?) > 0";
        further_params.emplace_back(" " + terms[i]);
    }

    // The first word is looked up in each index in turn: first names, last names, MRNs, phone
    // numbers, then the MRN's number. Each lookup walks its index in order and stops at `limit`,
    // so a search costs the same whatever the size of the registry. Results keep that order.
    struct Lookup {
        std::string condition;
        db::Params params;
        const char* order;
    };
    std::vector<Lookup> lookups;
    // Each order is that of the lookup's index, so the walk needs no sort.
    const std::pair<const char*, const char*> prefix_lookups[] = {
        {"first_name_lc", "p.first_name_lc, p.full_name_lc, p.rowid"},
        {"last_name_lc", "p.last_name_lc, p.full_name_lc, p.rowid"},
        {"mrn_lc", "p.mrn_lc, p.rowid"},
        {"phone", "p.phone, p.rowid"}};
    for (const auto& [column, order] : prefix_lookups) {
        lookups.push_back({std::string("p.") + column + " >= ? AND p." + column + " < ?",
                           {first, range_end(first)},
                           order});
    }
    if (first.size() <= 12 &&
        std::all_of(first.begin(), first.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        lookups.push_back(
            {"p.mrn_number = ?", {static_cast<std::int64_t>(std::stoll(first))}, "p.rowid"});
    }

    std::string out = "[";
    out.reserve(16 * 1024);
    db::JsonText json(out);
    std::set<std::string, std::less<>> seen;
    // One snapshot for every lookup: a patient registered meanwhile is not half in the answer,
    // and the database is locked and unlocked once rather than per lookup.
    const db::ReadTransaction snapshot(m_db);
    for (const auto& lookup : lookups) {
        if (seen.size() == static_cast<std::size_t>(limit)) {
            break;
        }
        db::Params params{facility_id};
        params.insert(params.end(), lookup.params.begin(), lookup.params.end());
        params.insert(params.end(), further_params.begin(), further_params.end());
        params.emplace_back(static_cast<std::int64_t>(limit));
        const std::string sql = "SELECT " + patient_columns() +
                                " FROM patients p WHERE p.facility_id = ? AND " + lookup.condition +
                                further + " ORDER BY " + lookup.order + " LIMIT ?";
        m_db.each_row(sql, params, [&](const db::RowView& row) {
            if (!seen.emplace(row.text(0)).second) {
                return true;
            }
            json.raw(seen.size() == 1 ? "" : ",");
            write_record(json, row);
            return seen.size() < static_cast<std::size_t>(limit);
        });
    }
    out.push_back(']');
    return out;
}

db::Json PatientRepository::record(db::Json row) const {
    for (const char* field : {"sms_consent", "email_consent", "dob_estimated"}) {
        row[field] = row[field].get<int>() == 1;
    }
    const auto dob = row["dob"];
    const auto age =
        dob.is_string() ? clock::age_in_years(dob.get<std::string>(), m_today) : std::nullopt;
    row["age"] = age ? db::Json(*age) : db::Json(nullptr);
    return row;
}

void PatientRepository::write_record(db::JsonText& json, const db::RowView& row) const {
    // The members of `record`: every column and `age`, in the order nlohmann-json sorts them.
    struct Member {
        std::string name;
        int column;  // -1: age
    };
    static const std::vector<Member> kMembers = [] {
        std::vector<Member> members{{"id", 0}, {"mrn", 1}, {"age", -1}};
        int column = 2;
        for (const auto field : kPatientFields) {
            members.push_back({std::string(field), column++});
        }
        members.push_back({"created_at", column++});
        members.push_back({"updated_at", column});
        std::sort(members.begin(), members.end(),
                  [](const Member& a, const Member& b) { return a.name < b.name; });
        return members;
    }();
    static const int kDob =
        2 + static_cast<int>(std::find(kPatientFields.begin(), kPatientFields.end(), "dob") -
                             kPatientFields.begin());
    json.raw("{");
    bool first = true;
    for (const auto& member : kMembers) {
        json.key(member.name, first);
        first = false;
        if (member.column < 0) {
            const auto age = row.type(kDob) == db::RowView::Type::Text
                                 ? clock::age_in_years(std::string(row.text(kDob)), m_today)
                                 : std::nullopt;
            age ? json.integer(*age) : json.null();
        } else if (member.name == "sms_consent" || member.name == "email_consent" ||
                   member.name == "dob_estimated") {
            json.boolean(row.integer(member.column) == 1);
        } else {
            json.column(row, member.column);
        }
    }
    json.raw("}");
}

}  // namespace velkor::patients
