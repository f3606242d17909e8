#pragma once

#include <string>
#include <vector>

#include "db/database.hpp"

namespace velkor::assistant {

struct ProtocolLine {
    std::string drug_name;
    std::string dosage;
    std::string frequency;
    std::string duration;
    std::string instructions;
};

struct Protocol {
    std::string id;
    std::string icd10_code;
    std::string name;
    std::vector<std::string> terms;  // lower-case words or phrases
    std::vector<ProtocolLine> lines;
};

// The facility's treatment protocols with their formulary lines (active drugs only).
class ProtocolRepository final {
  public:
    explicit ProtocolRepository(db::Connection& db) : m_db(db) {}

    std::vector<Protocol> all(const std::string& facility_id);
    bool any(const std::string& facility_id);

  private:
    db::Connection& m_db;
};

}  // namespace velkor::assistant
