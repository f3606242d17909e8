#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "db/database.hpp"
#include "db/json_text.hpp"
#include "db/money.hpp"
#include "db/row_view.hpp"

// A record declares its fields once, in a static `fields()` that lists, for each member, the
// column it is selected from and the name it is answered under:
//
//     struct Ward {
//         std::string id;
//         std::optional<std::string> floor;
//         bool is_active = true;
//         std::int64_t rent_paise = 0;
//         static constexpr auto fields() {
//             return std::tuple{db::field("w.id", "id", &Ward::id),
//                               db::field("w.floor", "floor", &Ward::floor),
//                               db::field("w.is_active", "is_active", &Ward::is_active),
//                               db::money("w.rent_paise", "rent", &Ward::rent_paise)};
//         }
//     };
//
// From that one list follow the SELECT list (`db::columns<Ward>()`), reading a row
// (`db::from_row<Ward>`, `db::select<Ward>`), the JSON answer (nlohmann-json serialises any record)
// and the answer's text written straight from the rows for hot lists (`db::select_json<Ward>`),
// byte for byte the same as the record sent through nlohmann-json.
//
// Member kinds: text, integers, reals and booleans (from 0/1 columns), each optional when the
// column may be NULL (answered null); money in paise answered in rupees (`db::money`); enums
// stored as text, through a specialisation of `db::EnumText` (see shared/role.hpp). A field
// whose wire name is empty is read but not answered. An answer that also carries members computed
// from the fields (a nested object, a second name of a field kept for older screens) declares
// them in a static `derived_json(nlohmann::json&, const R&)`; such a record is sent through
// nlohmann-json only, never written straight from the rows.

namespace velkor::db {

// How an enum is stored and answered: `static E parse(std::string_view)` (a stored text is one
// the table's CHECK admits) and `static std::string_view name(E)`.
template <typename E>
struct EnumText;

enum class Wire : std::uint8_t { Plain, Rupees, RupeesText };

template <typename R, typename M, Wire W = Wire::Plain>
struct Field {
    std::string_view column;  // as selected: `w.id`, `d.name`, `(SELECT COUNT(*) ...)`
    std::string_view wire;    // the answer's member name; empty: not answered
    M R::*member;
    static constexpr Wire kWire = W;
};

template <typename R, typename M>
constexpr Field<R, M> field(std::string_view column, std::string_view wire, M R::*member) {
    return {column, wire, member};
}

// Paise in the column and the member, rupees in the answer.
template <typename R, typename M>
requires std::is_same_v<M, std::int64_t> || std::is_same_v<M, std::optional<std::int64_t>>
constexpr Field<R, M, Wire::Rupees> money(std::string_view column, std::string_view wire,
                                          M R::*member) {
    return {column, wire, member};
}

// Paise in the column and the member, the billing answers' rupee text ("1200.50") in the answer.
template <typename R>
constexpr Field<R, std::int64_t, Wire::RupeesText> money_text(std::string_view column,
                                                              std::string_view wire,
                                                              std::int64_t R::*member) {
    return {column, wire, member};
}

template <typename R>
concept Record = requires {
    R::fields();
};

template <typename R>
concept HasDerivedJson = requires(nlohmann::json& out, const R& record) {
    R::derived_json(out, record);
};

namespace detail {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
T read_value(const RowView& row, int column) {
    if constexpr (std::is_same_v<T, std::string>) {
        return std::string(row.text(column));
    } else if constexpr (std::is_same_v<T, bool>) {
        return row.integer(column) != 0;
    } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, int>) {
        return static_cast<T>(row.integer(column));
    } else if constexpr (std::is_same_v<T, double>) {
        return row.real(column);
    } else {
        static_assert(std::is_enum_v<T>, "a record member is text, a number, a flag or an enum");
        return EnumText<T>::parse(row.text(column));
    }
}

template <typename M>
M read_member(const RowView& row, int column) {
    if constexpr (IsOptional<M>::value) {
        if (row.is_null(column)) {
            return std::nullopt;
        }
        return read_value<typename M::value_type>(row, column);
    } else {
        return read_value<M>(row, column);
    }
}

template <Wire W, typename T>
nlohmann::json json_value(const T& value) {
    if constexpr (W == Wire::Rupees) {
        return rupees(value);
    } else if constexpr (W == Wire::RupeesText) {
        return rupees_text(value);
    } else if constexpr (std::is_enum_v<T>) {
        return std::string(EnumText<T>::name(value));
    } else {
        return value;
    }
}

template <Wire W, typename M>
nlohmann::json json_member(const M& value) {
    if constexpr (IsOptional<M>::value) {
        return value ? json_value<W>(*value) : nlohmann::json(nullptr);
    } else {
        return json_value<W>(value);
    }
}

// The text of a value as `nlohmann::json::dump` writes it.
template <Wire W, typename T>
void write_value(JsonText& out, const T& value) {
    if constexpr (W == Wire::Rupees) {
        out.rupees(value);
    } else if constexpr (W == Wire::RupeesText) {
        out.string(rupees_text(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        out.string(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        out.boolean(value);
    } else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, int>) {
        out.integer(value);
    } else if constexpr (std::is_same_v<T, double>) {
        out.real(value);
    } else {
        out.string(EnumText<T>::name(value));
    }
}

// A column written as the member it would be read into, without reading it into one.
template <Wire W, typename M>
void write_column(JsonText& out, const RowView& row, int column) {
    if constexpr (IsOptional<M>::value) {
        if (row.is_null(column)) {
            out.null();
            return;
        }
        write_column<W, typename M::value_type>(out, row, column);
    } else if constexpr (std::is_same_v<M, std::string> && W == Wire::Plain) {
        out.string(row.text(column));
    } else {
        write_value<W>(out, read_value<M>(row, column));
    }
}

template <typename R>
constexpr std::size_t field_count() {
    return std::tuple_size_v<decltype(R::fields())>;
}

// The indices of the answered fields, in the order of their wire names (nlohmann-json's objects
// are sorted by key, and the written text must match them byte for byte).
template <typename R>
constexpr auto wire_order() {
    constexpr auto fields = R::fields();
    constexpr std::size_t n = field_count<R>();
    std::array<std::string_view, n> names{};
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((names[I] = std::get<I>(fields).wire), ...);
    }
    (std::make_index_sequence<n>{});
    std::array<std::size_t, n> order{};
    for (std::size_t i = 0; i < n; ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });
    return order;
}

template <typename R, typename M, Wire W>
void put_json(nlohmann::json& out, const R& record, const Field<R, M, W>& field) {
    if (!field.wire.empty()) {
        out[std::string(field.wire)] = json_member<W>(record.*field.member);
    }
}

template <typename R, typename M, Wire W>
void write_field(JsonText& out, const RowView& row, const Field<R, M, W>& field, int column,
                 bool& first) {
    if (field.wire.empty()) {
        return;
    }
    out.key(field.wire, first);
    first = false;
    write_column<W, M>(out, row, column);
}

}  // namespace detail

// The SELECT list of a record, its columns in the order of its fields: `w.id, w.floor, ...`.
template <Record R>
const std::string& columns() {
    static const std::string text = [] {
        std::string out;
        std::apply(
            [&](const auto&... field) {
                ((out.append(out.empty() ? "" : ", ").append(field.column)), ...);
            },
            R::fields());
        return out;
    }();
    return text;
}

// A row of `SELECT columns<R>() ...` as the record.
template <Record R>
R from_row(const RowView& row) {
    R record{};
    int column = 0;
    std::apply(
        [&](const auto&... field) {
            ((record.*field.member =
                  detail::read_member<std::remove_cvref_t<decltype(record.*field.member)>>(
                      row, column++)),
             ...);
        },
        R::fields());
    return record;
}

// The record as its answer's JSON object.
template <Record R>
nlohmann::json to_json_object(const R& record) {
    nlohmann::json out = nlohmann::json::object();
    std::apply([&](const auto&... field) { (detail::put_json(out, record, field), ...); },
               R::fields());
    if constexpr (HasDerivedJson<R>) {
        R::derived_json(out, record);
    }
    return out;
}

// Writes the answered fields of a row of `SELECT columns<R>() ...` as the record's JSON object.
template <Record R>
requires(!HasDerivedJson<R>) void write_row(JsonText& out, const RowView& row) {
    static constexpr auto kFields = R::fields();
    static constexpr auto kOrder = detail::wire_order<R>();
    out.raw("{");
    bool first = true;
    [&]<std::size_t... K>(std::index_sequence<K...>) {
        (detail::write_field(out, row, std::get<kOrder[K]>(kFields), static_cast<int>(kOrder[K]),
                             first),
         ...);
    }
    (std::make_index_sequence<detail::field_count<R>()>{});
    out.raw("}");
}

// The rows of a statement that selects `columns<R>()` (and maybe more after them).
template <Record R>
std::vector<R> select(Connection& connection, const std::string& sql, const Params& params = {}) {
    std::vector<R> out;
    connection.each_row(sql, params, [&](const RowView& row) {
        out.push_back(from_row<R>(row));
        return true;
    });
    return out;
}

template <Record R>
std::optional<R> select_one(Connection& connection, const std::string& sql,
                            const Params& params = {}) {
    std::optional<R> out;
    connection.each_row(sql, params, [&](const RowView& row) {
        out = from_row<R>(row);
        return false;
    });
    return out;
}

// The rows as the JSON array of their records, written straight from the rows: the fast path of
// hot lists, the same bytes as sending `select<R>(...)` through nlohmann-json.
template <Record R>
requires(!HasDerivedJson<R>) std::string
    select_json(Connection& connection, const std::string& sql, const Params& params = {}) {
    std::string text = "[";
    JsonText out(text);
    connection.each_row(sql, params, [&](const RowView& row) {
        if (text.size() > 1) {
            text.push_back(',');
        }
        write_row<R>(out, row);
        return true;
    });
    text.push_back(']');
    return text;
}

}  // namespace velkor::db

// Every record is sent as its declared fields.
template <velkor::db::Record R>
struct nlohmann::adl_serializer<R, void> {
    static void to_json(nlohmann::json& out, const R& record) {
        out = velkor::db::to_json_object(record);
    }
};
