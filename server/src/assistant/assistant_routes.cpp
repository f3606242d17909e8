/*
 * Serves three routes under /ai: a health answer, prescription suggestions and dictation.
 * Suggestions compare the note's diagnosis and complaint with the facility's protocols and merge
 * the drug lines of those that match. Dictation decodes an uploaded recording into samples and
 * hands them to a recogniser shared by the handlers. The health route reports on both services,
 * each judged by its own source.
 */
#include "assistant/assistant_routes.hpp"

#include <algorithm>

#include "assistant/protocol_repository.hpp"
#include "assistant/rx_suggestion.hpp"
#include "assistant/speech_recognizer.hpp"
#include "assistant/webm_opus.hpp"
#include "shared/body_readers.hpp"
#include "shared/http_error.hpp"
#include "shared/json_io.hpp"

namespace velkor::assistant {

namespace {

// Applies to the two POST routes. The health route names no roles and asks only for a signed-in
// user.
const std::vector<Role> kPrescribers{Role::Admin, Role::Doctor};
// The note's fields are editor HTML; the desk caps them at this size too.
constexpr std::size_t kMaxNoteField = 200'000;
// Longer dictation is refused rather than holding the recogniser for minutes. (The upload is
// also bounded by the server's body limit.)
constexpr std::size_t kMaxDictationSeconds = std::size_t{5} * 60;

// A field without a value reads as empty text. The limit counts bytes, not characters, and exactly
// 200,000 still passes; the message names the field so that the client knows which one to shorten.
std::string note_field(const Json& body, const char* key) {
    std::string value = optional_text(body, key).value_or("");
    if (value.size() > kMaxNoteField) throw BadRequest(std::string(key) + " is too long");
    return value;
}

Json suggest(db::Connection& connection, const AuthUser& user, const Json& body) {
    const std::string complaint = note_field(body, "chiefComplaint");
    const std::string diagnosis = note_field(body, "diagnosis");
    // Protocols are read for the user's own facility, never for one named in the request body.
    const auto protocols = ProtocolRepository(connection).all(user.facility_id);
    Json items = Json::array();
    Json matched = Json::array();
    std::vector<std::string> drugs;
    for (const auto& match : match_protocols(protocols, diagnosis, complaint)) {
        // Recorded for each match, even when all of its drugs were already listed by earlier ones,
        // so the reader still sees why the protocol applied.
        matched.push_back({{"icd10_code", match.protocol->icd10_code},
                           {"name", match.protocol->name},
                           {"by", match.by},
                           {"evidence", match.evidence}});
        // If the first protocol lists drugs A and B and the second B and C, the items are A, B and
        // C, with B's dosage taken from the first. The order of the matches therefore decides
        // which dosage is shown. Names are compared exactly, so two spellings of a drug give two
        // lines.
        for (const auto& line : match.protocol->lines) {
            // Two protocols naming one drug give one line, the first protocol's.
            if (std::find(drugs.begin(), drugs.end(), line.drug_name) != drugs.end()) continue;
            drugs.push_back(line.drug_name);
            items.push_back({{"drugName", line.drug_name},
                             {"dosage", line.dosage},
                             {"frequency", line.frequency},
                             {"duration", line.duration},
                             {"instructions", line.instructions},
                             {"protocol", match.protocol->icd10_code}});
        }
    }
    return {{"suggestion", {{"items", items}, {"protocols", matched}}}};
}

// The recording lives in this request's memory only: it is decoded there, never written to disk,
// and neither it nor the transcript is logged.
Json transcribe(SpeechRecognizer& recognizer, const httplib::Request& req) {
    // Checked before the upload, so a server without a recogniser answers 503 whatever was sent,
    // not a complaint about the form.
    if (!recognizer.available()) {
        throw HttpError(503, "Transcription is not available on this server");
    }
    if (!req.has_file("audio")) {
        throw BadRequest("Send the recording as the form field audio");
    }
    const auto& upload = req.get_file_value("audio");
    if (upload.content.empty()) throw BadRequest("The recording is empty");
    // The limit is passed as a number of samples: 300 seconds times the sample rate. Decoding
    // stands outside the try below, so an error about the recording itself is not turned into
    // "Transcription failed".
    const auto samples = decode_webm_opus(upload.content, kMaxDictationSeconds * kSpeechSampleRate);
    // The recogniser throws runtime_error when its model does not load or the decoder fails. The
    // client gets a fixed message without the engine's own text.
    try {
        return {{"transcript", recognizer.transcribe(samples)}};
    } catch (const std::runtime_error&) {
        throw HttpError(503, "Transcription failed on this server");
    }
}

}  // namespace

Module make_assistant_module(db::Database& database,
                             const std::filesystem::path& speech_model_dir) {
    Module module{"assistant", {{"ai"}}, {}};
    // Made once here and held by the health and transcribe handlers through a shared pointer, so
    // it lives as long as either of them. The database is captured by reference instead and must
    // outlive the module.
    std::shared_ptr<SpeechRecognizer> recognizer = make_speech_recognizer(speech_model_dir);
    module.routes = {
        {.method = Method::Get,
         .path = "/ai/health",
         .access = Access::Bearer,
         .handler =
             [&database, recognizer](const httplib::Request&, httplib::Response& res,
                                     const AuthUser& user) {
                 // Depends on the caller's facility, so two users of one server can get different
                 // answers. These two locals hide the functions of the same names inside this
                 // handler.
                 const bool suggest =
                     ProtocolRepository(database.connection()).any(user.facility_id);
                 const bool transcribe = recognizer->available();
                 send_json(res, 200,
                           {{"available", suggest || transcribe},
                            {"transcribe", transcribe},
                            {"suggest", suggest}});
             }},
        {.method = Method::Post,
         .path = "/ai/suggest-rx",
         .access = Access::Bearer,
         .roles = kPrescribers,
         .handler =
             [&database](const httplib::Request& req, httplib::Response& res,
                         const AuthUser& user) {
                 send_json(res, 200, suggest(database.connection(), user, parse_object_body(req)));
             }},
        {.method = Method::Post,
         .path = "/ai/transcribe",
         .access = Access::Bearer,
         .roles = kPrescribers,
         .handler = [recognizer](
                        const httplib::Request& req, httplib::Response& res,
                        const AuthUser&) { send_json(res, 200, transcribe(*recognizer, req)); }},
    };
    return module;
}

}  // namespace velkor::assistant
