#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace velkor {

// What the printed documents say about dates, money and people, in one format for all of them.

struct CivilDate final {
    int year = 0;
    int month = 0;  // 1-12
    int day = 0;
};

struct CivilTime final {
    CivilDate date;
    int hour = 0;
    int minute = 0;
};

// Where and when the document is printed: the facility's name, its wall clock and its today.
struct PrintContext final {
    std::string facilityName;
    // An ISO 8601 instant → the facility's wall-clock time; nullopt when unreadable.
    std::function<std::optional<CivilTime>(std::string_view iso)> facilityTime;
    CivilTime now;
};

// "05 Mar 2026".
std::string formatDate(const CivilDate& date);
// "05 Mar 2026, 5:54 pm".
std::string formatDateTime(const CivilTime& time);
// A calendar date "YYYY-MM-DD" as it stands.
std::optional<CivilDate> parseCalendarDate(std::string_view text);
// A record's date or instant for the reader: a calendar date as it stands, an instant in the
// facility's time; empty when missing or unreadable.
std::string displayDate(const PrintContext& context, std::string_view text);
std::string displayDateTime(const PrintContext& context, std::string_view text);

// An amount sent as a number or a decimal text (missing or unreadable: 0), in paise.
long long paiseOf(const nlohmann::json& value);
// "₹1234.50": two decimals, no grouping (the client's plain money form).
std::string formatPaise(long long paise);

// The member `key` as text: strings as they are, numbers written out, anything else empty.
std::string textOf(const nlohmann::json& record, std::string_view key);
// First and last name, trimmed and joined.
std::string personName(const nlohmann::json& record);
// Whole years (months under one year, days under one month) from a date of birth to today.
std::string ageText(const CivilDate& birth, const CivilDate& today);
// "34 y / Female" from `age` or `date_of_birth` and `gender`/`sex`; parts missing are left out.
std::string ageAndSex(const nlohmann::json& patient, const CivilDate& today);

}  // namespace velkor
