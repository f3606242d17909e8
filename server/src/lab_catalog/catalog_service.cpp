/*
 * Turns request bodies into checked catalogue records and applies them within the user's facility.
 * A write first validates its body without touching the database, then opens a transaction in
 * which it checks the stored state, changes the rows and records an audit entry, and commits last.
 * An exception on the way skips the commit. Lookups by id go through require, which gives the same
 * answer for a malformed id, an unknown one and one of another facility.
 */
#include "lab_catalog/catalog_service.hpp"

#include "audit/audit_log.hpp"
#include "lab_catalog/lab_terms.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"
#include "shared/json_io.hpp"

namespace velkor::lab {

namespace {

// A missing key and an explicit null both mean "no bound". A number sent as text, such as "3.5",
// is refused and not converted.
std::optional<double> read_bound(const db::Json& form, const char* key) {
    const auto it = form.find(key);
    if (it == form.end() || it->is_null()) return std::nullopt;
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
        throw BadRequest(std::string(key) + " must be a number or null");
    }
    return it->get<double>();
}

// Trims before measuring, so surrounding blanks do not count towards the limit, and the limit is
// in characters, not bytes. A missing key gives an empty string, so a required field has to be
// checked by the caller.
std::string read_text(const db::Json& form, const char* key, std::size_t max_chars) {
    const std::string value = trimmed(optional_text(form, key).value_or(""));
    if (utf8_length(value) > max_chars) {
        throw BadRequest(std::string(key) + " is longer than " + std::to_string(max_chars) +
                         " characters");
    }
    return value;
}

// The part of a test kept in the audit trail: code, name and price in paise. Other fields do not
// appear in the before and after views of an update.
db::Json audit_view(const CatalogTest& test) {
    return {{"test_code", test.test_code},
            {"test_name", test.test_name},
            {"price_paise", test.price_paise}};
}

}  // namespace

// Shared by create and update, so an update is a full replacement: a field left out of the form
// takes its default and not the stored value. An omitted price becomes 0 and an omitted sampleType
// becomes "Serum". The id stays empty for the caller to set.
CatalogTest read_test_form(const db::Json& form) {
    CatalogTest test;
    test.test_code = read_text(form, "testCode", 20);
    test.test_name = read_text(form, "testName", 150);
    if (test.test_code.empty() || test.test_name.empty()) {
        throw BadRequest("Please enter a test code and name.");
    }
    test.department = optional_text(form, "department").value_or("Biochemistry");
    if (!is_one_of(kDepartments, test.department)) throw BadRequest("Unknown department");
    test.sample_type = optional_text(form, "sampleType").value_or("Serum");
    if (!is_one_of(kSampleTypes, test.sample_type)) throw BadRequest("Unknown sample type");
    test.reference_range_text = read_text(form, "referenceRangeText", 100);
    test.reference_range_min = read_bound(form, "referenceRangeMin");
    test.reference_range_max = read_bound(form, "referenceRangeMax");
    // These checks ask whether a bound was given, not what it is, so a minimum of 0 still
    // conflicts with a text reference.
    if (!test.reference_range_text.empty() &&
        (test.reference_range_min || test.reference_range_max)) {
        throw BadRequest("A test has either a numeric range or a text reference, not both");
    }
    // Compared only when both ends are given. Equal bounds pass; a minimum of 5 with a maximum of
    // 3.5 is refused.
    if (test.reference_range_min && test.reference_range_max &&
        *test.reference_range_min > *test.reference_range_max) {
        throw BadRequest("Ref Min cannot be greater than Ref Max");
    }
    test.unit = read_text(form, "unit", 30);
    const auto price_it = form.find("price");
    if (price_it == form.end() || price_it->is_null()) {
        test.price_paise = 0;
    } else {
        // An empty result means the value is not a usable amount; the sign is checked separately
        // so that a negative price gets its own message.
        const auto paise = amount_paise(*price_it);
        if (!paise) throw BadRequest("price must be an amount in rupees");
        if (*paise < 0) throw BadRequest("price cannot be negative");
        test.price_paise = *paise;
    }
    return test;
}

std::vector<CatalogTest> CatalogService::list(const AuthUser& user) {
    return CatalogRepository(m_database.connection()).list(user.facility_id);
}

// Works on the caller's connection, so inside a transaction it reads the same state the later
// write acts on. A badly formed id is turned away without a query.
CatalogTest CatalogService::require(db::Connection& connection, const AuthUser& user,
                                    const std::string& id) {
    const auto test = ids::is_valid_id(id)
                          ? CatalogRepository(connection).find(user.facility_id, id)
                          : std::nullopt;
    if (!test) throw NotFound("Test not found");
    return *test;
}

CatalogTest CatalogService::create(const AuthUser& user, const db::Json& form) {
    CatalogTest test = read_test_form(form);
    auto& connection = m_database.connection();
    CatalogRepository catalog(connection);
    // Opened before code_taken so that the check, the insert and the audit entry belong to one
    // transaction.
    db::Transaction tx(connection);
    if (catalog.code_taken(user.facility_id, test.test_code, "")) {
        throw Conflict("A test with code " + test.test_code + " already exists");
    }
    test.id = ids::new_id();
    catalog.insert(user.facility_id, test, clock::now_iso());
    audit::record(connection, user,
                  {.action = "lab.test.create",
                   .entity_type = "lab_test",
                   .entity_id = test.id,
                   .details = audit_view(test)});
    tx.commit();
    return test;
}

CatalogTest CatalogService::update(const AuthUser& user, const std::string& id,
                                   const db::Json& form) {
    CatalogTest test = read_test_form(form);
    auto& connection = m_database.connection();
    CatalogRepository catalog(connection);
    db::Transaction tx(connection);
    // Read before the write, both to refuse an unknown test and to keep the old values for the
    // audit entry.
    const CatalogTest before = require(connection, user, id);
    if (catalog.code_taken(user.facility_id, test.test_code, id)) {
        throw Conflict("A test with code " + test.test_code + " already exists");
    }
    // The form carries no id, so the one from the path is set here; the repository's WHERE clause
    // uses it.
    test.id = id;
    catalog.update(user.facility_id, test, clock::now_iso());
    audit::record(connection, user,
                  {.action = "lab.test.update",
                   .entity_type = "lab_test",
                   .entity_id = id,
                   .details = {{"before", audit_view(before)}, {"after", audit_view(test)}}});
    tx.commit();
    return test;
}

std::vector<PayerPrice> CatalogService::prices(const AuthUser& user, const std::string& id) {
    auto& connection = m_database.connection();
    // Called for its exception alone: the price query does not filter by facility, so this lookup
    // keeps a user from reading another facility's prices.
    require(connection, user, id);
    return CatalogRepository(connection).prices(id);
}

// Replaces all of a test's payer prices. The whole list is checked before the transaction starts,
// so one bad entry rejects the request with nothing changed. An empty list is accepted and removes
// the stored prices.
std::vector<PayerPrice> CatalogService::set_prices(const AuthUser& user, const std::string& id,
                                                   const db::Json& body) {
    const auto list = body.find("prices");
    if (list == body.end() || !list->is_array()) throw BadRequest("prices must be a list");
    std::vector<PayerPrice> prices;
    for (const auto& entry : *list) {
        if (!entry.is_object()) throw BadRequest("Each price needs payer_type and price");
        const std::string payer = optional_text(entry, "payer_type").value_or("");
        if (!is_one_of(kPayerTypes, payer)) throw BadRequest("Unknown payer type '" + payer + "'");
        // Refusing repeats keeps one price per payer type, so the audit object below, keyed by
        // payer type, loses no entry. It also keeps this scan short, since the list cannot outgrow
        // kPayerTypes.
        for (const auto& seen : prices) {
            if (seen.payer_type == payer) throw BadRequest("Payer type " + payer + " given twice");
        }
        // contains comes first because entry is const, and indexing a const JSON object with a
        // missing key is undefined behaviour.
        const auto paise = entry.contains("price") ? amount_paise(entry["price"]) : std::nullopt;
        if (!paise) throw BadRequest("The price of " + payer + " must be an amount in rupees");
        if (*paise < 0) throw BadRequest("The price of " + payer + " cannot be negative");
        prices.push_back({payer, *paise});
    }
    auto& connection = m_database.connection();
    db::Transaction tx(connection);
    require(connection, user, id);
    CatalogRepository catalog(connection);
    catalog.replace_prices(id, prices);
    // Starts as an object so that an empty list is recorded as {} and not as null.
    db::Json details = db::Json::object();
    for (const auto& price : prices) details[price.payer_type] = price.price_paise;
    audit::record(connection, user,
                  {.action = "lab.test.prices",
                   .entity_type = "lab_test",
                   .entity_id = id,
                   .details = {{"price_paise", details}}});
    tx.commit();
    return catalog.prices(id);
}

}  // namespace velkor::lab
