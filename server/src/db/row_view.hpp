#pragma once

#include <cstdint>
#include <string_view>

struct sqlite3_stmt;

namespace velkor::db {

// The current row of a statement being stepped, read in place: valid only while the visit of
// `Connection::each_row` runs.
class RowView final {
  public:
    explicit RowView(sqlite3_stmt* stmt) : m_stmt(stmt) {}

    enum class Type { Integer, Real, Text, Null };  // a blob reads as text
    [[nodiscard]] Type type(int column) const;

    [[nodiscard]] bool is_null(int column) const;
    [[nodiscard]] std::string_view text(int column) const;
    [[nodiscard]] std::int64_t integer(int column) const;
    [[nodiscard]] double real(int column) const;

  private:
    sqlite3_stmt* m_stmt;
};

}  // namespace velkor::db
