#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The in-patient quality indicators that accreditation asks a hospital to monitor, computed from
// its own stays and theatre cases. Pure: the repository gathers the facts, this file holds every
// formula, so a fixture of a few stays shows each figure.
//
// Definitions (the screen and the README say the same):
// - Days are the facility's calendar days. A month counts from its first day to its last, or to
//   today for the current month.
// - Length of stay: calendar days from the admission day to the discharge day; a stay that ends
//   on the day it began counts 1.
// - Occupied bed-days: a stay holds its bed on each day from its admission day up to the day
//   before its discharge (the admission day alone for a same-day stay), and up to today while it
//   lasts, so a discharged stay's bed-days equal its length of stay.
// - Bed occupancy: occupied bed-days in the month ÷ (in-patient beds × days of the month so far)
//   × 100, never above 100. In-patient beds are today's active beds outside OT and DAYCARE wards
//   (no history of bed counts is kept).
// - Readmission: an admission in the month whose patient had another stay discharged at most 15
//   days before it (and before it began). Rate = readmissions ÷ the month's discharges × 100.
// - Gross mortality: DEATH discharges ÷ the month's discharges × 100.
// - Initial assessment: minutes from admission to the stay's first round note written at or
//   after it, median over the month's admissions that have one.
// - Consent and surgical safety checklist: share of the month's COMPLETED theatre cases (by the
//   day they were completed) with consent signed, and with all four checklist items confirmed.
// A rate whose denominator is empty is absent, never 0.
namespace velkor::quality {

inline constexpr int kMonths = 6;
inline constexpr int kReadmissionDays = 15;

struct StayFacts {
    std::string patient_id;
    std::string admitted_day;                   // facility-local YYYY-MM-DD
    std::int64_t admitted_epoch = 0;            // seconds, to order a discharge before a return
    std::optional<std::string> discharged_day;  // none while the patient is in
    std::optional<std::int64_t> discharged_epoch;
    bool death = false;
    std::optional<double> first_note_minutes;  // admission to the first round note
};

struct TheatreFacts {
    std::string completed_day;  // facility-local YYYY-MM-DD
    bool consent_signed = false;
    bool checklist_complete = false;  // all four pre-operative items confirmed
};

struct MonthFigures {
    std::string month;  // YYYY-MM
    std::string from;   // first day
    std::string to;     // last day counted (today for the current month)
    int days = 0;
    int admissions = 0;
    int discharges = 0;
    int deaths = 0;
    int readmissions = 0;
    std::int64_t occupied_bed_days = 0;
    std::optional<double> alos_days;
    std::optional<double> bed_occupancy_pct;
    std::optional<double> readmission_pct;
    std::optional<double> mortality_pct;
    int assessed_admissions = 0;
    std::optional<double> assessment_median_minutes;
    int theatre_cases = 0;
    std::optional<double> consent_pct;
    std::optional<double> checklist_pct;
};

struct Indicators {
    std::string today;
    std::int64_t in_patient_beds = 0;
    std::vector<MonthFigures> months;  // oldest first; the last is the current month
};

// The first day of the oldest month shown, and the earliest discharge day that can make an
// admission in the window a readmission: what the repository must read from.
std::string window_start(const std::string& today);
std::string lookback_start(const std::string& today);

Indicators compute(const std::string& today, std::int64_t in_patient_beds,
                   const std::vector<StayFacts>& stays, const std::vector<TheatreFacts>& cases);

}  // namespace velkor::quality
