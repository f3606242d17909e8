/*
 * Carries out the steps of a discharge and guards their order. A summary can be saved repeatedly
 * while it is a draft, before or after the patient leaves; finalising needs a saved summary and a
 * discharged stay, and the PDF needs a finalised summary. Each operation first loads the stay
 * within the user's facility, which also covers the later queries that go by admission id alone.
 * Writes and their audit entries share a transaction, and the bed map event follows the commit.
 */
#include "discharge/discharge_service.hpp"

#include <chrono>
#include <ctime>

#include "audit/audit_log.hpp"
#include "bed_map/bed_map.hpp"
#include "discharge/discharge_repository.hpp"
#include "discharge/summary_pdf.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::discharge {

namespace {

constexpr std::size_t kLongText = 4000;
constexpr std::size_t kShortText = 200;
constexpr std::size_t kMaxMedications = 50;

// An absent optional text is stored as an empty one, so the summary's plain text fields need no
// NULL.
std::string text_or_empty(const db::Json& body, const std::string& key, std::size_t max) {
    return optional_field(body, key, max).value_or("");
}

// The comparison is exact, so "stable" does not match "STABLE".
bool one_of(const std::string& value, std::initializer_list<const char*> allowed) {
    for (const char* a : allowed) {
        if (value == a) return true;
    }
    return false;
}

// An admission of another facility gives the same answer as one that does not exist, so its
// existence is not revealed.
Stay require_stay(DischargeRepository& repository, const AuthUser& user,
                  const std::string& admission_id) {
    auto stay = repository.stay(user.facility_id, admission_id);
    if (!stay) throw NotFound("Admission not found");
    return *stay;
}

// An instant stored as ISO 8601 UTC, written as the facility's local "05 Mar 2026, 14:05".
std::string local_time(const std::optional<std::string>& iso, int offset) {
    // The dash stands in for an instant that has not been recorded.
    return iso ? clock::display_date_time(*iso, offset) : "-";
}

}  // namespace

// Checks the body and builds a summary without touching the database. The id and admission_id stay
// empty for the caller to fill in, and a status in the body is ignored.
Summary parse_summary(const db::Json& body) {
    if (!body.is_object()) throw BadRequest("The summary must be a JSON object");
    Summary s;
    s.final_diagnosis = text_or_empty(body, "final_diagnosis", kLongText);
    s.procedures_performed = text_or_empty(body, "procedures_performed", kLongText);
    s.hospital_course = text_or_empty(body, "hospital_course", kLongText);
    s.discharge_instructions = text_or_empty(body, "discharge_instructions", kLongText);
    s.diet_advice = text_or_empty(body, "diet_advice", kLongText);
    s.activity_advice = text_or_empty(body, "activity_advice", kLongText);
    s.discharge_condition = optional_field(body, "discharge_condition", 20).value_or("STABLE");
    if (!one_of(s.discharge_condition, {"STABLE", "IMPROVED", "UNCHANGED", "DETERIORATED"})) {
        throw BadRequest("discharge_condition must be STABLE, IMPROVED, UNCHANGED or DETERIORATED");
    }
    // The limit of 10 is the length of YYYY-MM-DD.
    s.follow_up_date = optional_field(body, "follow_up_date", 10);
    if (s.follow_up_date && !clock::is_valid_date(*s.follow_up_date)) {
        throw BadRequest("follow_up_date must be a date (YYYY-MM-DD)");
    }
    const auto medications = body.find("medications");
    // An absent or null list counts as no medications, and since a save replaces the stored text,
    // it also clears an earlier list.
    if (medications != body.end() && !medications->is_null()) {
        if (!medications->is_array()) throw BadRequest("medications must be a list");
        // Exactly 50 entries pass and 51 are refused. The message spells the number out, so it has
        // to change together with the constant.
        if (medications->size() > kMaxMedications) {
            throw BadRequest("At most 50 discharge medications");
        }
        for (const auto& m : *medications) {
            if (!m.is_object()) throw BadRequest("Each medication must be an object");
            // The days may come as a number from older screens; keep them as the text written.
            db::Json entry = m;
            // The number 5 becomes the text "5" and 2.5 becomes "2.5". The change is made on a
            // copy, as the body is const.
            if (entry.contains("duration") && entry["duration"].is_number()) {
                entry["duration"] = entry["duration"].dump();
            }
            s.medications.push_back({.name = text_field(entry, "name", kShortText),
                                     .dose = text_or_empty(entry, "dose", kShortText),
                                     .frequency = text_or_empty(entry, "frequency", kShortText),
                                     .duration = text_or_empty(entry, "duration", kShortText)});
        }
    }
    return s;
}

std::optional<Summary> DischargeService::summary(const AuthUser& user,
                                                 const std::string& admission_id) {
    // The stay is required for its facility check alone, because the summary query does not look
    // at the facility. An empty result therefore means a stay of this facility without a summary.
    DischargeRepository repository(m_database.connection());
    require_stay(repository, user, admission_id);
    return repository.summary(admission_id);
}

void DischargeService::save_summary(const AuthUser& user, const std::string& admission_id,
                                    const db::Json& body) {
    // Parsing comes first, so a bad body is refused before a transaction is opened.
    Summary summary = parse_summary(body);
    auto& connection = m_database.connection();
    DischargeRepository repository(connection);
    db::Transaction tx(connection);
    require_stay(repository, user, admission_id);
    const auto stored = repository.summary(admission_id);
    // The repository's save overwrites without looking at the status, so this check is what keeps
    // a finalised summary unchanged. It runs in the same transaction as the save.
    if (stored && stored->status == "FINALIZED") {
        throw Conflict("The discharge summary is finalised and can no longer be changed");
    }
    // An existing summary keeps its id in the table, so the stored id is reused here; otherwise
    // the audit entry would name an id that no row has.
    summary.id = stored ? stored->id : ids::new_id();
    summary.admission_id = admission_id;
    repository.save(user.facility_id, summary, user.id, clock::now_iso());
    audit::record(
        connection, user,
        {.action = stored ? "discharge.summary_update" : "discharge.summary_create",
         .entity_type = "discharge_summary",
         .entity_id = summary.id,
         .details = {{"admission_id", admission_id}, {"medications", summary.medications.size()}}});
    tx.commit();
}

void DischargeService::initiate(const AuthUser& user, const std::string& admission_id,
                                const db::Json& body) {
    if (!body.is_object()) throw BadRequest("The body must be a JSON object");
    const std::string type = text_field(body, "discharge_type", 20);
    if (!one_of(type, {"REGULAR", "LAMA", "DAMA", "DEATH", "REFERRED"})) {
        throw BadRequest("discharge_type must be REGULAR, LAMA, DAMA, DEATH or REFERRED");
    }
    auto& connection = m_database.connection();
    DischargeRepository repository(connection);
    // Taken once, so the admission and the bed carry the same time.
    const std::string now = clock::now_iso();
    {
        db::Transaction tx(connection);
        const Stay stay = require_stay(repository, user, admission_id);
        // The loaded status catches a stay that is already closed, and the conditional update
        // tests it again while writing. If either fails, the throw comes before the bed is
        // released.
        if (stay.status != "ACTIVE" || !repository.discharge(admission_id, type, user.id, now)) {
            throw Conflict("This patient has already been discharged");
        }
        // The bed is released in the same transaction, so a discharged stay and its freed bed are
        // committed together.
        bed_map::BedMapRepository(connection).release(stay.bed_id, now);
        audit::record(connection, user,
                      {.action = "ipd.discharge",
                       .entity_type = "admission",
                       .entity_id = admission_id,
                       .details = {{"discharge_type", type}, {"bed_id", stay.bed_id}}});
        tx.commit();
    }
    // Published after the block has committed, so a listener that reloads the map finds the
    // released bed. A failed discharge throws earlier and publishes nothing.
    bed_map::publish_changed(m_events, user.facility_id);
}

Summary DischargeService::finalize_summary(const AuthUser& user, const std::string& admission_id) {
    auto& connection = m_database.connection();
    DischargeRepository repository(connection);
    db::Transaction tx(connection);
    const Stay stay = require_stay(repository, user, admission_id);
    const auto stored = repository.summary(admission_id);
    if (!stored) throw Conflict("Save the discharge summary before finalising it");
    // Checked here because the repository's finalize would change no row and report nothing for a
    // summary that is already finalised.
    if (stored->status == "FINALIZED") throw Conflict("The discharge summary is already finalised");
    // The document records the discharge itself, so it is made once the patient has left.
    if (stay.status != "DISCHARGED") throw Conflict("Discharge the patient before finalising");
    repository.finalize(admission_id, user.id, clock::now_iso());
    audit::record(connection, user,
                  {.action = "discharge.summary_finalize",
                   .entity_type = "discharge_summary",
                   .entity_id = stored->id,
                   .details = {{"admission_id", admission_id}}});
    // Read back before the commit to pick up the finalising time and the finaliser's name, which
    // comes from a join. The row was found above in this transaction, so the optional holds a
    // value.
    Summary finalised = *repository.summary(admission_id);
    tx.commit();
    return finalised;
}

std::string DischargeService::summary_pdf(const AuthUser& user, const std::string& admission_id) {
    DischargeRepository repository(m_database.connection());
    const Stay stay = require_stay(repository, user, admission_id);
    const auto summary = repository.summary(admission_id);
    // A missing summary and a draft get the same refusal, so unfinished text never reaches the
    // document.
    if (!summary || summary->status != "FINALIZED") {
        throw NotFound("The discharge summary has not been finalised");
    }
    const auto facility = repository.facility(user.facility_id);
    // The offset is in minutes: with 330, an admission at 08:35 UTC is shown as 14:05. Without a
    // facility row the times stay in UTC and the header's name and address keep their defaults.
    const int offset = facility ? facility->at("utc_offset_minutes").get<int>() : 0;
    SummaryHeader header;
    if (facility) {
        header.hospital_name = facility->at("name");
        header.hospital_address = facility->at("address");
    }
    header.admitted_local = local_time(stay.admitted_at, offset);
    header.discharged_local = local_time(stay.discharged_at, offset);
    header.finalized_local = local_time(summary->finalized_at, offset);
    return render_summary_pdf(header, stay, *summary);
}

}  // namespace velkor::discharge
