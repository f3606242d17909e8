/*
 * Defines the statuses and row shapes that queue queries are read into. Each row type lists its
 * columns in fields(), pairing an SQL expression with the member that receives it, so the select
 * list and the struct stay side by side. The EnumText specialisations at the end connect the
 * status enums to the database layer, using the same name tables as the functions declared here.
 * Adding a status therefore means changing the enum and its table together.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "db/record.hpp"

namespace velkor::queue {

enum class TokenStatus { Waiting, Called, Done, Cancelled };
enum class VisitStatus { Waiting, InProgress, Completed, Cancelled };

// Views refer to string literals, so they stay valid for the whole run of the program.
std::string_view name_of(TokenStatus status);
std::string_view name_of(VisitStatus status);
inline std::string to_string(TokenStatus status) { return std::string(name_of(status)); }
inline std::string to_string(VisitStatus status) { return std::string(name_of(status)); }
// Gives nullopt for text that names no status, leaving the fallback to the caller.
std::optional<TokenStatus> token_status_from(std::string_view text);
std::optional<VisitStatus> visit_status_from(std::string_view text);

// One live visit of a department's queue, with its token and patient (the board's row).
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
    // An enum here, unlike the token status above, so unrecognised text would turn into Completed
    // instead of being kept as it was.
    VisitStatus visit_status = VisitStatus::Waiting;
    bool is_priority = false;
    // Empty when the query finds no doctor's name.
    std::optional<std::string> doctor_name;
    std::string created_at;

    // The prefixes t, v, p and u are table aliases that a query using this list must define. The
    // patient columns are wrapped in COALESCE because their members are plain strings with no way
    // to hold NULL; doctor_name is optional and needs no such wrapping.
    static constexpr auto fields() {
        return std::tuple{
            db::field("t.id", "token_id", &QueueRow::token_id),
            db::field("v.id", "visit_id", &QueueRow::visit_id),
            db::field("v.patient_id", "patient_id", &QueueRow::patient_id),
            db::field("v.department_id", "department_id", &QueueRow::department_id),
            db::field("t.token_number", "token_number", &QueueRow::token_number),
            db::field("COALESCE(p.first_name, '')", "first_name", &QueueRow::first_name),
            db::field("COALESCE(p.last_name, '')", "last_name", &QueueRow::last_name),
            db::field("COALESCE(p.mrn, '')", "mrn", &QueueRow::mrn),
            db::field("t.token_status", "token_status", &QueueRow::token_status),
            db::field("v.visit_status", "visit_status", &QueueRow::visit_status),
            db::field("t.is_priority", "is_priority", &QueueRow::is_priority),
            db::field("u.name", "doctor_name", &QueueRow::doctor_name),
            db::field("v.created_at", "created_at", &QueueRow::created_at)};
    }
};

// What the state rules of a token action look at (read, never answered).
struct TokenState {
    std::string token_id;
    std::string visit_id;
    std::string department_id;
    std::string token_date;
    TokenStatus token_status = TokenStatus::Waiting;
    VisitStatus visit_status = VisitStatus::Waiting;

    // Needs only the aliases t and v, as no patient or doctor data takes part in the rules.
    static constexpr auto fields() {
        return std::tuple{db::field("t.id", "", &TokenState::token_id),
                          db::field("v.id", "", &TokenState::visit_id),
                          db::field("v.department_id", "", &TokenState::department_id),
                          db::field("t.token_date", "", &TokenState::token_date),
                          db::field("t.token_status", "", &TokenState::token_status),
                          db::field("v.visit_status", "", &TokenState::visit_status)};
    }
};

}  // namespace velkor::queue

namespace velkor::db {

// Statuses as stored (the tables' CHECKs admit only these); an unknown one reads as finished, so
// that no rule acts on it.
template <>
struct EnumText<queue::TokenStatus> {
    // Done is the fallback rather than Waiting, so a token with unreadable status is not taken for
    // one still in line.
    static queue::TokenStatus parse(std::string_view text) {
        return queue::token_status_from(text).value_or(queue::TokenStatus::Done);
    }
    static std::string_view name(queue::TokenStatus status) { return queue::name_of(status); }
};

template <>
struct EnumText<queue::VisitStatus> {
    // Falls back to Completed, the counterpart of Done for visits.
    static queue::VisitStatus parse(std::string_view text) {
        return queue::visit_status_from(text).value_or(queue::VisitStatus::Completed);
    }
    static std::string_view name(queue::VisitStatus status) { return queue::name_of(status); }
};

}  // namespace velkor::db
