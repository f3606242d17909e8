/*
 * Loads a facility's treatment protocols with two queries, one for the protocols and one for their
 * drug lines, and joins the results in memory. The first query fixes the order of the result and
 * records each protocol's position by id; the second uses those positions to hang every line under
 * its protocol. A protocol without active drugs therefore still appears, with an empty line list.
 */
#include "assistant/protocol_repository.hpp"

#include <map>

namespace velkor::assistant {

namespace {

// NULL and other non-text columns read as an empty string.
std::string text(const db::Json& value) {
    return value.is_string() ? value.get<std::string>() : std::string();
}

// Empty pieces are dropped: "flu||cough|" gives "flu" and "cough", and an empty string gives no
// terms.
std::vector<std::string> split_terms(const std::string& joined) {
    std::vector<std::string> terms;
    std::size_t start = 0;
    while (start <= joined.size()) {
        // With no further '|', find returns npos; the cap at size() makes the last piece end with
        // the string, and start then passes size() and ends the loop.
        const auto end = std::min(joined.find('|', start), joined.size());
        if (end > start) terms.push_back(joined.substr(start, end - start));
        start = end + 1;
    }
    return terms;
}

}  // namespace

std::vector<Protocol> ProtocolRepository::all(const std::string& facility_id) {
    std::vector<Protocol> protocols;
    // Positions rather than pointers, because the vector may move its elements as it grows.
    std::map<std::string, std::size_t> index;
    for (const auto& row : m_db.query("SELECT id, icd10_code, name, match_terms FROM rx_protocols"
                                      " WHERE facility_id = ? ORDER BY icd10_code",
                                      {facility_id})) {
        index[text(row.at("id"))] = protocols.size();
        protocols.push_back({text(row.at("id")),
                             text(row.at("icd10_code")),
                             text(row.at("name")),
                             split_terms(text(row.at("match_terms"))),
                             {}});
    }
    for (const auto& row : m_db.query(
             "SELECT l.protocol_id, d.name, l.dosage, l.frequency, l.duration, l.instructions"
             " FROM rx_protocol_lines l"
             " JOIN rx_protocols p ON p.id = l.protocol_id"
             " JOIN drug_catalog d ON d.id = l.drug_catalog_id AND d.is_active = 1"
             " WHERE p.facility_id = ? ORDER BY l.protocol_id, l.line_no",
             {facility_id})) {
        const auto found = index.find(text(row.at("protocol_id")));
        // A line whose protocol was not in the first result has nowhere to go.
        if (found == index.end()) continue;
        protocols[found->second].lines.push_back(
            {text(row.at("name")), text(row.at("dosage")), text(row.at("frequency")),
             text(row.at("duration")), text(row.at("instructions"))});
    }
    return protocols;
}

bool ProtocolRepository::any(const std::string& facility_id) {
    return m_db
        .query_one("SELECT 1 AS found FROM rx_protocols WHERE facility_id = ? LIMIT 1",
                   {facility_id})
        .has_value();
}

}  // namespace velkor::assistant
