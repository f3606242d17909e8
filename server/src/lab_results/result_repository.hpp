#pragma once

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "db/database.hpp"
#include "db/record.hpp"

namespace velkor::lab {

// A test of a sample, with its result once entered.
struct SampleTest {
    std::string order_test_id;
    std::string sample_id;
    std::string test_id;
    std::string test_code;
    std::string test_name;
    std::string status;
    std::optional<double> reference_range_min;
    std::optional<double> reference_range_max;
    std::string reference_range_text;
    std::string unit;
    std::optional<double> result_numeric;
    std::string result_value;
    std::string abnormal_flag;

    static constexpr auto fields() {
        using T = SampleTest;
        return std::tuple{
            db::field("t.id", "", &T::order_test_id),
            db::field("t.sample_id", "", &T::sample_id),
            db::field("t.test_id", "test_id", &T::test_id),
            db::field("c.test_code", "test_code", &T::test_code),
            db::field("c.test_name", "test_name", &T::test_name),
            db::field("t.status", "status", &T::status),
            db::field("c.reference_range_min", "reference_range_min", &T::reference_range_min),
            db::field("c.reference_range_max", "reference_range_max", &T::reference_range_max),
            db::field("c.reference_range_text", "reference_range_text", &T::reference_range_text),
            db::field("c.unit", "unit", &T::unit),
            db::field("t.result_numeric", "result_numeric", &T::result_numeric),
            db::field("COALESCE(t.result_value, '')", "result_value", &T::result_value),
            db::field("t.abnormal_flag", "abnormal_flag", &T::abnormal_flag)};
    }
};

struct SampleRecord {
    std::string sample_id;
    std::string order_id;
    std::string barcode;
    std::string patient_id;
    std::string first_name;
    std::string last_name;
    std::string mrn;
    std::string gender;
    std::string dob;
    std::string sample_type;
    std::string sample_status;
    std::string collected_at;
    std::string diagnosis;
    std::string signed_off_at;
    std::string signed_off_by_name;
    std::vector<SampleTest> tests;
    bool order_cancelled = false;  // the sale was refunded: nothing more is reported on it

    static constexpr auto fields() {
        using S = SampleRecord;
        return std::tuple{db::field("s.id", "sample_id", &S::sample_id),
                          db::field("s.order_id", "order_id", &S::order_id),
                          db::field("s.barcode", "barcode", &S::barcode),
                          db::field("o.patient_id", "patient_id", &S::patient_id),
                          db::field("p.first_name", "first_name", &S::first_name),
                          db::field("p.last_name", "last_name", &S::last_name),
                          db::field("p.mrn", "mrn", &S::mrn),
                          db::field("p.gender", "", &S::gender),
                          db::field("COALESCE(p.dob, '')", "", &S::dob),
                          db::field("s.sample_type", "sample_type", &S::sample_type),
                          db::field("s.sample_status", "sample_status", &S::sample_status),
                          db::field("s.collected_at", "collected_at", &S::collected_at),
                          db::field("o.diagnosis", "diagnosis", &S::diagnosis),
                          db::field("COALESCE(s.signed_off_at, '')", "", &S::signed_off_at),
                          db::field("COALESCE(u.name, '')", "", &S::signed_off_by_name),
                          db::field("o.cancelled_at IS NOT NULL", "", &S::order_cancelled)};
    }
    // Its tests are answered with it.
    static void derived_json(nlohmann::json& out, const SampleRecord& sample) {
        out["tests"] = sample.tests;
    }
};

struct LabFigures {
    int pending_accession = 0;  // orders with a test still waiting for a sample
    int samples_today = 0;      // samples accessioned on the facility's calendar day
    int in_process = 0;         // samples with a result still to enter
    int awaiting_signoff = 0;   // samples with every result in, not yet signed off
};

// SQL of samples, their results and sign-off.
class ResultRepository final {
  public:
    explicit ResultRepository(db::Connection& connection) : m_db(connection) {}

    // Samples not yet signed off, oldest first, with their tests.
    std::vector<SampleRecord> open_samples(const std::string& facility_id);
    std::optional<SampleRecord> sample(const std::string& facility_id,
                                       const std::string& sample_id);
    void save_result(const std::string& order_test_id, const std::optional<double>& numeric,
                     const std::optional<std::string>& text, const std::string& flag,
                     const std::string& user_id, const std::string& now);
    // Signs the sample off when it is still open; false when another sign-off came first.
    bool sign_off(const std::string& sample_id, const std::string& user_id, const std::string& now);
    LabFigures figures(const std::string& facility_id, const std::string& day_start_utc,
                       const std::string& day_end_utc);
    // The newest samples, for the workspace's list.
    std::vector<SampleRecord> recent(const std::string& facility_id, int limit);
    std::optional<db::Json> facility(const std::string& facility_id);

  private:
    std::vector<SampleRecord> with_tests(std::vector<SampleRecord> samples);
    db::Connection& m_db;
};

}  // namespace velkor::lab
