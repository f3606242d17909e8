#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shared/body_readers.hpp"
#include "shared/role.hpp"

namespace velkor::lab {

// The stored values of the laboratory's fixed lists, exactly as the client sends and shows them.
inline constexpr std::array<std::string_view, 5> kDepartments{
    "Biochemistry", "HAEMATOLOGY", "MICROBIOLOGY", "Serology", "Pathology"};
inline constexpr std::array<std::string_view, 4> kSampleTypes{"Serum", "Plasma", "BLOOD", "Urine"};
// Prices are always listed and saved in this order.
inline constexpr std::array<std::string_view, 4> kPayerTypes{"GENERAL", "CORPORATE", "INSURANCE",
                                                             "GOVT_SCHEME"};

template <std::size_t N>
bool is_one_of(const std::array<std::string_view, N>& values, const std::string& value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Who may do what in the laboratory.
inline const std::vector<Role> kLabStaff{Role::Admin, Role::LabTech};
inline const std::vector<Role> kSigners{Role::Admin, Role::LabTech, Role::Doctor};
inline const std::vector<Role> kClinicalReaders{Role::Admin, Role::LabTech, Role::Doctor,
                                                Role::Nurse};
inline const std::vector<Role> kAdminOnly{Role::Admin};

// Path ids are matched by the route as [A-Za-z0-9_-]+ and checked again by the services.
inline constexpr const char* kId = "([A-Za-z0-9_-]+)";

// Rupees to whole paise, rounded half away from zero; none for a value that is not an amount.
inline std::optional<std::int64_t> rupees_to_paise(double rupees) {
    if (!std::isfinite(rupees) || std::fabs(rupees) > 1e11) return std::nullopt;
    return static_cast<std::int64_t>(std::llround(rupees * 100.0));
}

// An amount sent as a number or a decimal text ("250", "250.50"); none when unreadable.
std::optional<std::int64_t> amount_paise(const nlohmann::json& value);

}  // namespace velkor::lab
