/*
 * Manages the life of a hall display: creation, pairing, reading queues and revocation. create and
 * new_pairing_code store the hash of a short-lived code; pair exchanges that code for a long-lived
 * token, again stored as a hash; authenticate turns the token into the DisplayPrincipal that the
 * reading methods take. The event bus knows a display by the session id from session_of, and pair
 * and revoke end that session after their transaction commits. Request bodies are checked before a
 * transaction opens, and refusals are thrown as HTTP errors.
 */
#include "displays/display_service.hpp"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <set>

#include "audit/audit_log.hpp"
#include "auth/token_signer.hpp"
#include "departments/department_repository.hpp"
#include "displays/display_repository.hpp"
#include "facilities/facility_repository.hpp"
#include "opd/visit_service.hpp"
#include "shared/body_readers.hpp"
#include "shared/clock.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::displays {

namespace {

// Four departments side by side fill a hall screen; each holds one stream of the display's.
constexpr std::size_t kMaxDepartments = 4;
// Counts the facility's own languages only; with the two built-in ones config returns up to 8. The
// error text in set_languages repeats the number.
constexpr std::size_t kMaxLanguages = 6;
constexpr auto kPairingLifetime = std::chrono::minutes(30);
// Display tokens do not expire; their streams are given an expiry far enough away.
constexpr auto kStreamLifetime = std::chrono::hours(24 * 365 * 10);
// 32 characters, without the easily confused I, O, 0 and 1. Upper case only, because code_hash
// folds typed letters to upper case.
constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
// Part of the token and of its hash, so a change here shuts out displays that are already paired.
constexpr std::string_view kTokenPrefix = "vdt_";
// session_of puts it in front of the display id and display_session_is_live cuts it off again, so
// both must use this constant.
constexpr std::string_view kSessionPrefix = "display:";

// Eight random characters, which allows 32^8 or about 1.1 trillion codes. The dash after the
// fourth is for reading only: code_hash drops it.
std::string new_code() {
    std::string code;
    for (int i = 0; i < 8; ++i) {
        if (i == 4) {
            code += '-';
        }
        // randombytes_uniform picks each index with equal probability, which a plain modulo would
        // not do for every alphabet size.
        code +=
            kCodeAlphabet[randombytes_uniform(static_cast<std::uint32_t>(kCodeAlphabet.size()))];
    }
    return code;
}

// A typed code in its stored form: letters upper-cased, spaces and dashes dropped.
std::string normalised_code(const std::string& typed) {
    std::string out;
    for (const char c : typed) {
        if (c == '-' || c == ' ') {
            continue;
        }
        // The cast keeps a negative char out of toupper, where it would be undefined behaviour.
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return out;
}

// Used both when a code is stored and when one is typed, so "abcd efgh" and "ABCD-EFGH" give the
// same hash. Hashing the raw text on one side would make lookups miss.
std::string code_hash(const std::string& code) { return auth::token_hash(normalised_code(code)); }

// Throws BadRequest at the first bad entry. Lookups are tied to the user's facility, so another
// facility's department reads as not found, and the name that is kept comes from the repository,
// not from the body.
std::vector<DisplayDepartment> read_departments(db::Connection& connection, const AuthUser& user,
                                                const Json& body) {
    // The order matters: contains guards the lookups after it, and size is asked only of an array.
    // The error texts repeat the limit, so they change together with kMaxDepartments.
    if (!body.contains("departments") || !body["departments"].is_array() ||
        body["departments"].empty() || body["departments"].size() > kMaxDepartments) {
        throw BadRequest("departments must list 1 to 4 departments",
                         {{"departments", "1 to 4 departments"}});
    }
    departments::DepartmentRepository known(connection);
    std::set<std::string> seen;
    std::vector<DisplayDepartment> out;
    for (const auto& entry : body["departments"]) {
        if (!entry.is_object()) {
            throw BadRequest("each department is an object with department_id and room");
        }
        const std::string id = text_field(entry, "department_id", 64);
        // A malformed id skips the query and is answered like an unknown one, as is an inactive
        // department.
        const auto department =
            ids::is_valid_id(id) ? known.find(user.facility_id, id) : std::nullopt;
        if (!department || !department->is_active) {
            throw BadRequest("Department not found: " + id, {{"departments", id}});
        }
        if (!seen.insert(id).second) {
            throw BadRequest("A department is listed twice: " + department->name,
                             {{"departments", id}});
        }
        out.push_back({id, department->name, text_field(entry, "room", 20)});
    }
    return out;
}

// "Token {token}" alone fails, since the room is missing. The order of the two and repeats are not
// checked.
bool has_placeholders(const std::string& text) {
    return text.find("{token}") != std::string::npos && text.find("{room}") != std::string::npos;
}

// The gate in front of queue and topic_for: the department list that authenticate loaded decides
// what a display may read, whatever id the request names.
void require_department(const DisplayPrincipal& display, const std::string& department_id) {
    if (std::find(display.department_ids.begin(), display.department_ids.end(), department_id) ==
        display.department_ids.end()) {
        throw Forbidden("This display does not show that department");
    }
}

// Checks the form only: 1 to 16 letters, digits or dashes. "mr-IN" passes and "mr_IN" does not;
// whether the language exists is not asked.
bool is_language_tag(const std::string& tag) {
    return !tag.empty() && tag.size() <= 16 && std::all_of(tag.begin(), tag.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-';
    });
}

}  // namespace

// config puts these ahead of the facility's languages. set_languages lists the same two tags as
// taken, so a language added here has to be added there too.
std::vector<CallLanguage> builtin_languages() {
    return {{"en-IN", "Token number {token}, please go to Room {room}"},
            {"hi-IN",
             "\u091F\u094B\u0915\u0928 \u0928\u0902\u092C\u0930 {token}, \u0915\u0943\u092A\u092F"
             "\u093E \u0915\u092E\u0930\u093E \u0928\u0902\u092C\u0930 {room} \u092E\u0947\u0902 "
             "\u091C\u093E\u090F\u0901"}};
}

std::string session_of(const std::string& display_id) {
    return std::string(kSessionPrefix) + display_id;
}

bool is_display_session(const std::string& session_id) {
    return session_id.starts_with(kSessionPrefix);
}

// Call it only for ids that passed is_display_session: the first 8 characters are cut off
// unchecked, so "display:42" asks about display 42, and a shorter id makes substr throw.
bool display_session_is_live(db::Database& db, const std::string& session_id) {
    return DisplayRepository(db.connection()).is_live(session_id.substr(kSessionPrefix.size()));
}

std::vector<Display> DisplayService::list(const AuthUser& user) {
    return DisplayRepository(m_database.connection()).list(user.facility_id);
}

std::pair<Display, PairingCode> DisplayService::create(const AuthUser& user, const Json& body) {
    auto& connection = m_database.connection();
    // Name and departments are read here, before the transaction, so bad input throws with nothing
    // written.
    Display display{.id = ids::new_id(),
                    .facility_id = user.facility_id,
                    .name = text_field(body, "name", 100),
                    .departments = read_departments(connection, user, body),
                    .created_at = clock::now_iso()};
    const PairingCode code{new_code(),
                           clock::iso_utc(std::chrono::system_clock::now() + kPairingLifetime)};
    // The display, its code hash and the audit record are committed together, so there is no
    // display without its creation on record.
    db::Transaction tx(connection);
    DisplayRepository displays(connection);
    displays.insert(display, user.id);
    displays.set_pairing_code(display.id, code_hash(code.code), code.expires_at);
    audit::record(connection, user,
                  {.action = "queue_display.create",
                   .entity_type = "queue_display",
                   .entity_id = display.id,
                   .details = {{"name", display.name}}});
    tx.commit();
    // Set on the returned copy only; the repository received the expiry through set_pairing_code.
    display.pairing_expires_at = code.expires_at;
    return {display, code};
}

// Gives an existing display a fresh code, for instance after the first one ran out. No session is
// ended here; that happens in pair, once the code is used.
PairingCode DisplayService::new_pairing_code(const AuthUser& user, const std::string& id) {
    auto& connection = m_database.connection();
    DisplayRepository displays(connection);
    const auto display = displays.find(user.facility_id, id);
    if (!display) {
        throw NotFound("Display not found");
    }
    if (display->revoked_at) {
        throw Conflict("A revoked display cannot be paired again; create a new one");
    }
    PairingCode code{new_code(),
                     clock::iso_utc(std::chrono::system_clock::now() + kPairingLifetime)};
    displays.set_pairing_code(id, code_hash(code.code), code.expires_at);
    return code;
}

// Can be repeated: a second call writes no audit record, ends the session again and still returns
// the display.
Display DisplayService::revoke(const AuthUser& user, const std::string& id) {
    auto& connection = m_database.connection();
    DisplayRepository displays(connection);
    {
        db::Transaction tx(connection);
        // False covers both an unknown display and one already revoked; find tells them apart, and
        // only the unknown one is an error.
        if (!displays.revoke(user.facility_id, id, clock::now_iso())) {
            if (!displays.find(user.facility_id, id)) {
                throw NotFound("Display not found");
            }
        } else {
            audit::record(connection, user,
                          {.action = "queue_display.revoke",
                           .entity_type = "queue_display",
                           .entity_id = id,
                           .details = nullptr});
        }
        tx.commit();
    }
    // Its open streams end now, not at their next heartbeat.
    m_events.end_session(session_of(id));
    return *displays.find(user.facility_id, id);
}

std::vector<CallLanguage> DisplayService::languages(const AuthUser& user) {
    return DisplayRepository(m_database.connection()).languages(user.facility_id);
}

// Replaces the facility's whole list: languages left out are dropped, and an empty list leaves
// just the built-in ones.
std::vector<CallLanguage> DisplayService::set_languages(const AuthUser& user, const Json& body) {
    // The list bare, or in `languages` (or `data`).
    const Json* found = &body;
    // found points into body, so the list is not copied. With both keys present, data wins because
    // it is tried last.
    for (const char* key : {"languages", "data"}) {
        if (body.is_object() && body.contains(key)) {
            found = &body.at(key);
        }
    }
    const Json& list = *found;
    if (!list.is_array() || list.size() > kMaxLanguages) {
        throw BadRequest("languages must list at most 6 languages");
    }
    std::vector<CallLanguage> languages;
    // Starting with the built-in tags keeps a facility from redefining them; such an entry gets
    // the same answer as a repeated one.
    std::set<std::string> seen{"en-IN", "hi-IN"};
    for (const auto& entry : list) {
        if (!entry.is_object()) {
            throw BadRequest("each language is an object with lang and template");
        }
        const std::string lang = text_field(entry, "lang", 16);
        const std::string text = text_field(entry, "template", 300);
        if (!is_language_tag(lang)) {
            throw BadRequest("lang must be a language tag such as mr-IN", {{"lang", lang}});
        }
        if (!seen.insert(lang).second) {
            throw BadRequest("A language is listed twice: " + lang, {{"lang", lang}});
        }
        if (!has_placeholders(text)) {
            throw BadRequest("template must contain {token} and {room}", {{"template", text}});
        }
        languages.push_back({lang, text});
    }
    auto& connection = m_database.connection();
    // Opened once the whole list has passed, so a bad last entry leaves the stored list as it was.
    db::Transaction tx(connection);
    DisplayRepository(connection).replace_languages(user.facility_id, languages);
    tx.commit();
    return languages;
}

// Finds the display by the code's hash, checks the expiry, stores the new token's hash, ends the
// old session and then answers. The plain token is never handed to the repository, only returned.
std::pair<std::string, DisplayConfig> DisplayService::pair(const Json& body) {
    const std::string typed = text_field(body, "code", 20);
    auto& connection = m_database.connection();
    DisplayRepository displays(connection);
    const auto candidate = displays.find_by_code(code_hash(typed));
    // Unknown, used and expired codes get the same answer.
    if (!candidate || candidate->expires_at <= clock::now_iso()) {
        throw Forbidden("This pairing code is not valid or has expired");
    }
    const std::string token = std::string(kTokenPrefix) + auth::random_token();
    {
        db::Transaction tx(connection);
        // The lookup ran outside this transaction, so another request may have used the code in
        // the meantime; a false result gets the same refusal.
        if (!displays.pair(candidate->id, auth::token_hash(token), clock::now_iso())) {
            throw Forbidden("This pairing code is not valid or has expired");
        }
        tx.commit();
    }
    // A display paired again leaves its earlier token (and that token's streams) behind.
    m_events.end_session(session_of(candidate->id));
    // Reading the token back through authenticate builds the configuration from the stored state,
    // just as later requests do.
    return {token, config(authenticate(token))};
}

// The prefix test turns away absent and foreign tokens without a hash or a query. The rest are
// looked up by hash, the only form the repository is given.
DisplayPrincipal DisplayService::authenticate(const std::string& token) {
    if (!token.starts_with(kTokenPrefix)) {
        throw Unauthorized("This display is not paired");
    }
    auto found = DisplayRepository(m_database.connection()).principal(auth::token_hash(token));
    if (!found) {
        throw Unauthorized("This display is not paired or was revoked");
    }
    return *found;
}

DisplayConfig DisplayService::config(const DisplayPrincipal& display) {
    auto& connection = m_database.connection();
    DisplayRepository displays(connection);
    DisplayConfig config;
    config.display = *displays.find(display.facility_id, display.display_id);
    const auto facility = facilities::FacilityRepository(connection).find(display.facility_id);
    // A facility that is not found gives an empty name and offset 0 and no error, so the display
    // can still start.
    config.facility_name = facility ? facility->name : "";
    config.utc_offset_minutes = facility ? facility->utc_offset_minutes : 0;
    // The list is in speaking order, so the built-in languages have to be put in first.
    config.languages = builtin_languages();
    for (auto& language : displays.languages(display.facility_id)) {
        config.languages.push_back(std::move(language));
    }
    return config;
}

// The facility comes from the principal but the department from the request, so the department
// must pass the gate before the query.
std::vector<DisplayQueueRow> DisplayService::queue(const DisplayPrincipal& display,
                                                   const std::string& department_id) {
    require_department(display, department_id);
    return DisplayRepository(m_database.connection()).queue(display.facility_id, department_id);
}

// Presents a display as the AuthUser that EventBus::stream takes. session_id is what counts later:
// end_session and the heartbeat check go by it.
AuthUser DisplayService::stream_owner(const DisplayPrincipal& display) {
    const auto expires = std::chrono::system_clock::now() + kStreamLifetime;
    return AuthUser{
        .id = session_of(display.display_id),
        .role = Role::Nurse,  // not consulted: a display's stream reads one topic only
        .facility_id = display.facility_id,
        .session_id = session_of(display.display_id),
        .expires_at =
            std::chrono::duration_cast<std::chrono::seconds>(expires.time_since_epoch()).count(),
    };
}

// The name comes from VisitService and is not built here, so the two cannot drift apart.
std::string DisplayService::topic_for(const DisplayPrincipal& display,
                                      const std::string& department_id) {
    require_department(display, department_id);
    return opd::VisitService::queue_topic(department_id);
}

}  // namespace velkor::displays
