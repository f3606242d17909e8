#pragma once

#include <string>
#include <vector>

#include "assistant/protocol_repository.hpp"

namespace velkor::assistant {

// Why a protocol was chosen: the code written in the diagnosis, or a word naming its condition.
struct Match {
    const Protocol* protocol;
    std::string by;  // "code" or "term"
    std::string evidence;
};

// The note's text as words: markup removed, entities decoded, lower case, spaces collapsed.
std::string plain_text(const std::string& html);

// ICD-10 codes written in the text (upper case, in order, each once): "J02.9", "E11".
std::vector<std::string> icd10_codes(const std::string& text);

// The protocols that a diagnosis (and, when it names none, the complaint) calls for. Codes win:
// a diagnosis that carries a code is matched by code (a protocol for a category covers its
// sub-codes); otherwise by the protocols' words, in the diagnosis first, then the complaint.
std::vector<Match> match_protocols(const std::vector<Protocol>& protocols,
                                   const std::string& diagnosis_html,
                                   const std::string& complaint_html);

}  // namespace velkor::assistant
