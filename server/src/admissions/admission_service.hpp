#pragma once

#include <string>
#include <vector>

#include "admissions/admission_records.hpp"
#include "app/app_context.hpp"
#include "shared/auth_user.hpp"

namespace velkor::admissions {

struct Admitted {
    std::string id;
    std::string admission_number;
};

// Admission, bed transfer and the admission register. Every rule (the patient not already in a
// bed, the bed free and in the ward, the attending a doctor) is checked inside the transaction
// that writes, together with the bed's state and the account that admission opens.
class AdmissionService final {
  public:
    explicit AdmissionService(AppContext& app) : m_app(app) {}

    Admitted admit(const AuthUser& user, const db::Json& body);
    void transfer(const AuthUser& user, const std::string& admission_id, const db::Json& body);

    std::vector<Admission> list(const AuthUser& user, const std::string& status);
    Admission detail(const AuthUser& user, const std::string& admission_id);
    std::vector<BedTransfer> transfers(const AuthUser& user, const std::string& admission_id);
    std::vector<Admission> register_rows(const AuthUser& user, const RegisterFilter& filter);

    // Printable documents, every value escaped.
    std::string slip_html(const AuthUser& user, const std::string& admission_id);
    std::string register_html(const AuthUser& user, const RegisterFilter& filter);
    std::string diagnostic_summary_html(const AuthUser& user, const std::string& admission_id);

  private:
    AppContext& m_app;
};

// The request body checked field by field (400 naming the field).
AdmissionRequest parse_admission(const db::Json& body);
TransferRequest parse_transfer(const db::Json& body);

}  // namespace velkor::admissions
