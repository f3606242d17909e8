/*
 * Reads the columns of a statement's current row straight through SQLite's column calls. Text
 * comes back as a view into SQLite's own memory, so it must be used or copied before the statement
 * moves on.
 */
#include "db/row_view.hpp"

#include <sqlite3.h>

namespace velkor::db {

RowView::Type RowView::type(int column) const {
    switch (sqlite3_column_type(m_stmt, column)) {
        case SQLITE_INTEGER:
            return Type::Integer;
        case SQLITE_FLOAT:
            return Type::Real;
        case SQLITE_NULL:
            return Type::Null;
        default:
            return Type::Text;
    }
}

bool RowView::is_null(int column) const { return type(column) == Type::Null; }

std::string_view RowView::text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    if (text == nullptr) {
        return {};
    }
    // The length is asked for after the text, since fetching the text may convert the value and
    // change its size in bytes.
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column))};
}

std::int64_t RowView::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

double RowView::real(int column) const { return sqlite3_column_double(m_stmt, column); }

}  // namespace velkor::db
