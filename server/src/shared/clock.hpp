#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace velkor::clock {

using TimePoint = std::chrono::system_clock::time_point;

std::int64_t now_seconds();
// An instant in UTC, ISO 8601 with milliseconds and "Z".
std::string iso_utc(TimePoint at);
std::string now_iso();
// The calendar date (YYYY-MM-DD) at `at` for a place `offset_minutes` east of UTC.
std::string local_date(TimePoint at, int offset_minutes);
// How a person reads an instant (ISO 8601 UTC, as stored) on a slip or document: the facility's
// local "05 Mar 2026, 14:05". Text that is not such an instant is given back unchanged.
std::string display_date_time(const std::string& iso, int offset_minutes);
// How a person reads a calendar date (YYYY-MM-DD): "05 Mar 2026"; other text unchanged.
std::string display_date(const std::string& date);
// A calendar date moved by whole days.
std::string add_days(const std::string& date, int count);
// Years a date given to the server may have: births (150 years back), visits, expiry and report
// periods all fall within them, and 0000 or 9999 is a typing slip or a placeholder, never a date.
inline constexpr int kFirstYear = 1800;
inline constexpr int kLastYear = 2199;
// True for a real calendar date written YYYY-MM-DD, in the years above.
bool is_valid_date(const std::string& text);
// Whole years from `dob` to `today` (both YYYY-MM-DD); none when dob is unreadable or later.
std::optional<int> age_in_years(const std::string& dob, const std::string& today);

}  // namespace velkor::clock
