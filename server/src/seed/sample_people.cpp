/*
 * Turns an index into a made-up patient. The index is hashed once, and shifts take a different
 * stretch of the 64 bits for each field, so no random state is kept and the same index and date
 * rebuild the same record. The birth date is counted back from the date passed in.
 */
#include "seed/sample_people.hpp"

#include <cstdio>

#include "shared/clock.hpp"

namespace velkor::seed {

namespace {

// A fixed mix so that indexes near each other give unrelated people.
std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    return x ^ (x >> 33);
}

constexpr std::array<const char*, 8> kBloodGroups{"A+", "A-", "B+", "B-", "O+", "O-", "AB+", "AB-"};
constexpr std::array<const char*, 6> kCities{"Pune",   "Mumbai", "Nashik",
                                             "Nagpur", "Satara", "Kolhapur"};

}  // namespace

db::Json sample_patient(std::uint64_t n, const std::string& today) {
    // Zero hashes to zero, so without the + 1 the first patient would take the first entry of
    // every list.
    const std::uint64_t h = mix(n + 1);
    const std::size_t first = h % kFirstNames.size();
    const std::size_t last = (h >> 8) % kLastNames.size();
    // Names at even indexes of the first-name list are women's in this sample.
    const char* gender = (h >> 16) % 50 == 0 ? "Other" : (first % 2 == 1 ? "Female" : "Male");
    // Ages run from 30 to 31054 days, so newborns under a month never appear.
    const int age_days = static_cast<int>((h >> 20) % (85 * 365)) + 30;
    char phone[16];
    // Zero padding keeps the number at ten digits: 1234 becomes 9000001234.
    std::snprintf(phone, sizeof phone, "9%09llu",
                  static_cast<unsigned long long>((h >> 24) % 1000000000ULL));
    db::Json patient{
        {"first_name", kFirstNames[first]},
        {"last_name", kLastNames[last]},
        {"gender", gender},
        {"dob", clock::add_days(today, -age_days)},
        {"phone", phone},
        {"address", std::to_string(1 + (h >> 40) % 200) + ", Station Road, " +
                        kCities[(h >> 48) % kCities.size()]},
        {"blood_group", kBloodGroups[(h >> 52) % kBloodGroups.size()]},
        {"nationality", "Indian"},
        {"preferred_language",
         (h >> 56) % 3 == 0 ? "Marathi" : ((h >> 56) % 3 == 1 ? "Hindi" : "English")},
        {"sms_consent", (h >> 60) % 2 == 0},
        {"email_consent", false},
    };
    return patient;
}

}  // namespace velkor::seed
