#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/database.hpp"
#include "db/json_text.hpp"

namespace velkor::patients {

// SQL of the patient registry. Records come back in the client's shape, `age` included.
class PatientRepository final {
  public:
    PatientRepository(db::Connection& connection, std::string today)
        : m_db(connection), m_today(std::move(today)) {}

    // Takes the next MRN number of the registry (call inside a transaction).
    std::int64_t next_mrn_number();
    void insert(const std::string& id, const std::string& facility_id, std::int64_t mrn_number,
                const db::Json& fields, const std::string& created_by, const std::string& now);
    // Writes the given fields; false when the patient is not in the facility.
    bool update(const std::string& facility_id, const std::string& id, const db::Json& fields,
                const std::string& now);
    std::optional<db::Json> find(const std::string& facility_id, const std::string& id);
    // Patients whose first name, last name, MRN or phone starts with the first word of `query`
    // (an MRN also by its number), and whose name has a word starting with each further word;
    // first-name matches first, then last-name, MRN and phone matches.
    // Written straight from the rows as the answer's JSON array: each record as `find` gives it.
    std::string search_json(const std::string& facility_id, const std::string& query, int limit);

    static std::string format_mrn(std::int64_t number);

  private:
    [[nodiscard]] db::Json record(db::Json row) const;
    // A row of `patient_columns()` as the JSON text of `record(row)`.
    void write_record(db::JsonText& json, const db::RowView& row) const;

    db::Connection& m_db;
    std::string m_today;
};

}  // namespace velkor::patients
