#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "drug_safety/safety_records.hpp"
#include "shared/auth_user.hpp"
#include "shared/body_readers.hpp"
#include "shared/http_error.hpp"

namespace velkor::drug_safety {

struct CheckRequest {
    std::string patient_id;
    std::vector<std::string> drug_ids;
    Context context = Context::Prescribing;
    // A prescription being written again or dispensed: its own lines and sales are not "already
    // taking".
    std::string exclude_prescription;
};

// A write refused for a contraindicated alert without an override: 409 with the alerts under
// `details.alerts` and the table version under `details.table_version`.
struct SafetyRefusal final : HttpError {
    explicit SafetyRefusal(const CheckResult& result);
};

// The check as the screens ask it, with the patient read on the caller's connection.
CheckResult run_check(db::Connection& connection, const std::string& facility_id,
                      const CheckRequest& request);

// The check at a write, inside the write's transaction: refuses a contraindicated alert without
// an override (SafetyRefusal); an override of one is stored with who, when, which alerts and why,
// and audited. `entity_type`/`entity_id` name the record written.
CheckResult enforce(db::Connection& connection, const AuthUser& user, const CheckRequest& request,
                    const std::optional<Override>& override_given, const std::string& entity_type,
                    const std::string& entity_id);

// The catalogue drug of a ward medication order: `item_id` when given (it must be one), else the
// drug whose name `item_name` is exactly; none for a medication typed freely.
std::optional<std::string> ward_order_drug(db::Connection& connection, const AuthUser& user,
                                           const std::optional<std::string>& item_id,
                                           const std::optional<std::string>& item_name);

// `safetyOverride` of a write's body: none when absent or null; `reason` must be given.
std::optional<Override> read_override(const Json& body);

Json to_json(const Alert& alert, const std::string& version);
Json alerts_json(const CheckResult& result);

// The endpoints' rules: the check, the class list and the drug table's import.
class SafetyService final {
  public:
    explicit SafetyService(db::Database& database) : m_database(database) {}

    CheckResult check(const AuthUser& user, const Json& body);
    std::vector<DrugClass> classes(const AuthUser& user);
    TableSummary summary();
    // `version` (new) and `csv`: rows `CLASS,<code>,<class name>,<ingredient>` and
    // `INTERACTION,<term>,<term>,<severity>,<reason>` (a header row starting `kind` is skipped).
    TableSummary import_csv(const AuthUser& user, const Json& body);

  private:
    db::Database& m_database;
};

}  // namespace velkor::drug_safety
