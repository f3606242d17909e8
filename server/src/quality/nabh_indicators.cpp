/*
 * Turns plain facts about stays and theatre cases into one set of figures per month, without
 * touching a database or a clock. Date texts become day counts, so comparing and subtracting days
 * is integer arithmetic. compute parses the stays once, groups them by patient for the readmission
 * test, then walks the months from oldest to current and scans the stays and cases for each.
 * window_start and lookback_start use the same month arithmetic, so a caller can load the range
 * that compute will need.
 */
#include "quality/nabh_indicators.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>

namespace velkor::quality {

namespace {

using std::chrono::sys_days;
using std::chrono::year_month_day;

// Reads fixed positions, so the text must start with YYYY-MM-DD: "2024-03-09" gives 2024, 3 and 9.
// Text without digits there makes stoi throw.
sys_days day_of(const std::string& text) {
    const year_month_day date{
        std::chrono::year{std::stoi(text.substr(0, 4))},
        std::chrono::month{static_cast<unsigned>(std::stoi(text.substr(5, 2)))},
        std::chrono::day{static_cast<unsigned>(std::stoi(text.substr(8, 2)))}};
    return sys_days{date};
}

std::string text_of(sys_days day) {
    const year_month_day date{day};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// The first day of the month `back` months before the month of `today`.
sys_days month_start(const std::string& today, int back) {
    const year_month_day date{day_of(today)};
    // Arithmetic on year_month carries across years and never meets a day that the target month
    // lacks: 2024-02 less 5 months is 2023-09.
    const auto first =
        std::chrono::year_month{date.year(), date.month()} - std::chrono::months{back};
    return sys_days{first / std::chrono::day{1}};
}

// The calendar type settles the length of the month, leap years included: 2024-02-01 gives
// 2024-02-29.
sys_days month_last(sys_days first) {
    const year_month_day date{first};
    return sys_days{
        std::chrono::year_month_day_last{date.year(), std::chrono::month_day_last{date.month()}}};
}

// Counts steps, not days touched: the 1st to the 3rd is 2. Callers that count both ends add 1.
int days_between(sys_days from, sys_days to) { return static_cast<int>((to - from).count()); }

// `whole` must not be zero; callers test the denominator first and leave the figure absent
// otherwise.
double percent(double part, double whole) { return part * 100.0 / whole; }

// Takes a copy because sorting reorders it. The list must not be empty. 10, 20, 40 and 90 give (20
// + 40) / 2 = 30.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// A stay with its days already parsed. `facts` points into the caller's vector, so a Stay must not
// outlive it.
struct Stay {
    const StayFacts* facts;
    sys_days admitted;
    std::optional<sys_days> discharged;
};

// Whether another stay of the same patient ended at most kReadmissionDays before this one began.
bool is_readmission(const Stay& stay, const std::vector<const Stay*>& same_patient) {
    for (const Stay* other : same_patient) {
        if (other == &stay || !other->discharged || !other->facts->discharged_epoch) continue;
        // Epoch seconds settle the order within a day: a discharge at 10:00 counts for an
        // admission at 14:00 that day, one at 18:00 does not. The gap itself is in calendar days,
        // so 15 counts and 16 does not.
        if (*other->facts->discharged_epoch > stay.facts->admitted_epoch) continue;
        const int gap = days_between(*other->discharged, stay.admitted);
        if (gap >= 0 && gap <= kReadmissionDays) return true;
    }
    return false;
}

}  // namespace

// For 2024-06-20 and six months this goes back five, to 2024-01-01.
std::string window_start(const std::string& today) {
    return text_of(month_start(today, kMonths - 1));
}

// With a window from 2024-01-01 this gives 2023-12-17, the earliest discharge within 15 days of an
// admission on the first day.
std::string lookback_start(const std::string& today) {
    return text_of(month_start(today, kMonths - 1) - std::chrono::days{kReadmissionDays});
}

Indicators compute(const std::string& today, std::int64_t in_patient_beds,
                   const std::vector<StayFacts>& stays, const std::vector<TheatreFacts>& cases) {
    const sys_days now = day_of(today);
    std::vector<Stay> parsed;
    parsed.reserve(stays.size());
    for (const auto& s : stays) {
        parsed.push_back(
            {&s, day_of(s.admitted_day),
             s.discharged_day ? std::optional(day_of(*s.discharged_day)) : std::nullopt});
    }
    std::map<std::string, std::vector<const Stay*>> by_patient;
    // Pointers are taken only once `parsed` is complete; adding to it later could move its
    // elements and leave them dangling.
    for (const auto& s : parsed) by_patient[s.facts->patient_id].push_back(&s);

    Indicators out{.today = today, .in_patient_beds = in_patient_beds, .months = {}};
    for (int back = kMonths - 1; back >= 0; --back) {
        const sys_days first = month_start(today, back);
        // Cuts the current month off at today, so days still to come enter neither the counts nor
        // the capacity.
        const sys_days last = std::min(month_last(first), now);
        MonthFigures m;
        m.month = text_of(first).substr(0, 7);
        m.from = text_of(first);
        m.to = text_of(last);
        m.days = days_between(first, last) + 1;

        double stay_days = 0;
        std::vector<double> assessments;
        for (const auto& s : parsed) {
            // The days the stay held its bed: admission day to the day before discharge (the
            // admission day alone when it ended that day), or to today while it lasts.
            const sys_days held_to =
                s.discharged ? std::max(s.admitted, *s.discharged - std::chrono::days{1}) : now;
            // Clips the stay to the month. Admitted 28 January and discharged 3 February, it holds
            // 4 days in January and 2 in February. `from` passes `to` when the stay does not touch
            // the month.
            const sys_days from = std::max(s.admitted, first);
            const sys_days to = std::min(held_to, last);
            if (from <= to) m.occupied_bed_days += days_between(from, to) + 1;

            if (s.admitted >= first && s.admitted <= last) {
                ++m.admissions;
                if (is_readmission(s, by_patient[s.facts->patient_id])) ++m.readmissions;
                // A note dated before the admission cannot be its assessment.
                if (s.facts->first_note_minutes && *s.facts->first_note_minutes >= 0) {
                    assessments.push_back(*s.facts->first_note_minutes);
                }
            }
            if (s.discharged && *s.discharged >= first && *s.discharged <= last) {
                ++m.discharges;
                if (s.facts->death) ++m.deaths;
                // The full length goes to the month of discharge, even when most of the days fell
                // earlier.
                stay_days += std::max(1, days_between(s.admitted, *s.discharged));
            }
        }
        if (m.discharges > 0) {
            m.alos_days = stay_days / m.discharges;
            m.readmission_pct = percent(m.readmissions, m.discharges);
            m.mortality_pct = percent(m.deaths, m.discharges);
        }
        if (in_patient_beds > 0) {
            // 20 beds over 30 days make 600 bed-days, so 450 occupied is 75%. The cap matters
            // because past stays are set against today's number of beds.
            const double capacity = static_cast<double>(in_patient_beds) * m.days;
            m.bed_occupancy_pct =
                std::min(100.0, percent(static_cast<double>(m.occupied_bed_days), capacity));
        }
        // The size is read before the list is moved into median, which leaves it unspecified.
        m.assessed_admissions = static_cast<int>(assessments.size());
        if (!assessments.empty()) m.assessment_median_minutes = median(std::move(assessments));

        int consent = 0;
        int checklist = 0;
        for (const auto& c : cases) {
            const sys_days day = day_of(c.completed_day);
            if (day < first || day > last) continue;
            ++m.theatre_cases;
            consent += c.consent_signed ? 1 : 0;
            checklist += c.checklist_complete ? 1 : 0;
        }
        if (m.theatre_cases > 0) {
            m.consent_pct = percent(consent, m.theatre_cases);
            m.checklist_pct = percent(checklist, m.theatre_cases);
        }
        out.months.push_back(std::move(m));
    }
    return out;
}

}  // namespace velkor::quality
