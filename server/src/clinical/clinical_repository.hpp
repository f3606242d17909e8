#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "clinical/clinical_records.hpp"
#include "db/database.hpp"

namespace velkor::clinical {

// The visit a note belongs to, as the note rules need it.
struct VisitRef {
    std::string id;
    std::string patient_id;
    std::string visit_status;
};

// One reading on the patient's vitals trend; an absent figure is stored as NULL.
struct VitalSign {
    std::optional<std::int64_t> pulse;
    std::optional<std::int64_t> systolic;
    std::optional<std::int64_t> diastolic;
    std::optional<std::int64_t> spo2;
    std::optional<double> temperature;
};

// SQL of consultation notes, problems, earlier visits and vital signs.
class ClinicalRepository final {
  public:
    explicit ClinicalRepository(db::Connection& connection) : m_db(connection) {}

    std::optional<VisitRef> find_visit(const std::string& facility_id, const std::string& id);
    bool patient_exists(const std::string& facility_id, const std::string& patient_id);

    std::optional<Note> latest_note(const std::string& visit_id);
    // Stores the fields as the visit's next version (call inside a transaction).
    Note add_note_version(const std::string& facility_id, const VisitRef& visit,
                          const NoteFields& fields, const std::string& user_id,
                          const std::string& now);

    std::vector<Problem> active_problems(const std::string& facility_id,
                                         const std::string& patient_id);
    Problem add_problem(const std::string& facility_id, const std::string& patient_id,
                        const std::string& code, const std::string& description,
                        const std::string& user_id, const std::string& now);
    // Marks an active problem resolved; false when there is none with this id.
    bool resolve_problem(const std::string& facility_id, const std::string& id,
                         const std::string& now);

    // A reading taken elsewhere (`source` DAYCARE or WARD), for the desk's vitals trend.
    void add_vital_sign(const std::string& id, const std::string& facility_id,
                        const std::string& patient_id, const std::string& source,
                        const VitalSign& reading, const std::string& recorded_by,
                        const std::string& recorded_at);

    std::vector<EarlierVisit> finished_visits(const std::string& facility_id,
                                              const std::string& patient_id);
    VitalsTrend vitals_trend(const std::string& facility_id, const std::string& patient_id,
                             int utc_offset_minutes);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::clinical
