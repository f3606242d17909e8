/*
 * Reads one facility's beds, stays and theatre cases with SELECT statements and turns the rows
 * into plain facts, leaving every rate to the caller. Timestamps become facility-local days inside
 * SQLite through the offset modifier, so they line up with the local days the caller passes as
 * bounds. Stays carry those days for counting and epoch seconds for ordering events within a day.
 * Beds and stays share one ward filter, so occupancy divides bed-days and beds of the same kinds
 * of ward.
 */
#include "quality/quality_repository.hpp"

#include "db/row.hpp"

namespace velkor::quality {

namespace {

// Spliced into the bed and stay queries, so both must join wards under the alias w.
constexpr const char* kInPatientWard = "w.ward_type NOT IN ('OT', 'DAYCARE')";

}  // namespace

std::int64_t QualityRepository::in_patient_beds(const std::string& facility_id) {
    const auto row = m_db.query_one(
        std::string("SELECT COUNT(*) AS n FROM beds b JOIN wards w ON w.id = b.ward_id"
                    " WHERE b.facility_id = ? AND b.is_active = 1 AND w.is_active = 1 AND ") +
            kInPatientWard,
        {facility_id});
    return row ? db::int_column(*row, "n") : 0;
}

std::vector<StayFacts> QualityRepository::stays(const std::string& facility_id,
                                                const std::string& offset, const std::string& since,
                                                const std::string& today) {
    // ISO days compare correctly as text. With +330 minutes, 20:00 UTC on 1 March counts as 2
    // March. An ACTIVE stay is kept however long ago it began; a discharged one needs a local
    // discharge day on or after ?3. MIN over no matching notes gives NULL, and a difference of
    // 0.0625 days times 1440 gives 90 minutes.
    const auto rows = m_db.query(
        std::string(
            "SELECT a.patient_id, date(a.admitted_at, ?1) AS admitted_day,"
            " CAST(strftime('%s', a.admitted_at) AS INTEGER) AS admitted_epoch,"
            " date(a.discharged_at, ?1) AS discharged_day,"
            " CAST(strftime('%s', a.discharged_at) AS INTEGER) AS discharged_epoch,"
            " a.discharge_type,"
            " (SELECT (julianday(MIN(r.created_at)) - julianday(a.admitted_at)) * 1440.0"
            "  FROM round_notes r WHERE r.admission_id = a.id AND r.created_at >= a.admitted_at)"
            "  AS first_note_minutes"
            " FROM admissions a JOIN wards w ON w.id = a.ward_id"
            " WHERE a.facility_id = ?2 AND ") +
            kInPatientWard +
            " AND date(a.admitted_at, ?1) <= ?4"
            " AND (a.status = 'ACTIVE' OR date(a.discharged_at, ?1) >= ?3)",
        {offset, facility_id, since, today});
    std::vector<StayFacts> out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        StayFacts s;
        s.patient_id = row.at("patient_id");
        s.admitted_day = row.at("admitted_day");
        s.admitted_epoch = db::int_column(row, "admitted_epoch");
        s.discharged_day = db::text_column(row, "discharged_day");
        // Epoch and day are filled together, so a stay has both or neither.
        if (s.discharged_day) s.discharged_epoch = db::int_column(row, "discharged_epoch");
        s.death = db::text_column(row, "discharge_type").value_or("") == "DEATH";
        const auto minutes = row.find("first_note_minutes");
        // A stay without a qualifying note keeps an empty value; 0 would pull the median down.
        if (minutes != row.end() && minutes->is_number()) {
            s.first_note_minutes = minutes->get<double>();
        }
        out.push_back(std::move(s));
    }
    return out;
}

// The complete flag includes consent, so a case without signed consent never counts as a complete
// checklist. Both end days are included.
std::vector<TheatreFacts> QualityRepository::theatre_cases(const std::string& facility_id,
                                                           const std::string& offset,
                                                           const std::string& since,
                                                           const std::string& today) {
    // A checklist item never saved (NULL) was not confirmed.
    const auto rows = m_db.query(
        "SELECT date(completed_at, ?1) AS completed_day,"
        " COALESCE(consent_signed, 0) AS consent_signed,"
        " (COALESCE(consent_signed, 0) = 1 AND COALESCE(fasting_confirmed, 0) = 1"
        "  AND COALESCE(site_marked, 0) = 1 AND COALESCE(blood_arranged, 0) = 1) AS complete"
        " FROM ot_schedules WHERE facility_id = ?2 AND status = 'COMPLETED'"
        " AND completed_at IS NOT NULL AND date(completed_at, ?1) BETWEEN ?3 AND ?4",
        {offset, facility_id, since, today});
    std::vector<TheatreFacts> out;
    out.reserve(rows.size());
    for (const auto& row : rows) {
        out.push_back({.completed_day = row.at("completed_day"),
                       .consent_signed = db::int_column(row, "consent_signed") == 1,
                       .checklist_complete = db::int_column(row, "complete") == 1});
    }
    return out;
}

}  // namespace velkor::quality
