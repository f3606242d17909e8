#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velkor::clinical {

// One saved version of a visit's consultation note (HTML fragments from the desk's editor).
struct Note {
    std::string id;
    std::string visit_id;
    std::string patient_id;
    int version = 0;
    std::string chief_complaint;
    std::string subjective;
    std::string objective;
    std::string assessment;
    std::string plan;
    bool rx_ai_used = false;
    std::string created_by;
    std::string created_at;
};

struct NoteFields {
    std::string chief_complaint;
    std::string subjective;
    std::string objective;
    std::string assessment;
    std::string plan;
    bool rx_ai_used = false;
};

struct Problem {
    std::string id;
    std::string patient_id;
    std::string icd10_code;
    std::string description;
    std::string created_at;
};

// A finished visit of the patient, for the desk's history.
struct EarlierVisit {
    std::string visit_id;
    std::string visit_date;
    std::string department_name;
    std::string diagnosis;  // the assessment of the visit's latest note, as stored
    std::optional<std::string> doctor_name;
};

// Vital signs over time: one label per reading (facility local time) and one series per sign.
struct VitalsTrend {
    struct Series {
        std::string label;
        std::vector<std::optional<double>> data;
    };
    std::vector<std::string> labels;
    std::vector<Series> datasets;
};

}  // namespace velkor::clinical
