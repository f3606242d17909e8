#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "db/database.hpp"
#include "db/money.hpp"
#include "db/row_view.hpp"

namespace velkor::db {

// Rows written straight into the JSON text of an answer, byte for byte as `send_json` would dump
// the objects `Connection::query` builds (compact, UTF-8 kept, invalid UTF-8 replaced), without
// a JSON tree per row. Keys are written in the order given: callers list them sorted, as
// nlohmann-json's objects are.
class JsonText final {
  public:
    explicit JsonText(std::string& out) : m_out(out) {}

    void raw(std::string_view text) { m_out.append(text); }
    // `"key":` after a comma unless it is the first member of its object.
    void key(std::string_view key, bool first = false);
    void string(std::string_view text);
    void integer(std::int64_t value);
    void boolean(bool value) { m_out.append(value ? "true" : "false"); }
    void null() { m_out.append("null"); }
    void real(double value);
    // Paise as the rupees of the answer (see db/money.hpp).
    void rupees(std::int64_t paise) { append_rupees(m_out, paise); }
    // A column as `Connection::query` reads it: integer, real, null or text.
    void column(const RowView& row, int column);

  private:
    std::string& m_out;
};

}  // namespace velkor::db
