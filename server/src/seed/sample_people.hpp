#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "db/database.hpp"

namespace velkor::seed {

inline constexpr std::array<const char*, 40> kFirstNames{
    "Aarav",  "Aditi",   "Akash",  "Ananya",  "Arjun", "Bhavna", "Chetan", "Deepika",
    "Dev",    "Divya",   "Farhan", "Gauri",   "Harsh", "Isha",   "Jaya",   "Karan",
    "Kavita", "Lakshmi", "Manish", "Meena",   "Mohan", "Neha",   "Nikhil", "Pooja",
    "Pranav", "Radha",   "Rahul",  "Ritu",    "Rohan", "Sana",   "Sanjay", "Shreya",
    "Suresh", "Tanvi",   "Uday",   "Vandana", "Varun", "Vikram", "Yash",   "Zoya"};

inline constexpr std::array<const char*, 32> kLastNames{
    "Agarwal",   "Banerjee", "Bhat",   "Chatterjee", "Das",      "Deshpande",  "Gupta", "Iyer",
    "Jain",      "Joshi",    "Kapoor", "Khan",       "Kulkarni", "Kumar",      "Menon", "Mishra",
    "Mukherjee", "Nair",     "Naidu",  "Pandey",     "Patel",    "Pillai",     "Rao",   "Reddy",
    "Saxena",    "Sen",      "Shah",   "Sharma",     "Singh",    "Srinivasan", "Verma", "Yadav"};

// A plausible patient for index `n` (the same every time): names, gender, date of birth,
// phone and a few optional fields, in the form the registration rules accept.
db::Json sample_patient(std::uint64_t n, const std::string& today);

}  // namespace velkor::seed
