#pragma once

#include <string>

#include "discharge/discharge_records.hpp"

namespace velkor::discharge {

struct SummaryHeader {
    std::string hospital_name;
    std::string hospital_address;
    std::string admitted_local;  // instants as the facility's local date and time
    std::string discharged_local;
    std::string finalized_local;
};

// Lays the discharge summary out on A4 with cairo and pango, the way the laboratory report is
// made. Every value is set as plain text (never as markup), so nothing a doctor types can change
// the document.
std::string render_summary_pdf(const SummaryHeader& header, const Stay& stay,
                               const Summary& summary);

}  // namespace velkor::discharge
