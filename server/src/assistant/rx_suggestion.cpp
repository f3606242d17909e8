/*
 * Picks the treatment protocols that fit a note. Both HTML texts are first reduced to lower-case
 * plain text; the diagnosis is then searched for ICD-10 codes, and only when no code leads to a
 * protocol are the protocols' terms looked for, first in the diagnosis and then in the complaint.
 * The first stage that finds something ends the search, so code and term matches never mix in one
 * result.
 */
#include "assistant/rx_suggestion.hpp"

#include <algorithm>
#include <cctype>
#include <regex>

namespace velkor::assistant {

namespace {

bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The term stands as whole words in the text ("otitis media" in "acute otitis media, left").
bool has_phrase(const std::string& text, const std::string& term) {
    if (term.empty()) return false;
    // A hit inside a longer word does not end the search: for "flu" in "influenza, flu" the first
    // hit fails the boundary test and the second passes. Restarting one character later also finds
    // overlapping hits.
    for (auto at = text.find(term); at != std::string::npos; at = text.find(term, at + 1)) {
        const bool starts = at == 0 || !is_word_char(text[at - 1]);
        const auto end = at + term.size();
        const bool ends = end == text.size() || !is_word_char(text[end]);
        if (starts && ends) return true;
    }
    return false;
}

// "J02" covers "J02.9", but "J02.9" does not cover a plain "J02", nor another sub-code such as
// "J02.0".
bool code_covers(const std::string& protocol_code, const std::string& written) {
    if (protocol_code == written) return true;
    // A category (three characters) covers its sub-codes.
    return protocol_code.size() == 3 && written.size() > 3 &&
           written.compare(0, 3, protocol_code) == 0 && written[3] == '.';
}

}  // namespace

std::string plain_text(const std::string& html) {
    static const std::regex kTags("<[^>]*>");
    // "&amp;" comes last so that text is decoded once only: "&amp;lt;" becomes "&lt;" and not "<".
    static const std::vector<std::pair<std::string, std::string>> kEntities{
        {"&nbsp;", " "},  {"&lt;", "<"},  {"&gt;", ">"},
        {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    // Tags turn into a space, not into nothing, so "fever<br>cough" stays two words. This runs
    // before the entities are decoded, so a decoded "<" is not taken for markup.
    std::string text = std::regex_replace(html, kTags, " ");
    for (const auto& [entity, plain] : kEntities) {
        // The search resumes behind the replacement, so a "&" just produced is not read as the
        // start of another entity.
        for (auto at = text.find(entity); at != std::string::npos;
             at = text.find(entity, at + plain.size())) {
            text.replace(at, entity.size(), plain);
        }
    }
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const bool space = std::isspace(static_cast<unsigned char>(c)) != 0;
        if (space) {
            // Writes a space only after a non-space, which drops leading spaces and collapses
            // runs.
            if (!out.empty() && out.back() != ' ') out.push_back(' ');
        } else {
            out.push_back(lower);
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::vector<std::string> icd10_codes(const std::string& text) {
    // A letter, two digits (the third character may be a letter in a few chapters), then an
    // optional subdivision after a dot.
    static const std::regex kCode(
        R"((^|[^A-Za-z0-9])([A-Za-z][0-9][0-9A-Za-z](\.[0-9A-Za-z]{1,4})?)(?![A-Za-z0-9]))");
    std::vector<std::string> codes;
    // Group 2 is the code without the separator before it. The character after a code is only
    // looked at, not consumed, so in "j02.9,e11" the comma can still introduce the second code.
    for (std::sregex_iterator it(text.begin(), text.end(), kCode), end; it != end; ++it) {
        std::string code = (*it)[2].str();
        std::transform(code.begin(), code.end(), code.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (std::find(codes.begin(), codes.end(), code) == codes.end()) codes.push_back(code);
    }
    return codes;
}

// Each match points into `protocols`, so the caller must keep that vector alive and unchanged
// while it uses the result.
std::vector<Match> match_protocols(const std::vector<Protocol>& protocols,
                                   const std::string& diagnosis_html,
                                   const std::string& complaint_html) {
    std::vector<Match> matches;
    const std::string diagnosis = plain_text(diagnosis_html);
    for (const auto& code : icd10_codes(diagnosis)) {
        for (const auto& protocol : protocols) {
            // Two written codes can lead to one protocol, as "J02.0" and "J02.9" do for "J02"; it
            // is listed once, with the first code as evidence.
            const bool known = std::any_of(matches.begin(), matches.end(),
                                           [&](const Match& m) { return m.protocol == &protocol; });
            if (!known && code_covers(protocol.icd10_code, code)) {
                matches.push_back({&protocol, "code", code});
            }
        }
    }
    // Codes that no protocol covers leave the list empty, and the search goes on by terms.
    if (!matches.empty()) return matches;
    for (const std::string& text : {diagnosis, plain_text(complaint_html)}) {
        for (const auto& protocol : protocols) {
            for (const auto& term : protocol.terms) {
                if (has_phrase(text, term)) {
                    matches.push_back({&protocol, "term", term});
                    // One term is enough; going on would list the same protocol again.
                    break;
                }
            }
        }
        if (!matches.empty()) return matches;
    }
    return matches;
}

}  // namespace velkor::assistant
