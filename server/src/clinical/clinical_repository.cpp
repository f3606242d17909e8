/*
 * Holds the SQL for visits, consultation notes, problem lists and vital signs, and turns the rows
 * into the clinical record types. Notes are only ever added: each save inserts a new version, and
 * readers pick the highest one. Problems move from ACTIVE to RESOLVED and keep their row. The
 * methods open no transaction, so a caller that combines several of them has to provide one. Times
 * come in from the caller as text, and the sort orders here rely on that text sorting by time.
 */
#include "clinical/clinical_repository.hpp"

#include <array>

#include "shared/facility_day.hpp"
#include "shared/ids.hpp"

namespace velkor::clinical {

namespace {

// NULL and other non-text values become an empty string, so the record fields built with it cannot
// tell NULL from empty. Where that difference matters, text_or_none is used.
std::string text(const db::Json& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

std::optional<std::string> text_or_none(const db::Json& value) {
    return value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt;
}

// Filled by position, so the order here must follow the members of Note. The row needs all of
// these columns, since at() throws on a missing one.
Note note_of(const db::Json& row) {
    return Note{text(row.at("id")),
                text(row.at("visit_id")),
                text(row.at("patient_id")),
                row.at("version").get<int>(),
                text(row.at("chief_complaint")),
                text(row.at("subjective")),
                text(row.at("objective")),
                text(row.at("assessment")),
                text(row.at("plan")),
                row.at("rx_ai_used").get<int>() == 1,
                text(row.at("created_by")),
                text(row.at("created_at"))};
}

Problem problem_of(const db::Json& row) {
    return Problem{text(row.at("id")), text(row.at("patient_id")), text(row.at("icd10_code")),
                   text(row.at("description")), text(row.at("created_at"))};
}

// The readings of the trend, oldest first, at most this many.
constexpr int kTrendReadings = 30;

}  // namespace

// An id from another facility gives the same empty result as an unknown id. The VisitRef also
// carries the patient, which add_note_version copies into the note, so visit and patient come from
// the same row.
std::optional<VisitRef> ClinicalRepository::find_visit(const std::string& facility_id,
                                                       const std::string& id) {
    const auto row = m_db.query_one(
        "SELECT id, patient_id, visit_status FROM opd_visits WHERE facility_id = ? AND id = ?",
        {facility_id, id});
    if (!row) {
        return std::nullopt;
    }
    return VisitRef{text(row->at("id")), text(row->at("patient_id")),
                    text(row->at("visit_status"))};
}

bool ClinicalRepository::patient_exists(const std::string& facility_id,
                                        const std::string& patient_id) {
    return m_db
        .query_one("SELECT 1 AS found FROM patients WHERE facility_id = ? AND id = ?",
                   {facility_id, patient_id})
        .has_value();
}

std::optional<Note> ClinicalRepository::latest_note(const std::string& visit_id) {
    const auto row = m_db.query_one(
        "SELECT * FROM clinical_notes WHERE visit_id = ? AND kind = 'CONSULTATION'"
        " ORDER BY version DESC LIMIT 1",
        {visit_id});
    return row ? std::optional(note_of(*row)) : std::nullopt;
}

// Saves the fields as a new version and leaves earlier ones untouched. The version is read in one
// statement and used in the next, so both belong in one transaction of the caller. The returned
// note is built from the values written, without reading the row again.
Note ClinicalRepository::add_note_version(const std::string& facility_id, const VisitRef& visit,
                                          const NoteFields& fields, const std::string& user_id,
                                          const std::string& now) {
    // MAX over no rows is NULL, which COALESCE turns into 0, so the first note gets version 1;
    // after versions 1 to 3 the next is 4. An aggregate without GROUP BY yields one row even for
    // an empty table, which is why the result is used unchecked.
    const int version = m_db.query_one(
                                "SELECT COALESCE(MAX(version), 0) + 1 AS next FROM clinical_notes"
                                " WHERE visit_id = ? AND kind = 'CONSULTATION'",
                                {visit.id})
                            ->at("next")
                            .get<int>();
    const Note note{ids::new_id(),
                    visit.id,
                    visit.patient_id,
                    version,
                    fields.chief_complaint,
                    fields.subjective,
                    fields.objective,
                    fields.assessment,
                    fields.plan,
                    fields.rx_ai_used,
                    user_id,
                    now};
    // The column `kind` is not named, so it takes the table's default. The version count above and
    // latest_note look only at 'CONSULTATION' rows and so depend on that default.
    m_db.run(
        "INSERT INTO clinical_notes (id, facility_id, visit_id, patient_id, version,"
        " chief_complaint, subjective, objective, assessment, plan, rx_ai_used, created_by,"
        " created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {note.id, facility_id, note.visit_id, note.patient_id,
         static_cast<std::int64_t>(note.version), note.chief_complaint, note.subjective,
         note.objective, note.assessment, note.plan,
         static_cast<std::int64_t>(note.rx_ai_used ? 1 : 0), note.created_by, note.created_at});
    return note;
}

std::vector<Problem> ClinicalRepository::active_problems(const std::string& facility_id,
                                                         const std::string& patient_id) {
    std::vector<Problem> problems;
    // The newest problem comes first; rowid settles the order of problems saved with the same
    // created_at, the later insert leading.
    for (const auto& row :
         m_db.query("SELECT * FROM patient_problems WHERE facility_id = ? AND patient_id = ?"
                    " AND status = 'ACTIVE' ORDER BY created_at DESC, rowid DESC",
                    {facility_id, patient_id})) {
        problems.push_back(problem_of(row));
    }
    return problems;
}

Problem ClinicalRepository::add_problem(const std::string& facility_id,
                                        const std::string& patient_id, const std::string& code,
                                        const std::string& description, const std::string& user_id,
                                        const std::string& now) {
    const Problem problem{ids::new_id(), patient_id, code, description, now};
    // As with notes, status is left to the table's default, and active_problems lists the new row
    // only if that is 'ACTIVE'.
    m_db.run(
        "INSERT INTO patient_problems (id, facility_id, patient_id, icd10_code, description,"
        " created_by, created_at) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {problem.id, facility_id, patient_id, code, description, user_id, now});
    return problem;
}

bool ClinicalRepository::resolve_problem(const std::string& facility_id, const std::string& id,
                                         const std::string& now) {
    // The status test makes a second call return false and keeps the first resolved_at. An unknown
    // id or another facility's problem gives false as well.
    return m_db.run(
               "UPDATE patient_problems SET status = 'RESOLVED', resolved_at = ?"
               " WHERE facility_id = ? AND id = ? AND status = 'ACTIVE'",
               {now, facility_id, id}) == 1;
}

std::vector<EarlierVisit> ClinicalRepository::finished_visits(const std::string& facility_id,
                                                              const std::string& patient_id) {
    std::vector<EarlierVisit> visits;
    // The subquery picks a single note per visit, its highest version, so a visit with three
    // versions still gives one row. A visit without a note stays in the list with an empty
    // diagnosis. The doctor is the author of that note or, failing that, the doctor assigned to
    // the visit; with neither, the name is NULL. The join to departments is an inner one, so a
    // visit without a matching department is left out.
    for (const auto& row : m_db.query(
             "SELECT v.id, v.created_at, d.name AS department_name,"
             " COALESCE(n.assessment, '') AS diagnosis, COALESCE(a.name, u.name) AS doctor_name"
             " FROM opd_visits v JOIN departments d ON d.id = v.department_id"
             " LEFT JOIN staff_users u ON u.id = v.doctor_id"
             " LEFT JOIN clinical_notes n ON n.id = (SELECT id FROM clinical_notes"
             "   WHERE visit_id = v.id AND kind = 'CONSULTATION' ORDER BY version DESC LIMIT 1)"
             " LEFT JOIN staff_users a ON a.id = n.created_by"
             " WHERE v.facility_id = ? AND v.patient_id = ? AND v.visit_status = 'COMPLETED'"
             " ORDER BY v.created_at DESC LIMIT 50",
             {facility_id, patient_id})) {
        visits.push_back(EarlierVisit{text(row.at("id")), text(row.at("created_at")),
                                      text(row.at("department_name")), text(row.at("diagnosis")),
                                      text_or_none(row.at("doctor_name"))});
    }
    return visits;
}

// Builds the labels and the series from the same rows, so position i in each series belongs to
// label i.
VitalsTrend ClinicalRepository::vitals_trend(const std::string& facility_id,
                                             const std::string& patient_id,
                                             int utc_offset_minutes) {
    // The inner query takes the newest readings and the outer one puts them back in time order: of
    // 31 readings, the oldest is dropped. Sorting uses recorded_at and not the label, which is cut
    // to the minute. The time modifier is the first parameter because its placeholder stands in
    // the select list, ahead of the WHERE clause.
    const auto rows = m_db.query(
        "SELECT * FROM (SELECT strftime('%Y-%m-%d %H:%M', recorded_at, ? ) AS label, pulse,"
        " systolic, diastolic, temperature, spo2, recorded_at FROM vital_signs"
        " WHERE facility_id = ? AND patient_id = ? ORDER BY recorded_at DESC LIMIT ?)"
        " ORDER BY recorded_at",
        {local_time_modifier(utc_offset_minutes), facility_id, patient_id,
         static_cast<std::int64_t>(kTrendReadings)});
    // Each first name must be a column of the query above, or at() throws below. The order here is
    // the order of the series in the answer.
    static constexpr std::array<std::pair<const char*, const char*>, 5> kSigns{{
        {"pulse", "Pulse (bpm)"},
        {"systolic", "Systolic BP (mmHg)"},
        {"diastolic", "Diastolic BP (mmHg)"},
        {"temperature", "Temperature (°F)"},
        {"spo2", "SpO2 (%)"},
    }};
    VitalsTrend trend;
    for (const auto& row : rows) {
        trend.labels.push_back(text(row.at("label")));
    }
    for (const auto& [column, label] : kSigns) {
        VitalsTrend::Series series{label, {}};
        // Records whether the sign was measured at least once in these readings.
        bool any = false;
        for (const auto& row : rows) {
            const auto& value = row.at(column);
            if (value.is_number()) {
                series.data.emplace_back(value.get<double>());
                any = true;
            } else {
                // A missing figure keeps its place as a gap: pulses of 72, none and 80 give three
                // entries. Skipping it would move 80 under the second label.
                series.data.emplace_back(std::nullopt);
            }
        }
        // A sign without a single figure is left out altogether, so a caller must find a series by
        // its label and not by a fixed position.
        if (any) {
            trend.datasets.push_back(std::move(series));
        }
    }
    return trend;
}

void ClinicalRepository::add_vital_sign(const std::string& id, const std::string& facility_id,
                                        const std::string& patient_id, const std::string& source,
                                        const VitalSign& reading, const std::string& recorded_by,
                                        const std::string& recorded_at) {
    // Turns an absent figure into NULL, which vitals_trend later shows as a gap, so that it is not
    // mistaken for a measured 0. The return type is spelled out because the two returns differ in
    // type.
    const auto value = [](const auto& figure) -> db::Value {
        if (figure) return *figure;
        return nullptr;
    };
    m_db.run(
        "INSERT INTO vital_signs (id, facility_id, patient_id, source, recorded_at, pulse,"
        " systolic, diastolic, temperature, spo2, recorded_by)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {id, facility_id, patient_id, source, recorded_at, value(reading.pulse),
         value(reading.systolic), value(reading.diastolic), value(reading.temperature),
         value(reading.spo2), recorded_by});
}

}  // namespace velkor::clinical
