#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"

namespace velkor::lab {

struct SampleTest {
    std::string order_test_id;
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
