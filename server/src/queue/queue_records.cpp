/*
 * Translates token and visit statuses to and from their stored text. One table per enum serves
 * both directions through two small templates, so a status and its text cannot drift apart between
 * reading and writing. A new status needs a row in its table and a larger array size.
 */
#include "queue/queue_records.hpp"

#include <array>
#include <utility>

namespace velkor::queue {

namespace {

constexpr std::array<std::pair<TokenStatus, const char*>, 4> kTokenStatuses{{
    {TokenStatus::Waiting, "WAITING"},
    {TokenStatus::Called, "CALLED"},
    {TokenStatus::Done, "DONE"},
    {TokenStatus::Cancelled, "CANCELLED"},
}};

constexpr std::array<std::pair<VisitStatus, const char*>, 4> kVisitStatuses{{
    {VisitStatus::Waiting, "WAITING"},
    {VisitStatus::InProgress, "IN_PROGRESS"},
    {VisitStatus::Completed, "COMPLETED"},
    {VisitStatus::Cancelled, "CANCELLED"},
}};

template <typename Status, std::size_t N>
std::string_view name_in(const std::array<std::pair<Status, const char*>, N>& table,
                         Status status) {
    for (const auto& [value, name] : table) {
        if (value == status) {
            return name;
        }
    }
    // Reached only for a value with no row in the table; the result is then an empty view.
    return {};
}

// Matching is exact, including case, so "waiting" is not found. The caller decides what an unknown
// text means.
template <typename Status, std::size_t N>
std::optional<Status> value_of(const std::array<std::pair<Status, const char*>, N>& table,
                               std::string_view text) {
    for (const auto& [value, name] : table) {
        if (text == name) {
            return value;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string_view name_of(TokenStatus status) { return name_in(kTokenStatuses, status); }
std::string_view name_of(VisitStatus status) { return name_in(kVisitStatuses, status); }
std::optional<TokenStatus> token_status_from(std::string_view text) {
    return value_of(kTokenStatuses, text);
}
std::optional<VisitStatus> visit_status_from(std::string_view text) {
    return value_of(kVisitStatuses, text);
}

}  // namespace velkor::queue
