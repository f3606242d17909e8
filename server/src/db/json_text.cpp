#include "db/json_text.hpp"

#include <charconv>

namespace velkor::db {

namespace {

// The length of the well-formed UTF-8 sequence at `text[i]` (a lead byte of 0x80 or more), or 0
// when it is not one: overlong forms, surrogates and code points past U+10FFFF are refused, as
// nlohmann-json's decoder refuses them.
std::size_t utf8_sequence(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

}  // namespace

void JsonText::key(std::string_view key, bool first) {
    if (!first) {
        m_out.push_back(',');
    }
    m_out.push_back('"');
    m_out.append(key);
    m_out.append("\":");
}

void JsonText::string(std::string_view text) {
    const std::size_t start = m_out.size();
    m_out.push_back('"');
    for (std::size_t i = 0; i < text.size();) {
        // Plain printable ASCII, nearly all of most answers, is copied a run at a time.
        std::size_t plain = i;
        while (plain < text.size()) {
            const auto c = static_cast<unsigned char>(text[plain]);
            if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') {
                break;
            }
            ++plain;
        }
        m_out.append(text.substr(i, plain - i));
        i = plain;
        if (i == text.size()) {
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8_sequence(text, i);
            if (length == 0) {
                // Invalid UTF-8 is rare (only text written around the API): leave its
                // replacement to the library so the answer stays as it was.
                m_out.resize(start);
                m_out.append(
                    Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace));
                return;
            }
            m_out.append(text.substr(i, length));
            i += length;
            continue;
        }
        switch (c) {
            case '"':
                m_out.append("\\\"");
                break;
            case '\\':
                m_out.append("\\\\");
                break;
            case '\b':
                m_out.append("\\b");
                break;
            case '\f':
                m_out.append("\\f");
                break;
            case '\n':
                m_out.append("\\n");
                break;
            case '\r':
                m_out.append("\\r");
                break;
            case '\t':
                m_out.append("\\t");
                break;
            default: {
                constexpr const char* kHex = "0123456789abcdef";
                m_out.append("\\u00");
                m_out.push_back(kHex[c >> 4]);
                m_out.push_back(kHex[c & 0x0F]);
            }
        }
        ++i;
    }
    m_out.push_back('"');
}

void JsonText::integer(std::int64_t value) {
    char digits[24];
    auto* const end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    m_out.append(digits, end);
}

void JsonText::real(double value) { m_out.append(Json(value).dump()); }

void JsonText::column(const RowView& row, int column) {
    switch (row.type(column)) {
        case RowView::Type::Integer:
            integer(row.integer(column));
            break;
        case RowView::Type::Real:
            real(row.real(column));
            break;
        case RowView::Type::Null:
            null();
            break;
        case RowView::Type::Text:
            string(row.text(column));
            break;
    }
}

}  // namespace velkor::db
