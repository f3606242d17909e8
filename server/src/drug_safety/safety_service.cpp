/*
 * Runs the drug check for a patient, decides whether a contraindicated result may pass, and
 * imports new versions of the drug table. run_check gathers the data and calls check_drugs;
 * SafetyService::check returns its result as it is, while enforce refuses a blocking result or
 * records the override that lets it through. The import reads and normalises the whole CSV before
 * it touches the database, then replaces the version in force within one transaction. Class codes
 * are kept in upper case and ingredients in lower case, the form in which the check's ingredients
 * arrive.
 */
#include "drug_safety/safety_service.hpp"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "audit/audit_log.hpp"
#include "drug_safety/csv_rows.hpp"
#include "drug_safety/safety_check.hpp"
#include "drug_safety/safety_repository.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/ids.hpp"

namespace velkor::drug_safety {

namespace {

// Sales this recent count as what the patient is taking.
constexpr auto kRecentDispenses = std::chrono::hours(24 * 14);
constexpr std::size_t kMaxDrugs = 100;
constexpr std::size_t kMaxTableRows = 20'000;

// The lambda takes unsigned char because std::toupper is undefined for negative values, which the
// bytes of non-ASCII text can be where char is signed.
std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

// Alerts come most severe first, so the front one is the contraindication that caused the refusal.
// The payload carries the milder alerts as well, and the empty test guards front(), which is
// undefined on an empty vector.
SafetyRefusal::SafetyRefusal(const CheckResult& result)
    : HttpError(409,
                "Contraindicated: " +
                    (result.alerts.empty() ? std::string() : result.alerts.front().message) +
                    " An override with a reason is needed.",
                {{"alerts", alerts_json(result)}, {"table_version", result.table_version}}) {}

Json to_json(const Alert& alert, const std::string& version) {
    return {{"severity", severity_name(alert.severity)},
            {"kind", kind_name(alert.kind)},
            {"drugIds", alert.drug_ids},
            {"message", alert.message},
            {"table_version", version}};
}

// Starting from an explicit array makes a result without alerts serialise as [] and not as null.
Json alerts_json(const CheckResult& result) {
    Json out = Json::array();
    for (const auto& alert : result.alerts) out.push_back(to_json(alert, result.table_version));
    return out;
}

// Loads everything afresh for each call and stores nothing. Drug ids that the facility's catalogue
// does not hold drop out in the lookup, so they produce no alert and no error.
CheckResult run_check(db::Connection& connection, const std::string& facility_id,
                      const CheckRequest& request) {
    SafetyRepository repo(connection);
    if (!repo.patient_exists(facility_id, request.patient_id)) {
        throw NotFound("Patient not found");
    }
    const DrugTable table = repo.table();
    const auto candidates = repo.drugs(facility_id, request.drug_ids);
    // The window is 14 days back from now: a sale 13 days old counts as current medication, one 15
    // days old does not.
    const std::string since = clock::iso_utc(std::chrono::system_clock::now() - kRecentDispenses);
    const auto active = repo.active_medications(facility_id, request.patient_id, since,
                                                request.exclude_prescription);
    return {table.version, check_drugs(table, candidates,
                                       repo.allergies(facility_id, request.patient_id), active)};
}

// Has three outcomes: a result that does not block is returned at once, a blocking one without an
// override throws SafetyRefusal, and a blocking one with an override is recorded and returned. It
// opens no transaction, so a caller that wants the override saved together with its own entity
// must hold one.
CheckResult enforce(db::Connection& connection, const AuthUser& user, const CheckRequest& request,
                    const std::optional<Override>& override_given, const std::string& entity_type,
                    const std::string& entity_id) {
    CheckResult result = run_check(connection, user.facility_id, request);
    // Major and minor alerts do not stop the caller, who still receives them in the result. An
    // override sent when nothing blocks is ignored and not recorded.
    if (!result.blocks()) return result;
    if (!override_given) throw SafetyRefusal(result);
    Json overridden = Json::array();
    // Only the contraindicated alerts are recorded as overridden: with one of those and two minor
    // ones, a single alert is stored.
    for (const auto& alert : result.alerts) {
        if (alert.severity == Severity::Contraindicated) {
            overridden.push_back(to_json(alert, result.table_version));
        }
    }
    // The same id goes into the override row and the audit details, which links the two.
    const std::string id = ids::new_id();
    SafetyRepository(connection)
        .insert_override(id, user.facility_id, request.patient_id, request.context, entity_type,
                         entity_id, override_given->reason, overridden.dump(), result.table_version,
                         user.id, clock::now_iso());
    audit::record(connection, user,
                  {.action = "safety.override",
                   .entity_type = entity_type,
                   .entity_id = entity_id,
                   .details = {{"override_id", id},
                               {"patient_id", request.patient_id},
                               {"context", context_name(request.context)},
                               {"reason", override_given->reason},
                               {"alerts", overridden},
                               {"table_version", result.table_version}}});
    return result;
}

// An id takes precedence over a name, and the two fail differently: a bad or unknown id is
// refused, while a name that matches no active drug gives nullopt, leaving the order without a
// catalogue drug to check.
std::optional<std::string> ward_order_drug(db::Connection& connection, const AuthUser& user,
                                           const std::optional<std::string>& item_id,
                                           const std::optional<std::string>& item_name) {
    SafetyRepository repo(connection);
    if (item_id) {
        if (!ids::is_valid_id(*item_id) || repo.drugs(user.facility_id, {*item_id}).empty()) {
            throw BadRequest("Unknown drug: choose it from the catalogue");
        }
        return item_id;
    }
    if (!item_name) return std::nullopt;
    const auto drug = repo.drug_named(user.facility_id, *item_name);
    return drug ? std::optional(drug->id) : std::nullopt;
}

// A missing or null field means no override, but one that is present must be an object with a
// reason, so a malformed override is refused and not silently dropped.
std::optional<Override> read_override(const Json& body) {
    if (!body.contains("safetyOverride") || body["safetyOverride"].is_null()) return std::nullopt;
    const Json& given = body["safetyOverride"];
    if (!given.is_object()) {
        throw BadRequest("Field 'safetyOverride' must be an object with a reason");
    }
    const auto reason = optional_field(given, "reason", 500);
    if (!reason) throw BadRequest("Give the reason for the override");
    return Override{*reason};
}

// Validates the body field by field before any query and turns it into a CheckRequest. A blocking
// result is returned like any other, since refusing is left to enforce.
CheckResult SafetyService::check(const AuthUser& user, const Json& body) {
    CheckRequest request;
    request.patient_id = required_text(body, "patientId");
    if (!ids::is_valid_id(request.patient_id)) throw BadRequest("patientId is not a valid id");
    if (!body.contains("drugIds") || !body["drugIds"].is_array()) {
        throw BadRequest("Field 'drugIds' must be a list of drug ids");
    }
    // The size is tested before the loop, as each id later costs a query of its own.
    if (body["drugIds"].size() > kMaxDrugs) throw BadRequest("Too many drugs in one check");
    for (const auto& id : body["drugIds"]) {
        if (!id.is_string() || !ids::is_valid_id(id.get<std::string>())) {
            throw BadRequest("Field 'drugIds' must be a list of drug ids");
        }
        request.drug_ids.push_back(id.get<std::string>());
    }
    const auto context = parse_context(required_text(body, "context"));
    if (!context) {
        throw BadRequest("Field 'context' must be one of PRESCRIBING, WARD_ORDER, DISPENSING");
    }
    request.context = *context;
    auto& connection = m_database.connection();
    // A valid prescription id wins; if it is absent or not valid, the visit is used to find its
    // open prescription. Leaving that prescription out matters because its saved lines would
    // otherwise show up as drugs the patient already takes.
    if (const auto rx = optional_text(body, "prescriptionId"); rx && ids::is_valid_id(*rx)) {
        request.exclude_prescription = *rx;
    } else if (const auto visit = optional_text(body, "visitId");
               visit && ids::is_valid_id(*visit)) {
        request.exclude_prescription = SafetyRepository(connection)
                                           .open_prescription_of_visit(user.facility_id, *visit)
                                           .value_or("");
    }
    return run_check(connection, user.facility_id, request);
}

std::vector<DrugClass> SafetyService::classes(const AuthUser& user) {
    return SafetyRepository(m_database.connection()).classes(user.facility_id);
}

TableSummary SafetyService::summary() {
    return SafetyRepository(m_database.connection()).summary();
}

// Works in three stages: parse the rows, settle the interaction terms once all classes are known,
// then write. The first bad row throws, so a file with one error changes nothing.
TableSummary SafetyService::import_csv(const AuthUser& user, const Json& body) {
    const std::string version = text_field(body, "version", 40);
    const std::string csv = required_text(body, "csv");
    std::vector<ClassRow> classes;
    std::vector<Interaction> interactions;
    std::set<std::string> codes;
    const auto rows = csv_rows(csv);
    if (rows.size() > kMaxTableRows) throw BadRequest("The table has too many rows");
    int line = 0;
    for (const auto& row : rows) {
        ++line;
        const std::string kind = upper(trimmed(row.front()));
        // A cell beyond the end of a short row reads as empty, so the row gets the message about
        // missing values instead of an out-of-range access.
        const auto at = [&](std::size_t i) {
            return i < row.size() ? trimmed(row[i]) : std::string();
        };
        // Rows are counted from 1 with the header included, so the first data row under a header
        // is reported as row 2.
        const auto fault = [&](const std::string& what) {
            return BadRequest("Row " + std::to_string(line) + ": " + what);
        };
        // The header is optional and recognised only in the first row; further down, KIND is
        // refused like any other unknown first column.
        if (line == 1 && kind == "KIND") continue;
        if (kind == "CLASS") {
            const std::string code = upper(at(1));
            if (code.empty() || at(2).empty() || at(3).empty()) {
                throw fault("a class row needs the code, the class name and an ingredient");
            }
            codes.insert(code);
            // The ingredient is lowered to match what ingredients_of produces, because the lookup
            // is exact; the class name stays as written for display.
            classes.push_back({code, at(2), lower(at(3))});
        } else if (kind == "INTERACTION") {
            const auto severity = parse_severity(upper(at(3)));
            if (at(1).empty() || at(2).empty() || at(4).empty()) {
                throw fault("an interaction row needs two drugs or classes and a reason");
            }
            if (!severity) throw fault("severity must be CONTRAINDICATED, MAJOR or MINOR");
            // The terms are kept as typed for now, since the class they refer to may be declared
            // further down the file.
            interactions.push_back({at(1), at(2), *severity, at(4)});
        } else {
            throw fault("the first column must be CLASS or INTERACTION");
        }
    }
    if (classes.empty() && interactions.empty()) throw BadRequest("The table has no rows");
    // A term is a class code when the table declares that class, else an ingredient.
    for (auto& rule : interactions) {
        // With class NSAID declared, "nsaid" becomes "NSAID"; "Warfarin", which no class row
        // declares, becomes "warfarin". Only classes of this file count, not those of the version
        // being replaced.
        for (auto* term : {&rule.first_term, &rule.second_term}) {
            *term = codes.contains(upper(*term)) ? upper(*term) : lower(*term);
        }
    }

    auto& connection = m_database.connection();
    SafetyRepository repo(connection);
    // Opened before the version test, so the test, the switch of versions and the audit entry
    // belong to one transaction and are committed together.
    db::Transaction tx(connection);
    if (repo.version_exists(version))
        throw Conflict("Version " + version + " was already imported");
    repo.import_version(version, classes, interactions, user.id, clock::now_iso());
    // Read after the import on the same connection, so it describes the new version. It counts
    // stored rows, which can be fewer than the file has when duplicates were merged.
    const TableSummary summary = repo.summary();
    audit::record(connection, user,
                  {.action = "drug_table.import",
                   .entity_type = "drug_table",
                   .entity_id = version,
                   .details = {{"classes", summary.classes},
                               {"class_members", summary.class_members},
                               {"interactions", summary.interactions}}});
    tx.commit();
    return summary;
}

}  // namespace velkor::drug_safety
