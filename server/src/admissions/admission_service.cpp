/*
 * Carries out admissions and bed transfers and renders the printable slip and register. A write
 * first parses the JSON body into a request, then checks it against the database, takes the bed,
 * writes the stay, its billing and an audit entry in one transaction, and announces the bed change
 * after the commit. Reads go to AdmissionRepository with the user's facility id, which keeps one
 * facility from seeing another's stays. Refusals are exceptions: BadRequest for wrong input,
 * Conflict for a state that rules the action out, NotFound for an unknown admission.
 */
#include "admissions/admission_service.hpp"

#include "admissions/admission_repository.hpp"
#include "audit/audit_log.hpp"
#include "bed_map/bed_map.hpp"
#include "facilities/facility_repository.hpp"
#include "ipd_billing/account_ledger.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/facility_day.hpp"
#include "shared/html_document.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::admissions {

namespace {

constexpr std::size_t kShortText = 200;
constexpr std::size_t kLongText = 2000;

// Separates a missing id ("Bed is required") from a malformed one ("Unknown Bed"). Only the format
// is checked here; whether the row exists is left to the transaction.
std::string required_id(const db::Json& body, const std::string& key, const std::string& label) {
    const auto value = optional_field(body, key, 64);
    if (!value) throw BadRequest(label + " is required");
    if (!ids::is_valid_id(*value)) throw BadRequest("Unknown " + label);
    return *value;
}

// A missing field gives nullopt so the caller can pick a default, while a value outside the list
// is refused. The match is exact, so "veg" does not pass for "VEG".
std::optional<std::string> one_of(const db::Json& body, const std::string& key,
                                  std::initializer_list<const char*> allowed) {
    auto value = optional_field(body, key, 32);
    if (!value) return std::nullopt;
    for (const char* candidate : allowed) {
        if (*value == candidate) return value;
    }
    throw BadRequest("Field '" + key + "' has an unknown value");
}

// An admission may have no attending doctor yet.
std::string doctor_line(const std::string& name) { return name.empty() ? "-" : "Dr. " + name; }

constexpr const char* kTheatreNotBed =
    "An OT ward holds operating tables, not beds: choose an in-patient ward";

std::string name_of(const Admission& a) { return a.first_name + " " + a.last_name; }

// If the facility is not found, the heading is built with an empty name and the document is still
// produced.
std::string header(db::Connection& connection, const std::string& facility_id,
                   std::string_view title) {
    const auto facility = facilities::FacilityRepository(connection).find(facility_id);
    return html_heading(facility ? facility->name : std::string(), title);
}

}  // namespace

// Turns the body into a request without touching the database. It enforces formats, allowed values
// and which fields go together; ids that pass may still point to nothing, which admit checks.
AdmissionRequest parse_admission(const db::Json& body) {
    AdmissionRequest r;
    r.patient_id = required_id(body, "patient_id", "Patient");
    r.ward_id = required_id(body, "ward_id", "Ward");
    r.bed_id = required_id(body, "bed_id", "Bed");
    // The attending doctor is optional: a consultant may take the case after the admission.
    r.attending_doctor_id = optional_field(body, "attending_doctor_id", 64);
    // This tests the format only. That the id is an active doctor of the facility is checked
    // later, in admit.
    if (r.attending_doctor_id && !ids::is_valid_id(*r.attending_doctor_id)) {
        throw BadRequest("Unknown attending doctor");
    }
    r.opd_visit_id = optional_field(body, "opd_visit_id", 64);
    if (r.opd_visit_id && !ids::is_valid_id(*r.opd_visit_id)) throw BadRequest("Unknown OPD visit");
    // Left out, the type becomes ELECTIVE, so the stay always has one.
    r.admission_type =
        one_of(body, "admission_type", {"ELECTIVE", "EMERGENCY", "DAYCARE"}).value_or("ELECTIVE");
    r.chief_complaint = optional_field(body, "chief_complaint", kLongText).value_or("");
    r.provisional_diagnosis = optional_field(body, "provisional_diagnosis", kLongText).value_or("");
    r.mlc_case = bool_field(body, "mlc_case", false);
    // A reference number belongs to a medico-legal case only.
    const auto mlc_reference = optional_field(body, "mlc_reference", kShortText);
    // A reference sent without mlc_case set to true is dropped without an error.
    if (r.mlc_case) r.mlc_reference = mlc_reference;
    r.referral_type =
        one_of(body, "referral_type",
               {"EXTERNAL_DOCTOR", "INTERNAL_CONSULTANT", "WALK_IN", "EMERGENCY", "OT_BOOKING"});
    // A registered referral doctor goes with an external-doctor referral; notes with the rest.
    const auto referral_doctor = optional_field(body, "referral_doctor_id", 64);
    const auto referral_notes = optional_field(body, "referred_by_doctor_name", kShortText);
    // A missing referral type also lands in the else branch, since an empty optional does not
    // equal the text. For an external doctor the typed notes are dropped, and admit fills the name
    // from the registered doctor. For the rest the doctor id is dropped before its format is
    // checked.
    if (r.referral_type == "EXTERNAL_DOCTOR") {
        if (referral_doctor && !ids::is_valid_id(*referral_doctor)) {
            throw BadRequest("Unknown referral doctor");
        }
        r.referral_doctor_id = referral_doctor;
    } else {
        r.referred_by_doctor_name = referral_notes;
    }
    r.guardian_name = optional_field(body, "guardian_name", kShortText);
    r.guardian_relation = optional_field(body, "guardian_relation", 60);
    r.guardian_phone = optional_field(body, "guardian_phone", 30);
    r.diet_preference = one_of(body, "diet_preference", {"VEG", "NON_VEG", "OTHER"});
    r.bed_preference = optional_field(body, "bed_preference", kShortText);
    r.is_mediclaim = bool_field(body, "is_mediclaim", false);
    r.is_corporate = bool_field(body, "is_corporate", false);
    r.is_reimbursement = bool_field(body, "is_reimbursement", false);
    r.swasthya_sathi_claimed = bool_field(body, "swasthya_sathi_claimed", false);
    return r;
}

// The flags default to false when left out, and move() writes them to the stay. A client that
// wants to keep a flag across a transfer has to send it again.
TransferRequest parse_transfer(const db::Json& body) {
    return TransferRequest{.new_ward_id = required_id(body, "new_ward_id", "Destination ward"),
                           .new_bed_id = required_id(body, "new_bed_id", "Destination bed"),
                           .reason = optional_field(body, "reason", kLongText).value_or(""),
                           .is_mediclaim = bool_field(body, "is_mediclaim", false),
                           .is_corporate = bool_field(body, "is_corporate", false)};
}

Admitted AdmissionService::admit(const AuthUser& user, const db::Json& body) {
    // Not const, because the referral doctor's name is filled in below once it has been looked up.
    AdmissionRequest request = parse_admission(body);
    auto& connection = m_database.connection();
    AdmissionRepository admissions(connection);
    bed_map::BedMapRepository beds(connection);
    // One timestamp serves both the bed and the admission row, so their times agree exactly.
    const std::string now = clock::now_iso();
    Admitted admitted{.id = ids::new_id(), .admission_number = {}};
    {
        // The checks and the writes share this transaction, and commit is the last step. Any throw
        // on the way skips it, so a bed occupied early is not kept by an admission that fails
        // later.
        db::Transaction tx(connection);
        // This must come first: the lookups for a current stay and for the visit match on the
        // patient id without the facility.
        if (!admissions.patient_exists(user.facility_id, request.patient_id)) {
            throw BadRequest("Patient not found");
        }
        if (const auto current = admissions.active_number_of(request.patient_id)) {
            throw Conflict("This patient is already admitted (IPD No. " + *current + ")");
        }
        if (request.opd_visit_id &&
            !admissions.visit_of_patient(*request.opd_visit_id, request.patient_id)) {
            throw BadRequest("The OPD visit is not this patient's");
        }
        const auto bed = beds.find_bed(user.facility_id, request.bed_id);
        // A client sends ward and bed separately, so the pair is compared with the bed's real
        // ward. Otherwise the stay could be stored with a ward that does not hold its bed.
        if (!bed || bed->ward_id != request.ward_id) {
            throw BadRequest("The bed is not in the chosen ward");
        }
        if (!bed->active) throw BadRequest("The bed is not in use");
        if (bed->theatre) throw BadRequest(kTheatreNotBed);
        // The status read above gives an early refusal, and the result of occupy() has the final
        // say: the bed counts as taken only if that call returns true. The order matters, as
        // occupy() is not tried on a bed already known to be unavailable.
        if (bed->status != "AVAILABLE" || !beds.occupy(bed->id, now)) {
            throw Conflict("Bed " + bed->bed_number + " is no longer available");
        }
        if (request.attending_doctor_id &&
            !admissions.active_doctor(user.facility_id, *request.attending_doctor_id)) {
            throw BadRequest("The attending doctor must be an active doctor of this facility");
        }
        // The name is copied into the stay next to the doctor's id, so the slip and register can
        // print it without another lookup.
        if (request.referral_doctor_id) {
            const auto name =
                admissions.referral_doctor_name(user.facility_id, *request.referral_doctor_id);
            if (!name) throw BadRequest("Unknown referral doctor");
            request.referred_by_doctor_name = name;
        }
        // Uses the facility's own day, not the UTC one. With an offset of 330, an admission at
        // 20:00 UTC on 31 December 2025 falls on 2026-01-01 locally and gets a number starting
        // IPD-2026.
        const std::string year = facility_today(connection, user.facility_id).substr(0, 4);
        // Drawn after every check has passed and on the transaction's connection, so refused
        // requests do not get as far as taking a number.
        admitted.admission_number = admissions.next_number(user.facility_id, year);
        admissions.insert(admitted.id, user.facility_id, admitted.admission_number, request,
                          user.id, now);
        // The account starts with the daily rent of the chosen bed, in paise. A transfer later
        // changes it through change_rent.
        ipd_billing::open_account(connection, user, admitted.id, request.patient_id,
                                  bed->daily_rent_paise);
        audit::record(connection, user,
                      {.action = "ipd.admit",
                       .entity_type = "admission",
                       .entity_id = admitted.id,
                       .details = {{"admission_number", admitted.admission_number},
                                   {"patient_id", request.patient_id},
                                   {"bed_id", request.bed_id}}});
        tx.commit();
    }
    // Sent after the commit and outside the transaction's scope, so a listener that reloads the
    // bed map finds the new state. A failed admission announces nothing.
    bed_map::publish_changed(m_events, user.facility_id);
    return admitted;
}

// Moves an active stay to a free bed. Like admit, it makes all its changes in one transaction and
// publishes once they are committed.
void AdmissionService::transfer(const AuthUser& user, const std::string& admission_id,
                                const db::Json& body) {
    const TransferRequest request = parse_transfer(body);
    auto& connection = m_database.connection();
    AdmissionRepository admissions(connection);
    bed_map::BedMapRepository beds(connection);
    const std::string now = clock::now_iso();
    {
        db::Transaction tx(connection);
        // This copy is taken before anything changes. The old bed's id is needed below to release
        // it, to record the transfer and to write the audit entry.
        const auto admission = admissions.find(user.facility_id, admission_id);
        if (!admission) throw NotFound("Admission not found");
        if (admission->status != "ACTIVE") throw Conflict("This patient has been discharged");
        // Tested before the bed's status, so that naming the current bed gets this message and not
        // the conflict about an unavailable bed.
        if (request.new_bed_id == admission->bed_id) {
            throw BadRequest("The patient is already in this bed");
        }
        const auto bed = beds.find_bed(user.facility_id, request.new_bed_id);
        if (!bed || bed->ward_id != request.new_ward_id) {
            throw BadRequest("The bed is not in the chosen ward");
        }
        if (!bed->active) throw BadRequest("The bed is not in use");
        if (bed->theatre) throw BadRequest(kTheatreNotBed);
        // The new bed is taken before the old one is given up, so losing the race for it ends here
        // with the patient's present bed untouched.
        if (bed->status != "AVAILABLE" || !beds.occupy(bed->id, now)) {
            throw Conflict("Bed " + bed->bed_number + " is no longer available");
        }
        beds.release(admission->bed_id, now);
        // The row is moved first, but the transfer record still gets the old ward and bed because
        // it reads them from the earlier copy.
        admissions.move(admission_id, request, now);
        admissions.insert_transfer(admission_id, *admission, request, user.id, now);
        // The rent follows the bed: the account is switched to the new bed's daily rate within the
        // same transaction as the move.
        ipd_billing::change_rent(connection, user, admission_id, bed->daily_rent_paise);
        audit::record(connection, user,
                      {.action = "ipd.transfer_bed",
                       .entity_type = "admission",
                       .entity_id = admission_id,
                       .details = {{"from_bed_id", admission->bed_id},
                                   {"to_bed_id", request.new_bed_id},
                                   {"reason", request.reason}}});
        tx.commit();
    }
    bed_map::publish_changed(m_events, user.facility_id);
}

// ACTIVE has its own query and comes newest first. ALL and DISCHARGED use the register query
// without dates, which sorts oldest first.
std::vector<Admission> AdmissionService::list(const AuthUser& user, const std::string& status) {
    AdmissionRepository admissions(m_database.connection());
    if (status == "ACTIVE") return admissions.active(user.facility_id);
    return admissions.register_rows(user.facility_id, {.status = status, .from = {}, .to = {}});
}

// Also serves as the access check for transfers() and slip_html(): an admission of another
// facility is reported as not found.
Admission AdmissionService::detail(const AuthUser& user, const std::string& admission_id) {
    const auto found =
        AdmissionRepository(m_database.connection()).find(user.facility_id, admission_id);
    if (!found) throw NotFound("Admission not found");
    return *found;
}

std::vector<BedTransfer> AdmissionService::transfers(const AuthUser& user,
                                                     const std::string& admission_id) {
    // Called for its exception only, and the result is dropped. The transfer query does not know
    // the facility, so without this call any admission id would return its moves.
    detail(user, admission_id);
    return AdmissionRepository(m_database.connection()).transfers(admission_id);
}

std::vector<Admission> AdmissionService::register_rows(const AuthUser& user,
                                                       const RegisterFilter& filter) {
    return AdmissionRepository(m_database.connection()).register_rows(user.facility_id, filter);
}

// Fields that may be missing are left off the slip instead of being printed empty, except the
// doctor, who is shown as "-" until one is assigned.
std::string AdmissionService::slip_html(const AuthUser& user, const std::string& admission_id) {
    const Admission a = detail(user, admission_id);
    auto& connection = m_database.connection();
    // Times are stored in UTC, and this offset turns them into the facility's local time for
    // printing.
    const int offset = facility_utc_offset(connection, user.facility_id);
    std::string body = header(connection, user.facility_id, "Admission Slip");
    body += "<dl>";
    body += html_field("IPD No.", a.admission_number);
    body += html_field("Patient", name_of(a));
    body += html_field("MRN", a.mrn);
    body += html_field("Gender", a.gender);
    if (a.phone) body += html_field("Phone", *a.phone);
    body += html_field("Ward / Bed", a.ward_name + " - " + a.bed_number);
    body += html_field("Attending Doctor", doctor_line(a.doctor_name));
    body += html_field("Admission Type", a.admission_type);
    body += html_field("Admitted At", clock::display_date_time(a.admitted_at, offset));
    if (!a.chief_complaint.empty()) body += html_field("Chief Complaint", a.chief_complaint);
    if (!a.provisional_diagnosis.empty()) {
        body += html_field("Provisional Diagnosis", a.provisional_diagnosis);
    }
    if (a.referral_type) {
        // Gives "EXTERNAL_DOCTOR - " followed by the name, or just the type when no name is
        // stored. The inner brackets are needed because + binds more tightly than ?:.
        body += html_field("Referral", *a.referral_type + (a.referred_by_doctor_name
                                                               ? " - " + *a.referred_by_doctor_name
                                                               : std::string()));
    }
    if (a.guardian_name) {
        // Relation and phone are each added only if present, giving the form "Name (Relation)
        // Phone". Without a guardian name neither of them is printed.
        body += html_field("Guardian / Attendant",
                           *a.guardian_name +
                               (a.guardian_relation ? " (" + *a.guardian_relation + ")" : "") +
                               (a.guardian_phone ? " " + *a.guardian_phone : ""));
    }
    if (a.mlc_case)
        body += html_field("MLC", a.mlc_reference ? "Yes, Ref: " + *a.mlc_reference : "Yes");
    body += "</dl>";
    return html_page("Admission Slip " + a.admission_number, body);
}

// Prints the rows that register_rows gives for the same filter, so paper and JSON agree in content
// and order.
std::string AdmissionService::register_html(const AuthUser& user, const RegisterFilter& filter) {
    const auto list = register_rows(user, filter);
    auto& connection = m_database.connection();
    const int offset = facility_utc_offset(connection, user.facility_id);
    std::string body = header(connection, user.facility_id, "Admission & Discharge Register");
    // The markup here is joined by hand, so each value goes through escape_html before it is
    // added. A bound that was not given is left out of the line.
    body += "<p class=\"muted\">Status: " + escape_html(filter.status) +
            (filter.from ? " | From: " + escape_html(clock::display_date(*filter.from)) : "") +
            (filter.to ? " | To: " + escape_html(clock::display_date(*filter.to)) : "") + "</p>";
    body +=
        "<table><thead><tr><th>Adm. No.</th><th>Admitted At</th><th>Patient</th><th>MRN</th>"
        "<th>Gender</th><th>Location</th><th>Doctor</th><th>Referral</th><th>Status</th>"
        "<th>Discharged At</th></tr></thead><tbody>";
    for (const auto& a : list) {
        // Falls back step by step: the referral type with its name, then referral_from, then "-".
        // Stays written by AdmissionRepository::insert have no referral_from, so without a type
        // they show "-".
        const std::string referral =
            a.referral_type
                ? *a.referral_type + (a.referred_by_doctor_name ? " - " + *a.referred_by_doctor_name
                                                                : std::string())
                : a.referral_from.value_or("-");
        // The ten cells must keep the order of the ten headings above. A stay without a discharge
        // time shows "-" in the last one.
        body += "<tr><td>" + escape_html(a.admission_number) + "</td><td>" +
                escape_html(clock::display_date_time(a.admitted_at, offset)) + "</td><td>" +
                escape_html(name_of(a)) + "</td><td>" + escape_html(a.mrn) + "</td><td>" +
                escape_html(a.gender) + "</td><td>" +
                escape_html(a.ward_name + " - " + a.bed_number) + "</td><td>" +
                escape_html(a.doctor_name.empty() ? "N/A" : a.doctor_name) + "</td><td>" +
                escape_html(referral) + "</td><td>" + escape_html(a.status) + "</td><td>" +
                escape_html(a.discharged_at ? clock::display_date_time(*a.discharged_at, offset)
                                            : "-") +
                "</td></tr>";
    }
    // The column span equals the number of headings, so adding or removing a column means changing
    // it here too.
    if (list.empty()) body += "<tr><td colspan=\"10\">No admissions in this period.</td></tr>";
    body += "</tbody></table>";
    return html_page("Admission & Discharge Register", body);
}

}  // namespace velkor::admissions
