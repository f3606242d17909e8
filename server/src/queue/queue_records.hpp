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

// One live visit of a department's queue, with its token and patient.
struct QueueRow {
    std::string token_id;
    std::string visit_id;
    std::string patient_id;
    std::string department_id;
    std::int64_t token_number = 0;
    std::string first_name;
    std::string last_name;
    std::string mrn;
    std::string token_status;  // as stored: the client shows it as text
    VisitStatus visit_status = VisitStatus::Waiting;
    bool is_priority = false;
    std::optional<std::string> doctor_name;
    std::string created_at;
};

// What the state rules of a token action look at.
// A department's queue for the facility's today, and how many visits of earlier days were left
// unfinished (shown apart, never mixed in).
struct DayQueue {
    std::vector<QueueRow> rows;
    std::int64_t earlier_unfinished = 0;
};

struct TokenState {
    std::string token_id;
    std::string visit_id;
    std::string department_id;
    std::string token_date;
    TokenStatus token_status = TokenStatus::Waiting;
    VisitStatus visit_status = VisitStatus::Waiting;
};

}  // namespace velkor::queue
