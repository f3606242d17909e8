/*
 * Declares the records of a catalogue test and a payer price, and the repository that loads and
 * stores them. Each record's fields() ties its members to column names and JSON names; the
 * repository builds its SELECT column lists from the same declaration, while its INSERT and UPDATE
 * statements name their columns by hand. A new stored field therefore has to be added in both
 * places.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "db/database.hpp"
#include "db/record.hpp"

namespace velkor::lab {

struct CatalogTest {
    std::string id;
    std::string test_code;
    std::string test_name;
    std::string department;
    std::string sample_type;
    // Each bound is optional by itself, so a range may be open at one end. read_test_form refuses
    // a numeric bound together with a reference_range_text.
    std::optional<double> reference_range_min;
    std::optional<double> reference_range_max;
    std::string reference_range_text;
    std::string unit;
    // Whole paise in an integer, which avoids the rounding of fractional rupees; 0 when the form
    // gives no price.
    std::int64_t price_paise = 0;

    // For db::field the column and JSON names are equal here, but db::money pairs the column
    // price_paise with the JSON name price.
    static constexpr auto fields() {
        using T = CatalogTest;
        return std::tuple{
            db::field("id", "id", &T::id),
            db::field("test_code", "test_code", &T::test_code),
            db::field("test_name", "test_name", &T::test_name),
            db::field("department", "department", &T::department),
            db::field("sample_type", "sample_type", &T::sample_type),
            db::field("reference_range_min", "reference_range_min", &T::reference_range_min),
            db::field("reference_range_max", "reference_range_max", &T::reference_range_max),
            db::field("reference_range_text", "reference_range_text", &T::reference_range_text),
            db::field("unit", "unit", &T::unit),
            db::money("price_paise", "price", &T::price_paise)};
    }
    // The desk's test cards read a name and a category.
    static void derived_json(nlohmann::json& out, const CatalogTest& test) {
        out["name"] = test.test_name;
        out["category"] = test.department;
    }
};

// A test's price for one payer type, kept in paise and answered in rupees.
struct PayerPrice {
    std::string payer_type;
    std::int64_t price_paise = 0;

    static constexpr auto fields() {
        return std::tuple{db::field("payer_type", "payer_type", &PayerPrice::payer_type),
                          db::money("price_paise", "price", &PayerPrice::price_paise)};
    }
};

// SQL of the test catalogue and its payer prices.
class CatalogRepository final {
  public:
    explicit CatalogRepository(db::Connection& connection) : m_db(connection) {}

    std::vector<CatalogTest> list(const std::string& facility_id);
    std::optional<CatalogTest> find(const std::string& facility_id, const std::string& id);
    // Looks only within one facility, so two facilities may use the same code.
    bool code_taken(const std::string& facility_id, const std::string& code,
                    const std::string& except_id);
    void insert(const std::string& facility_id, const CatalogTest& test, const std::string& now);
    void update(const std::string& facility_id, const CatalogTest& test, const std::string& now);
    std::vector<PayerPrice> prices(const std::string& test_id);
    // Takes the complete new set of prices, not a change to the old one.
    void replace_prices(const std::string& test_id, const std::vector<PayerPrice>& prices);

  private:
    // Held by reference, so the connection must outlive the repository; the service creates one
    // per call.
    db::Connection& m_db;
};

}  // namespace velkor::lab
