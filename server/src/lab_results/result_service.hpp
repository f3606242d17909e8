#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "lab_results/result_repository.hpp"
#include "shared/auth_user.hpp"

namespace velkor::lab {

// The server's verdict on a result against the test's reference: "L" below the lower bound,
// "H" above the upper one, "A" for a text result that differs from a text reference (case and
// surrounding spaces aside); empty when the result is within the reference or cannot be compared.
std::string abnormal_flag(const SampleTest& test, const std::optional<double>& numeric,
                          const std::optional<std::string>& text);

// Results, sign-off, the report and the laboratory's figures.
class ResultService final {
  public:
    explicit ResultService(db::Database& database) : m_database(database) {}

    std::vector<SampleRecord> worklist(const AuthUser& user);
    // Saves a result; gives the flag it computed.
    std::string enter_result(const AuthUser& user, const std::string& sample_id,
                             const std::string& test_id, const db::Json& body);
    void sign_off(const AuthUser& user, const std::string& sample_id);
    // The signed-off report as a PDF document.
    std::string report_pdf(const AuthUser& user, const std::string& sample_id);
    LabFigures figures(const AuthUser& user);
    std::vector<SampleRecord> recent(const AuthUser& user);

  private:
    db::Database& m_database;
};

}  // namespace velkor::lab
