#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velkor::queue {

enum class TokenStatus { Waiting, Called, Done, Cancelled };
enum class VisitStatus { Waiting, InProgress, Completed, Cancelled };

std::string to_string(TokenStatus status);
std::string to_string(VisitStatus status);
std::optional<TokenStatus> token_status_from(const std::string& text);
std::optional<VisitStatus> visit_status_from(const std::string& text);

// What the state rules of a token action look at.
struct TokenState {
    std::string token_id;
    std::string visit_id;
    std::string department_id;
    std::string token_date;
    TokenStatus token_status = TokenStatus::Waiting;
    VisitStatus visit_status = VisitStatus::Waiting;
};

}  // namespace velkor::queue
