/*
 * Reads and writes the rows of ipd_charge_catalog. The reads share one SELECT whose columns come
 * from ChargeItem::fields(), while the two writes spell out their columns and must be extended by
 * hand when a field is added. The facility is part of each statement.
 */
#include "charges/charge_repository.hpp"

namespace velkor::charges {

namespace {

// Built on the first call and kept; callers append their own WHERE to a copy.
const std::string& items() {
    static const std::string sql =
        "SELECT " + db::columns<ChargeItem>() + " FROM ipd_charge_catalog";
    return sql;
}

}  // namespace

std::vector<ChargeItem> ChargeRepository::list(const std::string& facility_id,
                                               std::optional<bool> is_active) {
    // The SQL text and the parameters grow together, so their order must match. Without is_active
    // both active and inactive items are listed.
    std::string sql = items() + " WHERE facility_id = ?";
    db::Params params{facility_id};
    if (is_active) {
        sql += " AND is_active = ?";
        params.emplace_back(static_cast<std::int64_t>(*is_active));
    }
    return db::select<ChargeItem>(m_db, sql + " ORDER BY item_code", params);
}

std::optional<ChargeItem> ChargeRepository::find(const std::string& facility_id,
                                                 const std::string& id) {
    return db::select_one<ChargeItem>(m_db, items() + " WHERE facility_id = ? AND id = ?",
                                      {facility_id, id});
}

// The exception lets an item keep its own code when it is updated. NOCASE makes "ecg01" clash with
// a stored "ECG01".
bool ChargeRepository::code_taken(const std::string& facility_id, const std::string& code,
                                  const std::string& except_id) {
    return m_db
        .query_one(
            "SELECT 1 AS found FROM ipd_charge_catalog WHERE facility_id = ?"
            " AND item_code = ? COLLATE NOCASE AND id <> ?",
            {facility_id, code, except_id})
        .has_value();
}

// A new row gets the same time as created_at and updated_at.
void ChargeRepository::insert(const ChargeItem& item, const std::string& now) {
    m_db.run(
        "INSERT INTO ipd_charge_catalog (id, facility_id, item_code, item_name, charge_type,"
        " default_price_paise, is_active, created_at, updated_at)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {item.id, item.facility_id, item.item_code, item.item_name, item.charge_type,
         item.default_price_paise, static_cast<std::int64_t>(item.is_active), now, now});
}

// Facility and id only select the row and are never changed. An id that matches nothing updates no
// row and is not reported, so ChargeService::save looks the item up first.
void ChargeRepository::update(const ChargeItem& item, const std::string& now) {
    m_db.run(
        "UPDATE ipd_charge_catalog SET item_code = ?, item_name = ?, charge_type = ?,"
        " default_price_paise = ?, is_active = ?, updated_at = ? WHERE facility_id = ? AND id = ?",
        {item.item_code, item.item_name, item.charge_type, item.default_price_paise,
         static_cast<std::int64_t>(item.is_active), now, item.facility_id, item.id});
}

}  // namespace velkor::charges
