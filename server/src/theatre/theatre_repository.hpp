#pragma once

#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "theatre/theatre_records.hpp"

namespace velkor::theatre {

class TheatreRepository final {
  public:
    explicit TheatreRepository(db::Connection& connection) : m_db(connection) {}

    // The facility's bookings whose wall time falls on `date` (YYYY-MM-DD), by start time.
    std::vector<Schedule> day(const std::string& facility_id, const std::string& date);
    std::optional<Schedule> find(const std::string& facility_id, const std::string& id);

    // Lookups the booking is checked against, all within the facility.
    bool is_active_ot_ward(const std::string& facility_id, const std::string& ward_id);
    // The role of an active staff user of the facility.
    std::optional<std::string> active_staff_role(const std::string& facility_id,
                                                 const std::string& user_id);
    // The patient of an ACTIVE admission.
    std::optional<std::string> admitted_patient(const std::string& facility_id,
                                                const std::string& admission_id);
    // The patient of a visit on the facility's current daycare list.
    std::optional<std::string> daycare_patient(const std::string& facility_id,
                                               const std::string& visit_id);

    void insert(const std::string& id, const std::string& facility_id, const Booking& booking,
                const std::string& patient_id, const std::string& user_id, const std::string& now);
    // Moves the status from `from` to `to`; false when it was no longer `from`. A start records
    // who opened the theatre.
    bool move_status(const std::string& id, const std::string& from, const std::string& to,
                     const std::string& user_id, const std::string& now);
    bool cancel(const std::string& id, const std::string& reason, const std::string& now);
    void save_checklist(const std::string& id, const Checklist& checklist, const std::string& now);
    void save_post_op(const std::string& id, const std::string& notes, const std::string& now);

  private:
    std::vector<TeamMember> team_of(const std::string& schedule_id);
    db::Connection& m_db;
};

}  // namespace velkor::theatre
