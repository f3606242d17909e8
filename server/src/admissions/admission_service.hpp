#pragma once

#include <string>
#include <vector>

#include "admissions/admission_records.hpp"
#include "db/database.hpp"
#include "shared/auth_user.hpp"
#include "shared/event_bus.hpp"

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
    AdmissionService(db::Database& database, EventBus& events)
        : m_database(database), m_events(events) {}

    Admitted admit(const AuthUser& user, const db::Json& body);
    void transfer(const AuthUser& user, const std::string& admission_id, const db::Json& body);

    std::vector<Admission> list(const AuthUser& user, const std::string& status);
    Admission detail(const AuthUser& user, const std::string& admission_id);
    std::vector<BedTransfer> transfers(const AuthUser& user, const std::string& admission_id);
    std::vector<Admission> register_rows(const AuthUser& user, const RegisterFilter& filter);

    // Printable documents, every value escaped.
    std::string slip_html(const AuthUser& user, const std::string& admission_id);
    std::string register_html(const AuthUser& user, const RegisterFilter& filter);

  private:
    db::Database& m_database;
    EventBus& m_events;
};

// The request body checked field by field (400 naming the field).
AdmissionRequest parse_admission(const db::Json& body);
TransferRequest parse_transfer(const db::Json& body);

}  // namespace velkor::admissions
