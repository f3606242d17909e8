/*
 * Writes wards and beds as JSON objects for the answers. Optional text goes out as null, so the
 * keys are the same for every record.
 */
#include "wards/ward.hpp"

#include "admin/admin_input.hpp"

namespace velkor::wards {

namespace {

// Both branches build a json value because the conditional needs one common type.
nlohmann::json text_or_null(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

}  // namespace

void to_json(nlohmann::json& out, const Ward& ward) {
    out = {{"id", ward.id},
           {"facility_id", ward.facility_id},
           {"name", ward.name},
           {"ward_type", ward.ward_type},
           {"floor", text_or_null(ward.floor)},
           {"building", text_or_null(ward.building)},
           {"is_active", ward.is_active},
           {"total_beds", ward.total_beds}};
}

// The key is daily_rent, without the paise suffix, because the amount is converted on the way out.
void to_json(nlohmann::json& out, const Bed& bed) {
    out = {{"id", bed.id},
           {"facility_id", bed.facility_id},
           {"ward_id", bed.ward_id},
           {"bed_number", bed.bed_number},
           {"bed_type", bed.bed_type},
           {"daily_rent", admin::rupees(bed.daily_rent_paise)},
           {"status", bed.status},
           {"is_active", bed.is_active}};
}

}  // namespace velkor::wards
