#pragma once

#include <string>

#include "lab_results/result_repository.hpp"

namespace velkor::lab {

struct ReportHeader {
    std::string hospital_name;
    std::string hospital_address;
    std::string signed_off_local;  // the sign-off time as the facility's local date and time
    std::string collected_local;
};

// Lays the report out on A4 with cairo and pango. Every value is set as plain text (never as
// markup), so nothing in a name or a result can change the document.
std::string render_report_pdf(const ReportHeader& header, const SampleRecord& sample);

}  // namespace velkor::lab
