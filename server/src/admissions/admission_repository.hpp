#pragma once

#include <optional>
#include <string>
#include <vector>

#include "admissions/admission_records.hpp"
#include "db/database.hpp"

namespace velkor::admissions {

// SQL of admissions and bed transfers.
class AdmissionRepository final {
  public:
    explicit AdmissionRepository(db::Connection& connection) : m_db(connection) {}

    std::optional<Admission> find(const std::string& facility_id, const std::string& id);
    // Active stays, newest admission first.
    std::vector<Admission> active(const std::string& facility_id);
    // Every stay of a patient, newest first.
    std::vector<Admission> of_patient(const std::string& facility_id,
                                      const std::string& patient_id);
    // The admission number of the patient's current stay, if any.
    std::optional<std::string> active_number_of(const std::string& patient_id);
    std::vector<Admission> register_rows(const std::string& facility_id,
                                         const RegisterFilter& filter);
    // The next number of the facility's year: IPD-2026-0001, IPD-2026-0002, ...
    std::string next_number(const std::string& facility_id, const std::string& year);
    void insert(const std::string& id, const std::string& facility_id, const std::string& number,
                const AdmissionRequest& request, const std::string& admitted_by,
                const std::string& now);
    void move(const std::string& id, const TransferRequest& request, const std::string& now);
    void insert_transfer(const std::string& admission_id, const Admission& from,
                         const TransferRequest& to, const std::string& user_id,
                         const std::string& now);
    // Oldest first.
    std::vector<BedTransfer> transfers(const std::string& admission_id);

    bool patient_exists(const std::string& facility_id, const std::string& patient_id);
    bool visit_of_patient(const std::string& visit_id, const std::string& patient_id);
    bool active_doctor(const std::string& facility_id, const std::string& user_id);
    std::optional<std::string> referral_doctor_name(const std::string& facility_id,
                                                    const std::string& id);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::admissions
