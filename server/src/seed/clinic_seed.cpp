/*
 * Turns fixed tables into clinic rows for one facility: protocols with their drug lines, doctors'
 * notes on completed visits, and daycare admissions for waiting ones. The protocol pass resolves
 * drug names against drug_catalog and the other two passes read opd_visits, so both have to be
 * filled first. Table entries are paired with visits by position, notes by wrapping round their
 * table and stays by limiting the query to the table's size.
 */
#include "seed/clinic_seed.hpp"

#include <array>
#include <optional>

#include "clinical/clinical_repository.hpp"
#include "shared/clock.hpp"
#include "shared/ids.hpp"

namespace velkor::seed {

namespace {

struct Line {
    const char* drug;  // a drug of the demo formulary, by name
    const char* dosage;
    const char* frequency;
    const char* duration;
    const char* instructions;
};

// A plan has up to three drug lines; slots left out are empty optionals, which the seeding loop
// skips.
struct ProtocolPlan {
    const char* code;
    const char* name;
    const char* terms;
    std::array<std::optional<Line>, 3> lines;
};

// Drug names here must match names in drug_catalog; one that is not found drops its line without
// an error.
const ProtocolPlan kProtocols[] = {
    {"A09",
     "Acute gastroenteritis",
     "gastroenteritis|diarrhoea|diarrhea|loose stools",
     {Line{"Metrogyl", "400mg", "1-1-1", "5 Days", "After meals"},
      Line{"Emeset", "4mg", "SOS", "3 Days", "For vomiting"}}},
    {"E11",
     "Type 2 diabetes mellitus",
     "type 2 diabetes|diabetes mellitus|diabetes|t2dm",
     {Line{"Glycomet", "500mg", "1-0-1", "30 Days", "After meals"}}},
    {"H66",
     "Otitis media",
     "otitis media|ear infection",
     {Line{"Augmentin", "625mg", "1-0-1", "5 Days", "After meals"},
      Line{"Dolo 650", "650mg", "SOS", "3 Days", "For pain or fever"}}},
    {"I10",
     "Essential hypertension",
     "hypertension|high blood pressure|htn",
     {Line{"Telma", "40mg", "1-0-0", "30 Days", "Morning"},
      Line{"Amlong", "5mg", "0-0-1", "30 Days", "Night"}}},
    {"J02",
     "Acute pharyngitis",
     "pharyngitis|sore throat|throat infection",
     {Line{"Mox", "500mg", "1-1-1", "5 Days", "After meals"},
      Line{"Crocin", "500mg", "1-0-1", "3 Days", "For fever"}}},
    {"J30",
     "Allergic rhinitis",
     "allergic rhinitis|rhinitis|sneezing",
     {Line{"Cetzine", "10mg", "0-0-1", "7 Days", "Night"},
      Line{"Otrivin", "", "1-0-1", "5 Days", "Two drops each nostril"}}},
    {"K21",
     "Gastro-oesophageal reflux disease",
     "gerd|reflux|acidity|heartburn",
     {Line{"Pantocid", "40mg", "1-0-0", "14 Days", "Before breakfast"}}},
    {"R50",
     "Fever",
     "fever|pyrexia",
     {Line{"Dolo 650", "650mg", "1-1-1", "3 Days", "After meals"}}},
};

struct Stay {
    const char* bed;
    const char* procedure;
    double expected_hours;
    // Set against expected_hours this decides the overdue state: 2 hours are 120 minutes, so 170
    // minutes ago is 50 past it, while 60 minutes of 3 hours leaves 120 to go.
    int admitted_minutes_ago;
};

// The second stay is past its expected duration, so the list shows an overdue patient.
constexpr std::array<Stay, 2> kStays{{
    {"DC-01", "IV iron infusion", 3, 60},
    {"DC-02", "Wound debridement", 2, 170},
}};

// What the doctor wrote at a finished visit: the complaint and the diagnosis the desk's history
// shows (the diagnoses match the prescription protocols above).
struct Consultation {
    const char* complaint;
    const char* findings;
    // Spelled exactly like a name in kProtocols, so a change to one table has to be made in the
    // other.
    const char* diagnosis;
    const char* plan;
};

constexpr std::array<Consultation, 8> kConsultations{{
    {"Fever and body ache for three days", "Temp 101 F, throat congested", "Fever",
     "Paracetamol, fluids, rest; review if fever persists"},
    {"Sore throat and pain on swallowing", "Tonsils enlarged, no exudate", "Acute pharyngitis",
     "Warm saline gargles, antibiotics for five days"},
    {"Headache and giddiness", "BP 156/98 mmHg", "Essential hypertension",
     "Start antihypertensive; low-salt diet; BP check in two weeks"},
    {"Sneezing and running nose every morning", "Pale boggy turbinates", "Allergic rhinitis",
     "Antihistamine at night, nasal drops"},
    {"Burning in the chest after meals", "Epigastric tenderness",
     "Gastro-oesophageal reflux disease", "PPI before breakfast; avoid late meals"},
    {"Loose stools since yesterday", "Mild dehydration", "Acute gastroenteritis",
     "ORS, antibiotics, bland diet"},
    {"Increased thirst and frequent urination", "Random blood sugar 246 mg/dL",
     "Type 2 diabetes mellitus", "Metformin; diet advice; HbA1c in three months"},
    {"Right ear pain for two days", "Right tympanic membrane bulging", "Otitis media",
     "Antibiotics and analgesics; review in five days"},
}};

// Adds the tags without escaping, so the texts must not hold characters with a meaning in HTML,
// such as an ampersand or an angle bracket.
std::string paragraph(const char* text) { return std::string("<p>") + text + "</p>"; }

}  // namespace

void seed_clinic_demo(db::Connection& connection, const std::string& facility_id,
                      std::chrono::system_clock::time_point now) {
    const std::string now_iso = clock::iso_utc(now);
    for (const auto& plan : kProtocols) {
        const std::string id = ids::new_id();
        connection.run(
            "INSERT INTO rx_protocols (id, facility_id, icd10_code, name, match_terms, created_at)"
            " VALUES (?, ?, ?, ?, ?, ?)",
            {id, facility_id, std::string(plan.code), std::string(plan.name),
             std::string(plan.terms), now_iso});
        std::int64_t line_no = 0;
        for (const auto& line : plan.lines) {
            if (!line) continue;
            const auto drug = connection.query_one(
                "SELECT id FROM drug_catalog WHERE facility_id = ? AND name = ?",
                {facility_id, std::string(line->drug)});
            if (!drug) continue;
            connection.run(
                "INSERT INTO rx_protocol_lines (protocol_id, line_no, drug_catalog_id, dosage,"
                " frequency, duration, instructions) VALUES (?, ?, ?, ?, ?, ?, ?)",
                {id, ++line_no, drug->at("id").get<std::string>(), std::string(line->dosage),
                 std::string(line->frequency), std::string(line->duration),
                 std::string(line->instructions)});
        }
    }

    // Every finished demo visit has the doctor's note, so the desk's visit history shows a
    // diagnosis for each earlier visit.
    clinical::ClinicalRepository notes(connection);
    // A visit without a doctor is left out because doctor_id becomes the note's author. Ordering
    // by id as well settles equal created_at values, so the pairing with consultations doesn't
    // depend on the order the database returns.
    const auto finished = connection.query(
        "SELECT id, patient_id, doctor_id, created_at FROM opd_visits WHERE facility_id = ?"
        " AND visit_status = 'COMPLETED' AND doctor_id IS NOT NULL ORDER BY created_at, id",
        {facility_id});
    for (std::size_t i = 0; i < finished.size(); ++i) {
        const auto& visit = finished[i];
        // With eight entries, visit 0 and visit 8 both get the fever consultation.
        const auto& c = kConsultations[i % kConsultations.size()];
        // The visit's own created_at dates the note, so an old visit doesn't show a note written
        // at seeding time. The complaint fills both chief_complaint and subjective.
        notes.add_note_version(facility_id,
                               {.id = visit.at("id"),
                                .patient_id = visit.at("patient_id"),
                                .visit_status = "COMPLETED"},
                               {.chief_complaint = paragraph(c.complaint),
                                .subjective = paragraph(c.complaint),
                                .objective = paragraph(c.findings),
                                .assessment = paragraph(c.diagnosis),
                                .plan = paragraph(c.plan),
                                .rx_ai_used = false},
                               visit.at("doctor_id"), visit.at("created_at"));
    }

    // The limit keeps kStays[i] in range below. The earliest waiting visits are taken, and with
    // fewer than two the later stays are left out.
    const auto waiting = connection.query(
        "SELECT id, patient_id FROM opd_visits WHERE facility_id = ? AND visit_status = 'WAITING'"
        " ORDER BY created_at LIMIT ?",
        {facility_id, static_cast<std::int64_t>(kStays.size())});
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        const auto& stay = kStays[i];
        // The row names user-nurse as the admitting user, so that account has to be seeded before.
        // Counting back from now keeps the second stay overdue at whatever hour this runs.
        connection.run(
            "INSERT INTO daycare_admissions (id, facility_id, visit_id, patient_id, bed_number,"
            " procedure_name, expected_duration_hours, admitted_by, admitted_at)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, 'user-nurse', ?)",
            {ids::new_id(), facility_id, waiting[i].at("id").get<std::string>(),
             waiting[i].at("patient_id").get<std::string>(), std::string(stay.bed),
             std::string(stay.procedure), stay.expected_hours,
             clock::iso_utc(now - std::chrono::minutes(stay.admitted_minutes_ago))});
    }
}

}  // namespace velkor::seed
