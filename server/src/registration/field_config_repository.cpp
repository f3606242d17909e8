/*
 * Maps FieldSetting values to and from registration_field_config rows, one facility at a time, and
 * to the JSON of answers. It opens no transaction, so a caller that swaps a list with remove_all
 * followed by insert must wrap both in its own.
 */
#include "registration/field_config_repository.hpp"

namespace velkor::registration {

// The JSON library finds this through argument-dependent lookup, so it must stay in FieldSetting's
// namespace.
void to_json(nlohmann::json& out, const FieldSetting& setting) {
    out = {{"field_key", setting.field_key},
           {"section", setting.section},
           {"is_visible", setting.is_visible},
           {"is_required", setting.is_required},
           {"display_order", setting.display_order}};
}

std::vector<FieldSetting> FieldConfigRepository::load(const std::string& facility_id) {
    std::vector<FieldSetting> settings;
    for (const auto& row :
         m_db.query("SELECT field_key, section, is_visible, is_required, display_order"
                    " FROM registration_field_config WHERE facility_id = ?"
                    " ORDER BY section, display_order, field_key",
                    {facility_id})) {
        // A stored flag other than 1 reads as false, and at() throws if a column is dropped from
        // the SELECT above.
        settings.push_back({.field_key = row.at("field_key"),
                            .section = row.at("section"),
                            .is_visible = row.at("is_visible").get<int>() == 1,
                            .is_required = row.at("is_required").get<int>() == 1,
                            .display_order = row.at("display_order")});
    }
    return settings;
}

void FieldConfigRepository::remove_all(const std::string& facility_id) {
    m_db.run("DELETE FROM registration_field_config WHERE facility_id = ?", {facility_id});
}

// Plain insert without checks: the section, the range of display_order and repeated keys are the
// caller's concern.
void FieldConfigRepository::insert(const std::string& facility_id, const FieldSetting& setting) {
    m_db.run(
        "INSERT INTO registration_field_config"
        " (facility_id, field_key, section, is_visible, is_required, display_order)"
        " VALUES (?, ?, ?, ?, ?, ?)",
        {facility_id, setting.field_key, setting.section,
         static_cast<std::int64_t>(setting.is_visible),
         static_cast<std::int64_t>(setting.is_required), setting.display_order});
}

}  // namespace velkor::registration
