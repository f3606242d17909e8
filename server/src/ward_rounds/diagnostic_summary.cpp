/*
 * Builds a printable HTML page for one admission: patient details, latest vitals, lab orders and
 * round notes. The admission is looked up within the user's facility first, and its fields and id
 * then drive the remaining sections. Each of these sections prints a short sentence when it has no
 * data, so an empty section is not mistaken for a missing one.
 */
#include "ward_rounds/diagnostic_summary.hpp"

#include "admissions/admission_repository.hpp"
#include "facilities/facility_repository.hpp"
#include "lab_orders/order_repository.hpp"
#include "shared/clock.hpp"
#include "shared/facility_day.hpp"
#include "shared/html_document.hpp"
#include "shared/http_error.hpp"
#include "ward_rounds/round_repository.hpp"

namespace velkor::ward_rounds {

std::string diagnostic_summary_html(db::Connection& connection, const AuthUser& user,
                                    const std::string& admission_id) {
    const auto found =
        admissions::AdmissionRepository(connection).find(user.facility_id, admission_id);
    // Has to stay ahead of the vitals and notes queries, which take only the admission id and no
    // facility.
    if (!found) throw NotFound("Admission not found");
    const admissions::Admission& a = *found;
    RoundRepository rounds(connection);
    // Fetched once and used for every time on the page, so all of them are shown on the same
    // facility clock.
    const int offset = facility_utc_offset(connection, user.facility_id);
    const auto facility = facilities::FacilityRepository(connection).find(user.facility_id);
    std::string body =
        html_heading(facility ? facility->name : std::string(), "Diagnostic Summary");
    body += "<dl>";
    body += html_field("Patient", a.first_name + " " + a.last_name);
    body += html_field("MRN", a.mrn);
    body += html_field("IPD No.", a.admission_number);
    body += html_field("Ward / Bed", a.ward_name + " - " + a.bed_number);
    body += html_field("Attending Doctor", a.doctor_name.empty() ? "-" : "Dr. " + a.doctor_name);
    body += html_field("Admitted At", clock::display_date_time(a.admitted_at, offset));
    body += html_field("Chief Complaint",
                       a.chief_complaint.empty() ? "Not recorded" : a.chief_complaint);
    if (!a.provisional_diagnosis.empty()) {
        body += html_field("Provisional Diagnosis", a.provisional_diagnosis);
    }
    body += "</dl>";

    const auto vitals = rounds.vitals(admission_id);
    body += "<h2>Latest Vitals</h2>";
    if (vitals.empty()) {
        body += "<p>No vitals recorded yet.</p>";
    } else {
        // Shown as the latest reading, so this relies on the repository returning the newest
        // vitals first.
        const auto& v = vitals.front();
        body += "<dl>";
        body += html_field("Recorded At", clock::display_date_time(v.recorded_at, offset));
        body += html_field("Blood Pressure", v.systolic_bp + "/" + v.diastolic_bp + " mmHg");
        body += html_field("Pulse", v.pulse + " bpm");
        body += html_field("SpO2", v.spo2 + " %");
        body += html_field("Temperature", v.temperature);
        body += "</dl>";
    }

    body += "<h2>Lab Investigations</h2>";
    // Looked up by patient, not by admission, so the table is not limited to orders from this
    // stay.
    const auto lines =
        lab::OrderRepository(connection).patient_lines(user.facility_id, a.patient_id);
    if (lines.empty()) {
        body += "<p>No lab orders.</p>";
    } else {
        body +=
            "<table><thead><tr><th>Date</th><th>Panel / Test</th><th>Status</th></tr></thead>"
            "<tbody>";
        for (const auto& line : lines) {
            // The cells are joined by hand, so each value is escaped here; otherwise a "<" in a
            // panel name would be read as markup.
            body += "<tr><td>" + escape_html(clock::display_date_time(line.created_at, offset)) +
                    "</td><td>" + escape_html(line.panel_name) + "</td><td>" +
                    escape_html(line.status) + "</td></tr>";
        }
        body += "</tbody></table>";
    }

    body += "<h2>Round Notes</h2>";
    const auto notes = rounds.notes(admission_id);
    if (notes.empty()) body += "<p>No round notes.</p>";
    for (const auto& n : notes) {
        body += "<p><strong>" + escape_html(n.note_type) + "</strong> " +
                escape_html(clock::display_date_time(n.created_at, offset)) + " — Dr. " +
                escape_html(n.author_first_name + " " + n.author_last_name) + "</p><dl>";
        // A note with neither text still appears with its type, time and author.
        if (!n.assessment.empty()) body += html_field("Assessment", n.assessment);
        if (!n.plan.empty()) body += html_field("Plan", n.plan);
        body += "</dl>";
    }
    return html_page("Diagnostic Summary " + a.admission_number, body);
}

}  // namespace velkor::ward_rounds
