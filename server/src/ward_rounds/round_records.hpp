/*
 * Row types for ward round records, read by the repository and returned by the service. Each
 * type's fields() ties an SQL expression to an output name and a member, and the repository builds
 * its SELECT lists from them through db::columns. The expressions carry table aliases, so they
 * only work in a query that uses the same ones: n for either kind of note, v for vitals, o for
 * orders and s for the joined staff row. Inserts are written by hand in the repository, so a new
 * column has to be added in both places.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "db/record.hpp"

namespace velkor::ward_rounds {

// Staff accounts carry one name: the first word is the first name, the rest the last (of the
// author or orderer, joined as `s`).
inline constexpr const char* kAuthorFirst =
    "CASE WHEN instr(s.name, ' ') > 0 THEN substr(s.name, 1, instr(s.name, ' ') - 1)"
    " ELSE s.name END";
// Cuts at the first space only: "Mary Ann Lee" has it at position 5, giving "Mary" from characters
// 1 to 4 and "Ann Lee" from 6 on. A name without a space goes whole into the first name and leaves
// this one as empty text, not null.
inline constexpr const char* kAuthorLast =
    "CASE WHEN instr(s.name, ' ') > 0 THEN substr(s.name, instr(s.name, ' ') + 1) ELSE '' END";

// The author names are filled only on reading, from the staff join; on insert they stay empty and
// the author's id is passed separately.
struct RoundNote {
    std::string id;
    std::string note_type;
    std::string subjective;
    std::string objective;
    std::string assessment;
    std::string plan;
    // Whole paise, so sums stay exact; 0 means that the note posted no charge.
    std::int64_t consultant_fee_paise = 0;
    std::string author_first_name;
    std::string author_last_name;
    std::string created_at;

    static constexpr auto fields() {
        return std::tuple{
            db::field("n.id", "id", &RoundNote::id),
            db::field("n.note_type", "note_type", &RoundNote::note_type),
            db::field("n.subjective", "subjective", &RoundNote::subjective),
            db::field("n.objective", "objective", &RoundNote::objective),
            db::field("n.assessment", "assessment", &RoundNote::assessment),
            db::field("n.plan", "plan", &RoundNote::plan),
            db::money("n.consultant_fee_paise", "consultant_fee", &RoundNote::consultant_fee_paise),
            db::field(kAuthorFirst, "author_first_name", &RoundNote::author_first_name),
            db::field(kAuthorLast, "author_last_name", &RoundNote::author_last_name),
            db::field("n.created_at", "created_at", &RoundNote::created_at)};
    }
};

// Uses the alias n like RoundNote, though over another table, so the two column lists cannot share
// one query.
struct NurseNote {
    std::string id;
    std::string shift;
    std::string note;
    std::string author_first_name;
    std::string author_last_name;
    std::string created_at;

    static constexpr auto fields() {
        return std::tuple{
            db::field("n.id", "id", &NurseNote::id),
            db::field("n.shift", "shift", &NurseNote::shift),
            db::field("n.note", "note", &NurseNote::note),
            db::field(kAuthorFirst, "author_first_name", &NurseNote::author_first_name),
            db::field(kAuthorLast, "author_last_name", &NurseNote::author_last_name),
            db::field("n.created_at", "created_at", &NurseNote::created_at)};
    }
};

// Measurements as typed at the bedside.
struct Vitals {
    std::string id;
    // Text rather than a number, so an entry such as "98.6 F" survives unchanged; a measurement
    // left out is empty text, not null.
    std::string temperature;
    std::string pulse;
    std::string spo2;
    std::string systolic_bp;
    std::string diastolic_bp;
    std::string respiratory_rate;
    std::string blood_glucose;
    std::string gcs_score;
    std::string notes;
    std::string author_first_name;
    std::string author_last_name;
    std::string recorded_at;

    static constexpr auto fields() {
        return std::tuple{
            db::field("v.id", "id", &Vitals::id),
            db::field("v.temperature", "temperature", &Vitals::temperature),
            db::field("v.pulse", "pulse", &Vitals::pulse),
            db::field("v.spo2", "spo2", &Vitals::spo2),
            db::field("v.systolic_bp", "systolic_bp", &Vitals::systolic_bp),
            db::field("v.diastolic_bp", "diastolic_bp", &Vitals::diastolic_bp),
            db::field("v.respiratory_rate", "respiratory_rate", &Vitals::respiratory_rate),
            db::field("v.blood_glucose", "blood_glucose", &Vitals::blood_glucose),
            db::field("v.gcs_score", "gcs_score", &Vitals::gcs_score),
            db::field("v.notes", "notes", &Vitals::notes),
            db::field(kAuthorFirst, "author_first_name", &Vitals::author_first_name),
            db::field(kAuthorLast, "author_last_name", &Vitals::author_last_name),
            db::field("v.recorded_at", "recorded_at", &Vitals::recorded_at)};
    }
};

// An order starts as PENDING and moves once to COMPLETED, either by ward staff or, for LAB orders,
// through the laboratory's sign-off.
struct BedsideOrder {
    std::string id;
    std::string order_type;
    std::string priority;
    // Its meaning follows order_type: a lab test for LAB, a drug for MEDICATION, and empty for the
    // other types.
    std::optional<std::string> item_id;
    std::optional<std::string> item_name;
    std::string description;
    std::optional<std::string> scheduled_at;
    std::string status;
    // Set only for LAB orders; it is the link by which a signed-off lab order finds its bedside
    // order.
    std::optional<std::string> lab_order_id;
    // The orderer's name: the author expressions are reused, which works because the order query
    // joins s on ordered_by.
    std::string order_first;
    std::string order_last;
    std::string created_at;
    std::optional<std::string> completed_at;

    static constexpr auto fields() {
        return std::tuple{db::field("o.id", "id", &BedsideOrder::id),
                          db::field("o.order_type", "order_type", &BedsideOrder::order_type),
                          db::field("o.priority", "priority", &BedsideOrder::priority),
                          db::field("o.item_id", "item_id", &BedsideOrder::item_id),
                          db::field("o.item_name", "item_name", &BedsideOrder::item_name),
                          db::field("o.description", "description", &BedsideOrder::description),
                          db::field("o.scheduled_at", "scheduled_at", &BedsideOrder::scheduled_at),
                          db::field("o.status", "status", &BedsideOrder::status),
                          db::field("o.lab_order_id", "lab_order_id", &BedsideOrder::lab_order_id),
                          db::field(kAuthorFirst, "order_first", &BedsideOrder::order_first),
                          db::field(kAuthorLast, "order_last", &BedsideOrder::order_last),
                          db::field("o.created_at", "created_at", &BedsideOrder::created_at),
                          db::field("o.completed_at", "completed_at", &BedsideOrder::completed_at)};
    }
};

}  // namespace velkor::ward_rounds
