/*
 * Converts between time points, ISO texts and display texts, using the std::chrono calendar types
 * for the date arithmetic. Texts are parsed strictly by parse_date, and input that does not parse
 * is handed back unchanged by the display functions and add_days, while the age and validity
 * checks report it. Facility time is expressed by adding an offset in minutes to UTC before the
 * day is taken.
 */
#include "shared/clock.hpp"

#include <cstdio>
#include <initializer_list>

namespace velkor::clock {

namespace {

using namespace std::chrono;

std::optional<year_month_day> parse_date(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    // With the digits checked first, std::stoi below cannot throw or accept a sign or space.
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (text[i] < '0' || text[i] > '9') {
            return std::nullopt;
        }
    }
    const year_month_day date{year{std::stoi(text.substr(0, 4))},
                              month{static_cast<unsigned>(std::stoi(text.substr(5, 2)))},
                              day{static_cast<unsigned>(std::stoi(text.substr(8, 2)))}};
    // The calendar check: 2023-02-29 has the right shape but is refused here.
    if (!date.ok()) {
        return std::nullopt;
    }
    return date;
}

std::string format_date(const year_month_day& date) {
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return out;
}

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string display(const year_month_day& date) {
    char out[24];
    std::snprintf(out, sizeof out, "%02u %s %04d", static_cast<unsigned>(date.day()),
                  kMonths[static_cast<unsigned>(date.month()) - 1], static_cast<int>(date.year()));
    return out;
}

bool digits_at(const std::string& text, std::initializer_list<std::size_t> positions) {
    for (const std::size_t i : positions) {
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

}  // namespace

std::string display_date(const std::string& date) {
    const auto parsed = parse_date(date);
    return parsed ? display(*parsed) : date;
}

std::string display_date_time(const std::string& iso, int offset_minutes) {
    // YYYY-MM-DDTHH:MM[:SS[.fff]]Z, or without the Z (stored instants are UTC either way).
    if (iso.size() < 16 || iso[10] != 'T' || iso[13] != ':' || !digits_at(iso, {11, 12, 14, 15})) {
        return iso;
    }
    const auto date = parse_date(iso.substr(0, 10));
    if (!date) return iso;
    const int hour = std::stoi(iso.substr(11, 2));
    const int minute = std::stoi(iso.substr(14, 2));
    if (hour > 23 || minute > 59) return iso;
    // Adding the offset before splitting off the day lets the date roll over: 2024-12-31T20:00Z
    // with +330 shows "01 Jan 2025, 01:30". Seconds are dropped.
    const auto local = sys_days{*date} + hours{hour} + minutes{minute} + minutes{offset_minutes};
    // floor rounds towards earlier days, so the time of day stays non-negative even before 1970.
    const auto day = floor<days>(local);
    const hh_mm_ss time{local - day};
    char clock_text[8];
    std::snprintf(clock_text, sizeof clock_text, "%02d:%02d",
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()));
    return display(year_month_day{day}) + ", " + clock_text;
}

std::int64_t now_seconds() {
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string iso_utc(TimePoint at) {
    const auto millis = time_point_cast<milliseconds>(at);
    const auto days = floor<std::chrono::days>(millis);
    const year_month_day date{days};
    const hh_mm_ss time{millis - days};
    char out[32];
    // Fixed width with three decimals, as in 2024-01-05T09:03:07.045Z, so comparing two texts also
    // compares their times.
    std::snprintf(out, sizeof out, "%sT%02d:%02d:%02d.%03dZ", format_date(date).c_str(),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()),
                  static_cast<int>(time.subseconds().count()));
    return out;
}

std::string now_iso() { return iso_utc(system_clock::now()); }

std::string local_date(TimePoint at, int offset_minutes) {
    // The offset goes in before the floor: 19:00Z on 31 March with +330 is already 1 April.
    return format_date(year_month_day{floor<days>(at + minutes{offset_minutes})});
}

std::string add_days(const std::string& date, int count) {
    const auto parsed = parse_date(date);
    if (!parsed) {
        return date;
    }
    // Counting in sys_days carries over month ends and leap days: 2024-02-28 plus 2 gives
    // 2024-03-01. A negative count goes back.
    return format_date(year_month_day{sys_days{*parsed} + days{count}});
}

bool is_valid_date(const std::string& text) {
    const auto date = parse_date(text);
    // Narrower than parse_date, which accepts any four-digit year.
    return date && date->year() >= year{kFirstYear} && date->year() <= year{kLastYear};
}

std::optional<int> age_in_years(const std::string& dob, const std::string& today) {
    const auto birth = parse_date(dob);
    const auto now = parse_date(today);
    if (!birth || !now || sys_days{*birth} > sys_days{*now}) {
        return std::nullopt;
    }
    int years = static_cast<int>(now->year()) - static_cast<int>(birth->year());
    // Takes a year off while the birthday is still ahead: born 2000-06-15, the age on 2024-06-14
    // is 23. Someone born on 29 February turns a year older on 1 March in common years.
    if (std::pair{static_cast<unsigned>(now->month()), static_cast<unsigned>(now->day())} <
        std::pair{static_cast<unsigned>(birth->month()), static_cast<unsigned>(birth->day())}) {
        --years;
    }
    return years;
}

}  // namespace velkor::clock
