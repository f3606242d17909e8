/*
 * Splits CSV text into rows in one pass over the characters. The quoted flag decides whether a
 * comma, quote or line break is data or structure, and end_row closes each row.
 */
#include "drug_safety/csv_rows.hpp"

#include "shared/http_error.hpp"

namespace velkor::drug_safety {

std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    bool quoted = false;
    bool any = false;  // the row has content
    int line = 1;
    int row_line = 1;
    // A row whose only field is empty is dropped, even when it was written as "".
    const auto end_row = [&] {
        if (any || !field.empty() || !row.empty()) {
            row.push_back(field);
            bool blank = row.size() == 1 && row.front().empty();
            if (!blank) rows.push_back(row);
        }
        row.clear();
        field.clear();
        any = false;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                // A doubled quote stands for one: "a""b" gives a"b.
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    field.push_back('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == '\n') ++line;
                field.push_back(c);
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            any = true;
        } else if (c == ',') {
            row.push_back(field);
            field.clear();
            any = true;
        } else if (c == '\n' || c == '\r') {
            // CRLF counts as one break, which keeps the line numbers right.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            end_row();
            // Remembers where the row starts, so an unclosed quote is reported there and not at
            // the end of the text.
            row_line = ++line;
        } else {
            field.push_back(c);
        }
    }
    if (quoted) {
        throw BadRequest("CSV line " + std::to_string(row_line) + ": a quoted field is not closed");
    }
    // Closes a last row without a line break.
    end_row();
    return rows;
}

}  // namespace velkor::drug_safety
