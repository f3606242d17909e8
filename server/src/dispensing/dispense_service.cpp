/*
 * Turns sale and return requests into stock movements, stored records, register entries and audit
 * entries. Both writes have one shape: open a transaction, read each batch afresh, check and
 * write, add the audit entry and commit last, so an exception at any earlier step leaves nothing
 * behind. Amounts stay in whole paise. A return mirrors a sale: it is limited by what its batch,
 * and its patient if one is named, still has out. The other methods only read, for the user's own
 * facility.
 */
#include "dispensing/dispense_service.hpp"

#include <algorithm>
#include <utility>

#include "audit/audit_log.hpp"
#include "dispensing/dispense_repository.hpp"
#include "drug_safety/safety_service.hpp"
#include "pharmacy/drug_repository.hpp"
#include "pharmacy/pharmacy_input.hpp"
#include "prescriptions/prescription_service.hpp"
#include "shared/clock.hpp"
#include "shared/facility_day.hpp"
#include "shared/http_error.hpp"
#include "shared/ids.hpp"

namespace velkor::dispensing {

namespace {

std::string units(std::int64_t n) { return std::to_string(n) + (n == 1 ? " unit" : " units"); }

}  // namespace

SaleResult DispenseService::sell(const AuthUser& user, const SaleRequest& sale) {
    auto& connection = m_database.connection();
    DispenseRepository records(connection);
    pharmacy::DrugRepository stock(connection);
    const std::string now = clock::now_iso();

    db::Transaction tx(connection);
    const std::string today = facility_today(connection, user.facility_id);
    std::string patient_name;
    if (sale.patient_id) {
        const auto patient = records.patient(user.facility_id, *sale.patient_id);
        if (!patient) {
            throw BadRequest("Patient not found");
        }
        patient_name = patient->name;
    } else {
        // A sale without a patient must carry a walk-in name, as it is dereferenced here;
        // read_sale refuses the request otherwise.
        patient_name = *sale.walkin_name;
    }

    // Price, name and class of every line come from the batch and its drug record; the stock
    // is taken line by line with a guard, so a shortfall anywhere rolls the whole sale back.
    std::vector<DispensedItem> items;
    std::int64_t total = 0;
    for (const auto& line : sale.lines) {
        const auto batch = stock.find_batch(user.facility_id, line.inventory_id);
        if (!batch) {
            throw BadRequest("Stock batch not found");
        }
        // The expiry date itself already counts as expired: a batch expiring today is refused, one
        // expiring tomorrow still sells.
        if (batch->expiry_date <= today) {
            throw Conflict(batch->drug_name + " batch " + batch->batch_number +
                           " has expired and cannot be sold");
        }
        if (pharmacy::is_scheduled(batch->schedule_class) && !sale.patient_id &&
            !sale.doctor_name) {
            throw BadRequest("Doctor name is required for scheduled drugs");
        }
        // The batch is read again so that the message shows the stock as it stands now. With 5 in
        // a batch and two lines of 3, the first leaves 2 and the second is refused with "2 units
        // left".
        if (!records.take_stock(batch->id, line.quantity)) {
            const auto now_on_hand = stock.find_batch(user.facility_id, batch->id);
            throw Conflict(
                "Not enough stock of " + batch->drug_name + " (batch " + batch->batch_number +
                "): " + units(now_on_hand ? now_on_hand->quantity_in_stock : 0) + " left");
        }
        total += batch->unit_price_paise * line.quantity;
        items.push_back(DispensedItem{.inventory_id = batch->id,
                                      .drug_catalog_id = batch->drug_catalog_id,
                                      .drug_name = batch->drug_name,
                                      .schedule_class = batch->schedule_class,
                                      .batch_number = batch->batch_number,
                                      .quantity = line.quantity,
                                      .unit_price_paise = batch->unit_price_paise});
    }

    // The id is made before the sale is stored because the safety check below already refers to
    // it; the 0 is the register count, raised in the item loop.
    SaleResult result{ids::new_id(), total, 0};
    // Hides the units() helper from here on. It is filled only for a patient's sale, which is
    // enough, as a prescription needs a patient.
    std::vector<prescriptions::DispensedUnits> units;
    if (sale.patient_id) {
        // The counter is the last point a drug meets the patient: the same check as at the desk.
        std::vector<std::string> drug_ids;
        for (const auto& item : items) {
            // One drug from two batches is one drug, not a duplicate.
            if (std::find(drug_ids.begin(), drug_ids.end(), item.drug_catalog_id) ==
                drug_ids.end()) {
                drug_ids.push_back(item.drug_catalog_id);
            }
            // Unlike drug_ids, this keeps one entry per sale line: 10 from one batch and 5 from
            // another of the same drug give one id but two entries, 10 and 5.
            units.push_back({item.drug_catalog_id, item.quantity});
        }
        // Nothing is returned to test, so a refusal has to come as an exception; that skips the
        // commit and the stock taken above goes back.
        drug_safety::enforce(connection, user,
                             {.patient_id = *sale.patient_id,
                              .drug_ids = drug_ids,
                              .context = drug_safety::Context::Dispensing,
                              .exclude_prescription = sale.prescription_id.value_or("")},
                             sale.safety_override, "dispense", result.dispense_id);
    }
    records.insert_dispense(result.dispense_id, user.facility_id, sale, total, user.id, now);
    int line_no = 0;
    for (const auto& item : items) {
        records.insert_item(result.dispense_id, ++line_no, item);
        // Scheduled items get a register entry under the sale's id. For a walk-in the patient id
        // is empty, but patient_name is filled either way by the branches above.
        if (pharmacy::is_scheduled(item.schedule_class)) {
            records.insert_register_entry(
                user.facility_id,
                RegisterEntry{ids::new_id(), result.dispense_id, now, item.drug_name,
                              item.schedule_class, item.batch_number, sale.patient_id, patient_name,
                              sale.doctor_name, item.quantity},
                item.drug_catalog_id, user.id);
            ++result.register_entries;
        }
    }
    // Relies on a prescription coming only with a patient, which read_sale enforces; the patient
    // id is dereferenced here.
    if (sale.prescription_id) {
        prescriptions::book_dispense(connection, user, *sale.prescription_id, *sale.patient_id,
                                     result.dispense_id, units);
    }
    audit::record(connection, user,
                  {.action = "dispense.create",
                   .entity_type = "dispense",
                   .entity_id = result.dispense_id,
                   .details = {{"lines", items.size()},
                               {"total_paise", total},
                               {"walk_in", !sale.patient_id.has_value()},
                               {"register_entries", result.register_entries}}});
    tx.commit();
    return result;
}

std::vector<Dispense> DispenseService::history(const AuthUser& user,
                                               const std::optional<std::string>& patient_id,
                                               int limit) {
    // A malformed id is an error instead of an empty history; a well-formed one is passed on
    // without checking that the patient exists.
    if (patient_id && !ids::is_valid_id(*patient_id)) {
        throw BadRequest("patientId is not a valid id");
    }
    return DispenseRepository(m_database.connection())
        .dispenses(user.facility_id, patient_id, limit);
}

ReturnResult DispenseService::accept_return(const AuthUser& user, const ReturnRequest& request) {
    auto& connection = m_database.connection();
    DispenseRepository records(connection);
    pharmacy::DrugRepository stock(connection);
    ReturnResult result{ids::new_id(), 0};

    db::Transaction tx(connection);
    if (request.patient_id && !records.patient(user.facility_id, *request.patient_id)) {
        throw BadRequest("Patient not found");
    }
    // Written before its lines, when the credit is not yet known; set_return_total fills it in
    // after the loop.
    records.insert_return(result.return_id, user.facility_id, request, user.id, clock::now_iso());
    for (const auto& line : request.lines) {
        const auto batch = stock.find_batch(user.facility_id, line.inventory_id);
        if (!batch) {
            throw BadRequest("Stock batch not found");
        }
        // Whatever the path, a batch takes back only units that left it in a sale and have not
        // come back yet; earlier lines of this request count, as they are already written.
        const std::int64_t outstanding = records.outstanding(batch->id);
        // If 10 were sold from the batch and 4 came back, 6 are outstanding; a request with lines
        // of 4 and 3 for it passes the first and fails the second, which finds only 2.
        if (line.quantity > outstanding) {
            throw Conflict("Cannot return " + units(line.quantity) + " of " + batch->drug_name +
                           " to batch " + batch->batch_number + ": " + units(outstanding) +
                           " sold from it have not come back");
        }
        if (request.patient_id) {
            // Booked against the patient's sale lines of this batch, newest sale first, so each
            // line keeps its own returnable count.
            std::int64_t left = line.quantity;
            std::vector<std::pair<std::string, std::int64_t>> parts;
            for (const auto& open :
                 records.open_sale_lines(user.facility_id, *request.patient_id, batch->id)) {
                // Takes as much as this sale line still has open. Returning 4 against open counts
                // of 2 and 5 gives parts of 2 and 2, and the loop stops with nothing left.
                const std::int64_t part = std::min(left, open.open);
                parts.emplace_back(open.id, part);
                left -= part;
                if (left == 0) {
                    break;
                }
            }
            // The patient's sale lines ran out first. Asking for 9 when 7 are open leaves 2, and
            // the message reports 9 - 2 = 7.
            if (left > 0) {
                throw Conflict("Cannot return " + units(line.quantity) + " of " + batch->drug_name +
                               ": " + units(line.quantity - left) +
                               " sold to this patient remain returnable");
            }
            for (const auto& [sale_line, part] : parts) {
                records.insert_return_item(result.return_id, batch->id, sale_line, batch->drug_name,
                                           part, batch->unit_price_paise);
            }
        } else {
            records.insert_return_item(result.return_id, batch->id, std::nullopt, batch->drug_name,
                                       line.quantity, batch->unit_price_paise);
        }
        records.put_back(batch->id, line.quantity);
        // The return items carry the same price, so the total equals their sum however the line
        // was split: parts of 2 and 2 at 250 paise credit 1000.
        result.total_credit_paise += batch->unit_price_paise * line.quantity;
    }
    records.set_return_total(result.return_id, result.total_credit_paise);
    audit::record(connection, user,
                  {.action = "drug_return.create",
                   .entity_type = "drug_return",
                   .entity_id = result.return_id,
                   .details = {{"lines", request.lines.size()},
                               {"credit_paise", result.total_credit_paise},
                               {"standalone", !request.patient_id.has_value()}}});
    tx.commit();
    return result;
}

std::string DispenseService::today(const AuthUser& user) {
    // The same facility day that sell() tests expiry against.
    return facility_today(m_database.connection(), user.facility_id);
}

std::vector<RegisterEntry> DispenseService::schedule_register(const AuthUser& user, int limit) {
    return DispenseRepository(m_database.connection()).register_entries(user.facility_id, limit);
}

}  // namespace velkor::dispensing
