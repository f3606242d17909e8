#include "displays/display_records.hpp"

#include "shared/body_readers.hpp"

namespace velkor::displays {

namespace {

nlohmann::json text_or_null(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

// The first UTF-8 character of a text (a whole multi-byte sequence, never half of one).
std::string first_character(const std::string& text) {
    if (text.empty()) {
        return {};
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 1;
    if ((lead & 0xE0U) == 0xC0U) {
        length = 2;
    } else if ((lead & 0xF0U) == 0xE0U) {
        length = 3;
    } else if ((lead & 0xF8U) == 0xF0U) {
        length = 4;
    }
    return text.substr(0, std::min(length, text.size()));
}

}  // namespace

void to_json(nlohmann::json& out, const DisplayQueueRow& row) {
    out = {{"token_number", row.token_number},
           {"token_status", row.token_status},
           {"display_name", row.display_name},
           {"is_priority", row.is_priority},
           {"call_id", row.call_id ? nlohmann::json(*row.call_id) : nlohmann::json(nullptr)},
           {"called_at", text_or_null(row.called_at)}};
}

std::string short_name(const std::string& first_name, const std::string& last_name) {
    // Only the first word of the first name: "Asha Rani" stays "Asha".
    std::string first = trimmed(first_name);
    first = first.substr(0, first.find(' '));
    const std::string initial = first_character(trimmed(last_name));
    if (initial.empty()) {
        return first;
    }
    return first.empty() ? initial + "." : first + " " + initial + ".";
}

}  // namespace velkor::displays
