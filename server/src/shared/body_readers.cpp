/*
 * Turns the raw parts of an HTTP request into checked values, throwing an HTTP error at the first
 * thing that does not fit. Body handling runs in two stages: parsing refuses bad JSON and control
 * characters throughout the tree, then the field readers pick single members out of the parsed
 * object. Those readers build on one another, with optional_text checking the type, optional_field
 * adding trimming and the length limit, and text_field adding presence. Query values are decoded
 * here from the request target. The functions keep no state between calls.
 */
#include "shared/body_readers.hpp"

#include "db/money.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor {
namespace {

// True for text holding a character no field stores: NUL and the other C0 controls except tab,
// line feed and carriage return, DEL, and the C1 controls (U+0080 to U+009F, UTF-8 C2 80..9F).
bool has_control_character(const std::string& text) {
    // Works on bytes, so the cast matters: where char is signed, bytes from 0x80 up would be
    // negative and count as below 0x20, refusing all non-ASCII text.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
            return true;
        }
        // C2 is only ever a lead byte in UTF-8, so the pair test cannot hit the middle of another
        // character. C2 85 is refused, C2 A0 (no-break space) passes, and so does E0 A4 85, a
        // Devanagari letter that merely ends in 85.
        if (c == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                return true;
            }
        }
    }
    return false;
}

// Refuses the first text (member names included) holding a control character, naming where.
void refuse_control_characters(const Json& value, const std::string& where) {
    if (value.is_string()) {
        if (has_control_character(value.get_ref<const std::string&>())) {
            throw BadRequest("Field '" + where + "' must not contain control characters",
                             Json{{"field", where}});
        }
    } else if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            if (has_control_character(key)) {
                // The message leaves the name out, since the name itself holds the character being
                // refused.
                throw BadRequest("A field name must not contain control characters");
            }
            // Builds the path shown to the client: a bad name in the first entry of items is
            // reported as items[0].name. The root has an empty path, so no leading dot appears.
            refuse_control_characters(member, where.empty() ? key : where + "." + key);
        }
    } else if (value.is_array()) {
        std::size_t index = 0;
        for (const auto& member : value) {
            refuse_control_characters(member, where + "[" + std::to_string(index++) + "]");
        }
    }
}

}  // namespace

Json parse_body(const httplib::Request& req) {
    // The last argument turns exceptions off: malformed or empty input comes back as a discarded
    // value, which must be tested before any other use.
    Json body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded()) {
        throw BadRequest("Request body is not valid JSON");
    }
    refuse_control_characters(body, "");
    return body;
}

Json parse_object_body(const httplib::Request& req) {
    Json body = parse_body(req);
    // The member readers use find, which on a JSON array or number simply finds nothing; without
    // this check such a body would look like an object with every field missing.
    if (!body.is_object()) {
        throw BadRequest("Request body must be a JSON object");
    }
    return body;
}

std::optional<std::string> optional_text(const Json& body, const std::string& key) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_string()) {
        throw BadRequest("Field '" + key + "' must be text");
    }
    return it->get<std::string>();
}

std::string required_text(const Json& body, const std::string& key) {
    auto value = optional_text(body, key);
    // Blankness is only tested: the value is returned with its surrounding spaces, unlike
    // text_field, which returns it trimmed.
    if (!value || value->find_first_not_of(" \t\r\n") == std::string::npos) {
        throw BadRequest("Field '" + key + "' is required");
    }
    return *value;
}

std::optional<std::string> query_param(const httplib::Request& req, const std::string& name) {
    // Read from the raw target: query values are form-encoded, so '+' is a space, which the
    // library's own parameter map keeps as '+'.
    const auto mark = req.target.find('?');
    if (mark == std::string::npos) {
        return std::nullopt;
    }
    std::size_t start = mark + 1;
    // The bound is inclusive because start may equal the size after a trailing '&' or a bare '?';
    // substr accepts that position and yields an empty pair. After the last pair, start is size +
    // 1 and the loop ends.
    while (start <= req.target.size()) {
        auto end = req.target.find('&', start);
        if (end == std::string::npos) {
            end = req.target.size();
        }
        const std::string pair = req.target.substr(start, end - start);
        const auto equals = pair.find('=');
        // Names are decoded before comparing, and the first match wins: a=1&a=2 gives "1". A name
        // without '=' gives empty text, not none, and only the first '=' splits, so f=a=b gives
        // "a=b".
        if (httplib::detail::decode_url(pair.substr(0, equals), true) == name) {
            return equals == std::string::npos
                       ? std::string()
                       : httplib::detail::decode_url(pair.substr(equals + 1), true);
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::optional<bool> query_flag(const httplib::Request& req, const std::string& name) {
    const auto text = query_param(req, name);
    if (!text) {
        return std::nullopt;
    }
    if (*text == "true" || *text == "false") {
        return *text == "true";
    }
    // The match is exact, so "True", "1" and a flag given without a value are all refused.
    throw BadRequest("Query parameter '" + name + "' must be true or false");
}

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::size_t utf8_length(std::string_view text) {
    std::size_t count = 0;
    for (const unsigned char c : text) {
        // Skips continuation bytes (10xxxxxx) and so counts code points: C3 A9 counts once.
        if ((c & 0xC0) != 0x80) ++count;
    }
    return count;
}

void check_own_facility(const Json& body, const AuthUser& user, const std::string& what) {
    const auto facility = optional_text(body, "facility_id");
    // An absent, null or empty facility_id passes, as the body then names no other facility.
    if (facility && !facility->empty() && *facility != user.facility_id) {
        throw Forbidden(what + " can be changed only in your own facility");
    }
}

std::string text_field(const Json& body, const std::string& key, std::size_t max_chars) {
    auto value = optional_field(body, key, max_chars);
    if (!value) throw BadRequest("Field '" + key + "' is required");
    return *value;
}

std::optional<std::string> optional_field(const Json& body, const std::string& key,
                                          std::size_t max_chars) {
    const auto raw = optional_text(body, key);
    if (!raw) return std::nullopt;
    std::string value = trimmed(*raw);
    if (value.empty()) return std::nullopt;
    // Measured after trimming, so padding does not use up the limit.
    if (utf8_length(value) > max_chars) {
        throw BadRequest("Field '" + key + "' must be at most " + std::to_string(max_chars) +
                         " characters");
    }
    return value;
}

bool bool_field(const Json& body, const std::string& key, bool fallback) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null()) return fallback;
    if (!it->is_boolean()) throw BadRequest("Field '" + key + "' must be true or false");
    return it->get<bool>();
}

std::int64_t paise_field(const Json& body, const std::string& key, std::int64_t min_rupees,
                         std::int64_t max_rupees, std::optional<std::int64_t> fallback) {
    const auto it = body.find(key);
    const std::string range =
        " from " + std::to_string(min_rupees) + " to " + std::to_string(max_rupees);
    if (it == body.end() || it->is_null()) {
        // The fallback is already in paise and is returned without a range check.
        if (fallback) return *fallback;
        throw BadRequest("Field '" + key + "' is required");
    }
    std::optional<std::int64_t> paise;
    if (it->is_number_integer()) {
        const auto whole = it->get<std::int64_t>();
        // Checked in rupees before multiplying, so a huge integer is refused instead of
        // overflowing.
        if (whole < min_rupees || whole > max_rupees) {
            throw BadRequest("Field '" + key + "' must be an amount" + range);
        }
        paise = whole * 100;
    } else if (it->is_number_float()) {
        // Read as the number was written (the shortest text that gives it back, "12.345"), so
        // a third decimal is refused as it is in text, never rounded away.
        paise = db::parse_rupees(it->dump());
    } else if (it->is_string()) {
        paise = db::parse_rupees(trimmed(it->get<std::string>()));
    }
    // Also catches booleans, arrays and objects, which leave paise empty. With a maximum of 500,
    // the text "500.01" is 50001 paise against a limit of 50000 and is refused.
    if (!paise || *paise < min_rupees * 100 || *paise > max_rupees * 100) {
        throw BadRequest("Field '" + key + "' must be an amount" + range +
                         " with at most two decimals");
    }
    return *paise;
}

std::string path_id(const httplib::Request& req, std::size_t index) {
    const std::string id = req.matches[index];
    // A malformed id gets the same 404 as an unknown path, before any lookup is made with it.
    if (!ids::is_valid_id(id)) throw NotFound();
    return id;
}

}  // namespace velkor
