#pragma once

#include <cstdio>
#include <string>

namespace velkor::billing {

// The financial year (April to March) of a calendar date YYYY-MM-DD, written "2026-27": the
// year that numbers desk invoices and in-patient bills alike.
inline std::string financial_year(const std::string& date) {
    const int year = std::stoi(date.substr(0, 4));
    const int month = std::stoi(date.substr(5, 2));
    const int first = month >= 4 ? year : year - 1;
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d", first, (first + 1) % 100);
    return text;
}

}  // namespace velkor::billing
