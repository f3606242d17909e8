/*
 * Stores and reads pharmacy sales, schedule register entries and drug returns through one borrowed
 * connection. Stock on hand is a counter changed in place, whereas the units still out with
 * customers are computed from sale lines minus return lines whenever they are needed. No
 * transaction is opened here, so a sale or return made of several calls is atomic only if the
 * caller holds one around them. A return is written in steps: its head with a zero credit, then
 * its lines, then the total.
 */
#include "dispensing/dispense_repository.hpp"

#include <algorithm>
#include <map>

#include "shared/ids.hpp"

namespace velkor::dispensing {

namespace {

// Maps a NULL column to an empty optional; reading it directly as a string would fail.
std::optional<std::string> text_of(const db::Json& value) {
    return value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt;
}

}  // namespace

// The facility is part of the lookup, so a patient of another facility gives the same empty result
// as an unknown id.
std::optional<PatientName> DispenseRepository::patient(const std::string& facility_id,
                                                       const std::string& patient_id) {
    const auto row = m_db.query_one(
        "SELECT first_name, last_name, mrn FROM patients WHERE facility_id = ? AND id = ?",
        {facility_id, patient_id});
    if (!row) {
        return std::nullopt;
    }
    std::string name = row->at("first_name").get<std::string>();
    const std::string last = row->at("last_name").get<std::string>();
    // An empty last name adds no separator, so "Asha" with "" stays "Asha" without a trailing
    // space.
    if (!last.empty()) {
        name += " " + last;
    }
    return PatientName{name, row->at("mrn").get<std::string>()};
}

// The check and the subtraction are one UPDATE, so no other sale can take the units between them.
// With 5 on hand, asking for 6 matches no row, returns false and leaves 5; asking for 5 leaves 0.
// An unknown batch also returns false. The quantity must be positive, as a negative one would pass
// the condition and raise the stock.
bool DispenseRepository::take_stock(const std::string& batch_id, std::int64_t quantity) {
    return m_db.run(
               "UPDATE stock_batches SET quantity_in_stock = quantity_in_stock - ?"
               " WHERE id = ? AND quantity_in_stock >= ?",
               {quantity, batch_id, quantity}) == 1;
}

// Changes the counter alone: it neither records a return nor compares the quantity with what was
// sold. That limit has to come from outstanding() before the call. An unknown batch changes
// nothing and is not reported.
void DispenseRepository::put_back(const std::string& batch_id, std::int64_t quantity) {
    m_db.run("UPDATE stock_batches SET quantity_in_stock = quantity_in_stock + ? WHERE id = ?",
             {quantity, batch_id});
}

// The total is stored as given, not summed from lines. `now` becomes the sort key of dispenses(),
// so its text form must sort in time order.
void DispenseRepository::insert_dispense(const std::string& id, const std::string& facility_id,
                                         const SaleRequest& sale, std::int64_t total_paise,
                                         const std::string& user_id, const std::string& now) {
    m_db.run(
        "INSERT INTO dispenses (id, facility_id, patient_id, walkin_name, doctor_name,"
        " total_paise, dispensed_by, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        {id, facility_id, db::text_or_null(sale.patient_id), db::text_or_null(sale.walkin_name),
         db::text_or_null(sale.doctor_name), total_paise, user_id, now});
}

// The line gets a fresh id here; `item.id`, `returned` and `returnable` are ignored, the last two
// being worked out on reading. Drug name, class, batch number and price are copied into the row,
// so a listed sale shows what was stored with it.
void DispenseRepository::insert_item(const std::string& dispense_id, int line_no,
                                     const DispensedItem& item) {
    m_db.run(
        "INSERT INTO dispense_items (id, dispense_id, line_no, inventory_id, drug_catalog_id,"
        " drug_name, schedule_class, batch_number, quantity, unit_price_paise)"
        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {ids::new_id(), dispense_id, static_cast<std::int64_t>(line_no), item.inventory_id,
         item.drug_catalog_id, item.drug_name, item.schedule_class, item.batch_number,
         item.quantity, item.unit_price_paise});
}

// Unlike insert_item, this uses the id the caller put in the entry. The catalogue id and user id
// are separate arguments because RegisterEntry has no fields for them.
void DispenseRepository::insert_register_entry(const std::string& facility_id,
                                               const RegisterEntry& entry,
                                               const std::string& drug_catalog_id,
                                               const std::string& user_id) {
    m_db.run(
        "INSERT INTO schedule_register (id, facility_id, dispense_id, dispensed_at,"
        " drug_catalog_id, drug_name, schedule_class, batch_number, patient_id, patient_name,"
        " doctor_name, quantity, dispensed_by) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {entry.id, facility_id, entry.dispense_id, entry.dispensed_at, drug_catalog_id,
         entry.drug_name, entry.schedule_class, entry.batch_number,
         db::text_or_null(entry.patient_id), entry.patient_name,
         db::text_or_null(entry.doctor_name), entry.quantity, user_id});
}

std::vector<Dispense> DispenseRepository::dispenses(const std::string& facility_id,
                                                    const std::optional<std::string>& patient_id,
                                                    int limit) {
    // The left joins keep walk-in sales, which have no patient row, and sales whose staff user is
    // not found; those show the stored user id in place of a name.
    std::string sql =
        "SELECT d.id, d.patient_id, d.walkin_name, d.doctor_name, d.total_paise, d.created_at,"
        " p.first_name, p.last_name, p.mrn, COALESCE(u.name, d.dispensed_by) AS dispensed_by"
        " FROM dispenses d LEFT JOIN patients p ON p.id = d.patient_id"
        " LEFT JOIN staff_users u ON u.id = d.dispensed_by WHERE d.facility_id = ?";
    // Values are bound by position, so they must be added in the order of the placeholders:
    // facility, optional patient, limit.
    db::Params params{facility_id};
    if (patient_id) {
        sql += " AND d.patient_id = ?";
        params.emplace_back(*patient_id);
    }
    // The id breaks ties between sales with the same time, so the limit cuts the list at a
    // repeatable place.
    sql += " ORDER BY d.created_at DESC, d.id LIMIT ?";
    params.emplace_back(static_cast<std::int64_t>(limit));

    std::vector<Dispense> out;
    std::map<std::string, std::size_t> index;
    for (const auto& row : m_db.query(sql, params)) {
        Dispense dispense;
        dispense.id = row.at("id").get<std::string>();
        dispense.patient_id = text_of(row.at("patient_id"));
        // The joined name columns are NULL for a walk-in sale, so they are read only when a
        // patient id is present.
        if (dispense.patient_id) {
            dispense.patient_name = row.at("first_name").get<std::string>() + " " +
                                    row.at("last_name").get<std::string>();
            dispense.mrn = text_of(row.at("mrn"));
        } else {
            dispense.patient_name = text_of(row.at("walkin_name")).value_or("");
        }
        dispense.doctor_name = text_of(row.at("doctor_name"));
        dispense.total_paise = row.at("total_paise").get<std::int64_t>();
        dispense.dispensed_by = row.at("dispensed_by").get<std::string>();
        dispense.created_at = row.at("created_at").get<std::string>();
        index[dispense.id] = out.size();
        out.push_back(std::move(dispense));
    }
    std::map<std::string, std::int64_t> open_in_batch;
    for (auto& dispense : out) {
        for (auto item : db::select<DispensedItem>(
                 m_db,
                 "SELECT " + db::columns<DispensedItem>() +
                     " FROM dispense_items i WHERE i.dispense_id = ? ORDER BY i.line_no",
                 {dispense.id})) {
            // What the line may still give back, within what its batch may still take back
            // (counted once per batch: a page of sales shares few batches).
            auto batch = open_in_batch.find(item.inventory_id);
            if (batch == open_in_batch.end()) {
                batch =
                    open_in_batch.emplace(item.inventory_id, outstanding(item.inventory_id)).first;
            }
            // A line with 10 sold and 3 returned has 7 open, but if the batch has 5 outstanding
            // the result is 5. The batch can be lower because returns without a sale line count
            // against it alone. The batch figure is not used up from line to line: with 5
            // outstanding, two lines with 4 open each both show 4.
            item.returnable =
                std::max<std::int64_t>(0, std::min(item.quantity - item.returned, batch->second));
            dispense.items.push_back(std::move(item));
        }
    }
    return out;
}

// Entries with the same time are ordered by rowid, so the one inserted later comes first.
std::vector<RegisterEntry> DispenseRepository::register_entries(const std::string& facility_id,
                                                                int limit) {
    return db::select<RegisterEntry>(
        m_db,
        "SELECT " + db::columns<RegisterEntry>() +
            " FROM schedule_register"
            " WHERE facility_id = ? ORDER BY dispensed_at DESC, rowid DESC LIMIT ?",
        {facility_id, static_cast<std::int64_t>(limit)});
}

// Sales of 10 and 5 with 4 returned give 11. A SUM over no rows is NULL, hence the COALESCE to 0
// for a batch without sales or returns. The outer SELECT has no table, so it yields exactly one
// row and the result can be dereferenced unchecked.
std::int64_t DispenseRepository::outstanding(const std::string& batch_id) {
    return m_db
        .query_one(
            "SELECT (SELECT COALESCE(SUM(quantity), 0) FROM dispense_items WHERE inventory_id = ?)"
            " - (SELECT COALESCE(SUM(quantity), 0) FROM drug_return_items WHERE inventory_id = ?)"
            " AS n",
            {batch_id, batch_id})
        ->at("n")
        .get<std::int64_t>();
}

// Walk-in sales never match, as their patient id is NULL. The open count comes from returns linked
// to the line and, unlike `returnable` in dispenses(), is not capped by what the batch has
// outstanding.
std::vector<OpenSaleLine> DispenseRepository::open_sale_lines(const std::string& facility_id,
                                                              const std::string& patient_id,
                                                              const std::string& batch_id) {
    std::vector<OpenSaleLine> out;
    for (const auto& row : m_db.query(
             "SELECT i.id, i.quantity - (SELECT COALESCE(SUM(r.quantity), 0)"
             " FROM drug_return_items r WHERE r.dispense_item_id = i.id) AS open"
             " FROM dispense_items i JOIN dispenses d ON d.id = i.dispense_id"
             " WHERE d.facility_id = ? AND d.patient_id = ? AND i.inventory_id = ?"
             " ORDER BY d.created_at DESC, d.id, i.line_no",  // the order the log lists sales in
             {facility_id, patient_id, batch_id})) {
        const auto open = row.at("open").get<std::int64_t>();
        // A line sold as 6 with 2 returned is listed with 4; one returned in full has 0 and is
        // left out.
        if (open > 0) {
            out.push_back(OpenSaleLine{row.at("id").get<std::string>(), open});
        }
    }
    return out;
}

// The credit starts at 0 and stays so until set_return_total() is called after the lines are
// known.
void DispenseRepository::insert_return(const std::string& id, const std::string& facility_id,
                                       const ReturnRequest& request, const std::string& user_id,
                                       const std::string& now) {
    m_db.run(
        "INSERT INTO drug_returns (id, facility_id, patient_id, reason, total_credit_paise,"
        " returned_by, created_at) VALUES (?, ?, ?, ?, 0, ?, ?)",
        {id, facility_id, db::text_or_null(request.patient_id), request.reason, user_id, now});
}

// The two references serve different sums: the batch id lowers outstanding(), and the sale line id
// lowers the open units of that line. Without a sale line the return counts against the batch
// only. The stock counter is not touched here; put_back() does that.
void DispenseRepository::insert_return_item(const std::string& return_id,
                                            const std::string& batch_id,
                                            const std::optional<std::string>& sale_line_id,
                                            const std::string& drug_name, std::int64_t quantity,
                                            std::int64_t unit_price_paise) {
    m_db.run(
        "INSERT INTO drug_return_items (id, return_id, inventory_id, dispense_item_id, drug_name,"
        " quantity, unit_price_paise) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {ids::new_id(), return_id, batch_id, db::text_or_null(sale_line_id), drug_name, quantity,
         unit_price_paise});
}

// Replaces the stored credit rather than adding to it, so the caller passes the sum over all lines
// of the return.
void DispenseRepository::set_return_total(const std::string& return_id, std::int64_t total_paise) {
    m_db.run("UPDATE drug_returns SET total_credit_paise = ? WHERE id = ?",
             {total_paise, return_id});
}

}  // namespace velkor::dispensing
