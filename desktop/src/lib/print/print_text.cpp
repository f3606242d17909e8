/*
 * Turns raw record values into the dates, money, names and ages that printed documents show. Dates
 * pass through parseCalendarDate first, and what it rejects goes to the context's facilityTime;
 * money is held as whole paise between paiseOf and formatPaise. Record fields are read through
 * textOf, which gives empty text for what it can't use, so the callers join only the parts that
 * are present. The functions share no mutable state.
 */
#include "print_text.hpp"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velkor {
namespace {

constexpr std::array<const char*, 12> kMonths{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr int kNoonHour = 12;

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

// `month` must be 1-12, since at() throws outside the table; callers check the range first.
int daysInMonth(int year, int month) {
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays.at(static_cast<std::size_t>(month - 1));
}

}  // namespace

std::string formatDate(const CivilDate& date) {
    // A default CivilDate has month 0, which would index before the start of kMonths.
    if (date.month < 1 || date.month > 12) {
        return {};
    }
    std::array<char, 32> out{};
    std::snprintf(out.data(), out.size(), "%02d %s %04d", date.day,
                  kMonths.at(static_cast<std::size_t>(date.month - 1)), date.year);
    return out.data();
}

std::string formatDateTime(const CivilTime& time) {
    // Hours 0 and 12 both leave remainder 0 and must read as 12: 0 gives "12 am", 12 gives "12
    // pm", 17 gives "5 pm".
    const int hour12 = time.hour % kNoonHour == 0 ? kNoonHour : time.hour % kNoonHour;
    std::array<char, 24> out{};
    std::snprintf(out.data(), out.size(), ", %d:%02d %s", hour12, time.minute,
                  time.hour < kNoonHour ? "am" : "pm");
    return formatDate(time.date) + out.data();
}

std::optional<CivilDate> parseCalendarDate(std::string_view text) {
    // The exact length keeps ISO instants out: "2026-03-05T10:00:00Z" is refused here, so the
    // display functions convert it to facility time instead of cutting off its date.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    std::array<int, 3> values{};
    // Start and length of the year, month and day digits.
    const std::array<std::pair<std::size_t, std::size_t>, 3> parts{{{0, 4}, {5, 2}, {8, 2}}};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        for (std::size_t k = 0; k < parts[i].second; ++k) {
            const char c = text[parts[i].first + k];
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            values.at(i) = values.at(i) * 10 + (c - '0');
        }
    }
    const CivilDate date{values[0], values[1], values[2]};
    // The month is tested before daysInMonth uses it. The day limit follows the year, so
    // 2024-02-29 passes and 2026-02-29 does not.
    if (date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > daysInMonth(date.year, date.month)) {
        return std::nullopt;
    }
    return date;
}

std::string displayDate(const PrintContext& context, std::string_view text) {
    // A plain date has no time zone, so it skips facilityTime, where a conversion could move it to
    // a neighbouring day.
    if (const auto date = parseCalendarDate(text)) {
        return formatDate(*date);
    }
    // Calling an empty std::function throws, so a context without a clock yields no text.
    if (text.empty() || !context.facilityTime) {
        return {};
    }
    const auto time = context.facilityTime(text);
    return time ? formatDate(time->date) : std::string();
}

std::string displayDateTime(const PrintContext& context, std::string_view text) {
    // A plain date carries no time of day, so it is shown without one.
    if (const auto date = parseCalendarDate(text)) {
        return formatDate(*date);
    }
    if (text.empty() || !context.facilityTime) {
        return {};
    }
    const auto time = context.facilityTime(text);
    return time ? formatDateTime(*time) : std::string();
}

long long paiseOf(const nlohmann::json& value) {
    double amount = 0;
    if (value.is_number()) {
        amount = value.get<double>();
    } else if (value.is_string()) {
        const std::string text = trimmed(value.get<std::string>());
        char* end = nullptr;
        amount = std::strtod(text.c_str(), &end);
        // The whole text must be a number: "12.50" is accepted, while "12 only" stops early and
        // counts as 0.
        if (text.empty() || end == nullptr || *end != '\0') {
            amount = 0;
        }
    }
    // strtod also reads "inf" and "nan", which llround could not turn into a meaningful amount.
    if (!std::isfinite(amount)) {
        return 0;
    }
    // Rounds rather than truncates, because 19.99 * 100 falls just under 1999 in binary and would
    // lose a paisa.
    return std::llround(amount * 100.0);
}

std::string formatPaise(long long paise) {
    // The sign is taken off first because division drops it for small amounts: -50 / 100 is 0, yet
    // the result must be "-₹0.50".
    const bool negative = paise < 0;
    const long long magnitude = negative ? -paise : paise;
    std::array<char, 48> out{};
    std::snprintf(out.data(), out.size(), "%s\u20b9%lld.%02lld", negative ? "-" : "",
                  magnitude / 100, magnitude % 100);
    return out.data();
}

std::string textOf(const nlohmann::json& record, std::string_view key) {
    if (!record.is_object()) {
        return {};
    }
    const auto it = record.find(key);
    if (it == record.end()) {
        return {};
    }
    if (it->is_string()) {
        return it->get<std::string>();
    }
    if (it->is_number_integer()) {
        return std::to_string(it->get<long long>());
    }
    // dump() writes the shortest form, 2.5 as "2.5", where std::to_string would give "2.500000".
    if (it->is_number()) {
        return it->dump();
    }
    return {};
}

std::string personName(const nlohmann::json& record) {
    const std::string first = trimmed(textOf(record, "first_name"));
    const std::string last = trimmed(textOf(record, "last_name"));
    if (first.empty() || last.empty()) {
        return first + last;
    }
    return first + " " + last;
}

std::string ageText(const CivilDate& birth, const CivilDate& today) {
    int months = (today.year - birth.year) * 12 + (today.month - birth.month);
    // The current month counts only once the birth day is reached: born 20 Mar 2025, on 5 Mar 2026
    // the 12 months become 11, shown as "11 m". A birth after today goes negative and yields no
    // text.
    if (today.day < birth.day) {
        --months;
    }
    if (months < 0) {
        return {};
    }
    if (months >= 12) {
        return std::to_string(months / 12) + " y";
    }
    if (months >= 1) {
        return std::to_string(months) + " m";
    }
    // Days since birth, under a month.
    int days = today.day - birth.day;
    // Borrows the length of the previous month: born 20 Feb 2026, on 5 Mar 2026, 5 - 20 + 28 gives
    // 13 days.
    if (days < 0) {
        const int prevMonth = today.month == 1 ? 12 : today.month - 1;
        const int prevYear = today.month == 1 ? today.year - 1 : today.year;
        days += daysInMonth(prevYear, prevMonth);
    }
    return std::to_string(days) + " d";
}

std::string ageAndSex(const nlohmann::json& patient, const CivilDate& today) {
    std::string age;
    if (const auto birth = parseCalendarDate(textOf(patient, "date_of_birth"))) {
        age = ageText(*birth, today);
    }
    // The stored age is used only when the birth date gives none. Bare digits get the unit, "34"
    // becoming "34 y"; text such as "6 months" stays as it is.
    if (age.empty()) {
        age = trimmed(textOf(patient, "age"));
        if (!age.empty() && age.find_first_not_of("0123456789") == std::string::npos) {
            age += " y";
        }
    }
    std::string sex = trimmed(textOf(patient, "gender"));
    if (sex.empty()) {
        sex = trimmed(textOf(patient, "sex"));
    }
    if (!sex.empty()) {
        // Records hold MALE/FEMALE or Male/Female: show the word, capitalised.
        for (std::size_t i = 1; i < sex.size(); ++i) {
            // The cast to unsigned char is required: tolower is undefined for negative char
            // values, which non-ASCII bytes can be.
            sex[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(sex[i])));
        }
        sex[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sex[0])));
    }
    if (age.empty() || sex.empty()) {
        return age + sex;
    }
    return age + " / " + sex;
}

}  // namespace velkor
