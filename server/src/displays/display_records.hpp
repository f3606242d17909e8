#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "db/record.hpp"

namespace velkor::displays {

// A department shown on a display, with the room its patients are sent to ("3", "12B").
struct DisplayDepartment {
    std::string department_id;
    std::string name;
    std::string room;

    static constexpr auto fields() {
        return std::tuple{
            db::field("d.department_id", "department_id", &DisplayDepartment::department_id),
            db::field("p.name", "name", &DisplayDepartment::name),
            db::field("d.room", "room", &DisplayDepartment::room)};
    }
};

// A waiting-hall display as the administration area lists it. The pairing code and the
// display's token are never part of it: the code is answered once, when it is made.
struct Display {
    std::string id;
    std::string facility_id;
    std::string name;
    std::vector<DisplayDepartment> departments;
    std::optional<std::string> pairing_expires_at;  // a code waits to be used until then
    std::optional<std::string> paired_at;
    std::optional<std::string> revoked_at;
    std::string created_at;

    static constexpr auto fields() {
        return std::tuple{
            db::field("id", "id", &Display::id),
            db::field("facility_id", "facility_id", &Display::facility_id),
            db::field("name", "name", &Display::name),
            db::field("pairing_expires_at", "pairing_expires_at", &Display::pairing_expires_at),
            db::field("paired_at", "paired_at", &Display::paired_at),
            db::field("revoked_at", "revoked_at", &Display::revoked_at),
            db::field("created_at", "created_at", &Display::created_at)};
    }
    // Its departments are answered with it.
    static void derived_json(nlohmann::json& out, const Display& display) {
        out["departments"] = display.departments;
    }
};

// A call-out language: a BCP 47 tag and its sentence, with {token} and {room} in it.
struct CallLanguage {
    std::string lang;
    std::string template_text;

    static constexpr auto fields() {
        return std::tuple{db::field("lang", "lang", &CallLanguage::lang),
                          db::field("template", "template", &CallLanguage::template_text)};
    }
};

// The paired display behind a request.
struct DisplayPrincipal {
    std::string display_id;
    std::string facility_id;
    std::vector<std::string> department_ids;
};

// One row of a display's queue: the token and at most the first name and an initial. Called
// rows carry their latest call, numbered, so that a new call (or a repeated one) is told apart.
struct DisplayQueueRow {
    std::int64_t token_number = 0;
    std::string token_status;
    std::string display_name;
    bool is_priority = false;
    std::optional<std::int64_t> call_id;
    std::optional<std::string> called_at;
};

// A queue row carries its name cut short and its latest call only when called: written by hand.
void to_json(nlohmann::json& out, const DisplayQueueRow& row);

// "Asha K." from a first and last name: the most of a name a hall screen may show.
std::string short_name(const std::string& first_name, const std::string& last_name);

}  // namespace velkor::displays
