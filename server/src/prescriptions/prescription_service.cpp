/*
 * Carries a prescription from the desk through dispensing or cancellation. Saving checks the body,
 * resolves each line against the formulary, runs the drug safety check and then replaces the
 * visit's lines; a sale later adds its units to those lines and recomputes the status. PENDING and
 * PARTIAL are the open states, and both dispensing and cancelling refuse anything else. Save and
 * cancel open their own transaction and commit last, while booking a sale relies on the
 * transaction of its caller. Changes of state are written to the audit log on the same connection.
 */
#include "prescriptions/prescription_service.hpp"

#include <algorithm>

#include "audit/audit_log.hpp"
#include "drug_safety/safety_service.hpp"
#include "prescriptions/dose_quantity.hpp"
#include "prescriptions/prescription_repository.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::prescriptions {

namespace {

// Inclusive limit: 50 lines pass, 51 are refused.
constexpr std::size_t kMaxLines = 50;

// An absent field becomes an empty string, so the caller tests for emptiness instead of handling
// an optional.
std::string text_of(const Json& line, const std::string& key, std::size_t max) {
    return optional_field(line, key, max).value_or("");
}

// One unfinished line is enough for PARTIAL. An empty list would count as DISPENSED, since all_of
// is true for no elements; save refuses a prescription without lines.
std::string status_after(const std::vector<PrescriptionLine>& lines) {
    const bool all_done =
        std::all_of(lines.begin(), lines.end(), [](const auto& line) { return line.done(); });
    return all_done ? "DISPENSED" : "PARTIAL";
}

}  // namespace

Json to_json(const Prescription& prescription) {
    Json out = db::to_json_object(prescription);
    Json items = Json::array();
    for (const auto& line : prescription.items) {
        Json item = db::to_json_object(line);
        // Clamped at zero because a sale may exceed the prescribed quantity: 10 prescribed and 4
        // dispensed leave 6, while 12 dispensed also leave 0, not -2. Without a calculated
        // quantity the remainder is unknown and is answered as null.
        item["remaining"] = line.quantity
                                ? Json(std::max<std::int64_t>(0, *line.quantity - line.dispensed))
                                : Json(nullptr);
        item["done"] = line.done();
        items.push_back(std::move(item));
    }
    out["items"] = std::move(items);
    return out;
}

// Body checks that need no database come first, then everything from the visit lookup to the final
// read runs in one transaction. A refusal anywhere in between leaves before the commit.
Saved PrescriptionService::save(const AuthUser& user, const Json& body) {
    const std::string visit_id = required_text(body, "visitId");
    if (!ids::is_valid_id(visit_id)) throw BadRequest("visitId is not a valid id");
    if (!body.contains("items") || !body["items"].is_array() || body["items"].empty()) {
        throw BadRequest("The prescription has no lines");
    }
    if (body["items"].size() > kMaxLines) throw BadRequest("Too many lines in one prescription");
    const auto safety_override = drug_safety::read_override(body);

    auto& connection = m_database.connection();
    PrescriptionRepository repo(connection);
    const std::string now = clock::now_iso();
    db::Transaction tx(connection);
    const auto visit = repo.visit(user.facility_id, visit_id);
    if (!visit) throw NotFound("Visit not found");

    std::vector<PrescriptionLine> lines;
    std::vector<std::string> drug_ids;
    for (const auto& entry : body["items"]) {
        if (!entry.is_object()) throw BadRequest("Each line must be an object");
        // Lines are numbered from 1 in the order of the body, and the error messages below use the
        // same number. The prescription id stays empty here because it is not known yet;
        // replace_lines receives it separately.
        PrescriptionLine line{.prescription_id = {},
                              .line_no = static_cast<std::int64_t>(lines.size() + 1),
                              .drug_id = optional_field(entry, "drugId", 64),
                              .drug_name = text_of(entry, "drugName", 200),
                              .dosage = text_of(entry, "dosage", 100),
                              .frequency = text_of(entry, "frequency", 100),
                              .duration = text_of(entry, "duration", 100),
                              .instructions = text_of(entry, "instructions", 300),
                              .quantity = std::nullopt,
                              .dispensed = 0};
        std::optional<CatalogueDrug> drug;
        if (line.drug_id) {
            // The format is checked before the lookup, and a malformed id ends in the same error
            // as an unknown one. An id that fails is refused even if the line also carries a drug
            // name.
            drug = ids::is_valid_id(*line.drug_id) ? repo.drug(user.facility_id, *line.drug_id)
                                                   : std::nullopt;
            if (!drug) throw BadRequest("Unknown drug on line " + std::to_string(line.line_no));
        } else if (!line.drug_name.empty()) {
            // A name typed by hand that the formulary holds is that drug.
            drug = repo.drug_named(user.facility_id, line.drug_name);
        } else {
            throw BadRequest("Line " + std::to_string(line.line_no) + " names no drug");
        }
        // A typed name that the formulary does not hold is still accepted, but its line keeps no
        // drug id and no quantity, and the safety check below is not told about it.
        if (drug) {
            line.drug_id = drug->id;
            // The wording the doctor typed is kept; the catalogue name only fills a gap when the
            // line came with an id alone.
            if (line.drug_name.empty()) line.drug_name = drug->name;
            line.quantity = units_to_dispense(line.frequency, line.duration, drug->form);
            drug_ids.push_back(drug->id);
        }
        lines.push_back(std::move(line));
    }

    Prescription prescription;
    // An open prescription of the visit is reused with its id, so saving twice changes one
    // prescription instead of adding a second. Once any unit has been dispensed its lines must
    // stay, because replacing them would lose the dispensed counts.
    if (auto open = repo.open_of_visit(user.facility_id, visit_id)) {
        if (std::any_of(open->items.begin(), open->items.end(),
                        [](const auto& line) { return line.dispensed > 0; })) {
            throw Conflict(
                "The pharmacy has already dispensed part of this visit's prescription; cancel "
                "what is left before writing a new one");
        }
        prescription = std::move(*open);
    } else {
        prescription.id = ids::new_id();
        prescription.status = "PENDING";
        prescription.patient_id = visit->patient_id;
        prescription.visit_id = visit_id;
        prescription.doctor_id = user.id;
        prescription.created_at = now;
        prescription.updated_at = now;
        // Inserted before the safety check so that the id handed to the check and its records
        // already belongs to a stored row.
        repo.insert(prescription, user.facility_id);
    }
    // The prescription excludes itself from the comparison, since its stored lines are about to be
    // replaced by the ones being checked. This runs before replace_lines, so an exception here
    // means the new lines are never written.
    const auto check = drug_safety::enforce(connection, user,
                                            {.patient_id = prescription.patient_id,
                                             .drug_ids = drug_ids,
                                             .context = drug_safety::Context::Prescribing,
                                             .exclude_prescription = prescription.id},
                                            safety_override, "prescription", prescription.id);
    repo.replace_lines(prescription.id, lines);
    repo.set_status(prescription.id, "PENDING", now);
    audit::record(
        connection, user,
        {.action = "prescription.save",
         .entity_type = "prescription",
         .entity_id = prescription.id,
         .details = {
             {"visit_id", visit_id}, {"lines", lines.size()}, {"alerts", check.alerts.size()}}});
    // Read back inside the transaction, so the answer shows the lines and status as stored. The
    // dereference relies on the row having just been inserted or found in this facility.
    Saved saved{*repo.find(user.facility_id, prescription.id), check};
    tx.commit();
    return saved;
}

std::vector<Prescription> PrescriptionService::list(const AuthUser& user,
                                                    const std::optional<std::string>& status,
                                                    int limit) {
    // Without a status the list stays empty, which the repository takes as no filter.
    std::vector<std::string> statuses;
    if (status) {
        // PENDING is widened to both open states, so a partly dispensed prescription stays on the
        // pharmacy's list; PARTIAL asks for that state alone. Matching is exact, so "pending" is
        // refused.
        if (*status == "PENDING") {
            statuses = {"PENDING", "PARTIAL"};
        } else if (*status == "DISPENSED" || *status == "CANCELLED" || *status == "PARTIAL") {
            statuses = {*status};
        } else {
            throw BadRequest("status must be PENDING, PARTIAL, DISPENSED or CANCELLED");
        }
    }
    return PrescriptionRepository(m_database.connection()).list(user.facility_id, statuses, limit);
}

Prescription PrescriptionService::find(const AuthUser& user, const std::string& id) {
    auto found = PrescriptionRepository(m_database.connection()).find(user.facility_id, id);
    if (!found) throw NotFound("Prescription not found");
    return *found;
}

Prescription PrescriptionService::cancel(const AuthUser& user, const std::string& id) {
    auto& connection = m_database.connection();
    PrescriptionRepository repo(connection);
    db::Transaction tx(connection);
    const auto found = repo.find(user.facility_id, id);
    if (!found) throw NotFound("Prescription not found");
    // Ownership is tested before the status, so another doctor gets Forbidden whether or not the
    // prescription is still open.
    if (found->doctor_id != user.id) {
        throw Forbidden("Only the doctor who wrote a prescription can cancel it");
    }
    // A PARTIAL prescription can be cancelled too, which closes what is left of it and lets the
    // visit receive a new one.
    if (found->status != "PENDING" && found->status != "PARTIAL") {
        throw Conflict("This prescription is already " + found->status);
    }
    repo.set_status(id, "CANCELLED", clock::now_iso());
    // `found` was read before the update, so `was` records the status that the cancellation
    // replaced.
    audit::record(connection, user,
                  {.action = "prescription.cancel",
                   .entity_type = "prescription",
                   .entity_id = id,
                   .details = {{"was", found->status}}});
    auto answer = *repo.find(user.facility_id, id);
    tx.commit();
    return answer;
}

// Opens no transaction, so the caller must hold one for the line counts, the status and the link
// to the sale to stand or fall together.
void book_dispense(db::Connection& connection, const AuthUser& user,
                   const std::string& prescription_id, const std::string& patient_id,
                   const std::string& dispense_id, const std::vector<DispensedUnits>& units) {
    PrescriptionRepository repo(connection);
    auto found = repo.find(user.facility_id, prescription_id);
    if (!found) throw BadRequest("Prescription not found");
    if (found->patient_id != patient_id) {
        throw BadRequest("The prescription is another patient's");
    }
    if (found->status != "PENDING" && found->status != "PARTIAL") {
        throw Conflict("This prescription is already " + found->status);
    }
    for (const auto& sold : units) {
        // The first line of the drug still open takes the units; else the drug's first line.
        PrescriptionLine* target = nullptr;
        for (auto& line : found->items) {
            if (line.drug_id != sold.drug_id) continue;
            // Takes the first match, then moves on only from a finished line to an open one. With
            // two lines of the same drug, the first finished and the second open, the second is
            // chosen; if both are finished, the first stays.
            if (!target || (target->done() && !line.done())) target = &line;
        }
        if (!target) continue;  // a drug the prescription does not name, sold beside it
        // The count is raised in memory as well as in the database, so the next sold entry and
        // status_after both see it. All units of an entry go to a single line: 15 units sold
        // against two lines of 10 put 15 on the first.
        target->dispensed += sold.quantity;
        repo.add_dispensed(prescription_id, target->line_no, sold.quantity);
    }
    const std::string status = status_after(found->items);
    repo.set_status(prescription_id, status, clock::now_iso());
    repo.link_dispense(dispense_id, prescription_id);
    audit::record(connection, user,
                  {.action = "prescription.dispense",
                   .entity_type = "prescription",
                   .entity_id = prescription_id,
                   .details = {{"dispense_id", dispense_id}, {"status", status}}});
}

}  // namespace velkor::prescriptions
