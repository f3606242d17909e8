#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "db/record.hpp"

namespace velkor::prescriptions {

struct PrescriptionLine {
    std::string prescription_id;
    std::int64_t line_no = 0;
    std::optional<std::string> drug_id;  // none for a drug typed by hand that the catalogue lacks
    std::string drug_name;
    std::string dosage;
    std::string frequency;
    std::string duration;
    std::string instructions;
    std::optional<std::int64_t> quantity;  // units to hand over, when computable
    std::int64_t dispensed = 0;

    static constexpr auto fields() {
        return std::tuple{
            db::field("l.prescription_id", "", &PrescriptionLine::prescription_id),
            db::field("l.line_no", "line_no", &PrescriptionLine::line_no),
            db::field("l.drug_id", "drug_id", &PrescriptionLine::drug_id),
            db::field("l.drug_name", "drug_name", &PrescriptionLine::drug_name),
            db::field("l.dosage", "dosage", &PrescriptionLine::dosage),
            db::field("l.frequency", "frequency", &PrescriptionLine::frequency),
            db::field("l.duration", "duration", &PrescriptionLine::duration),
            db::field("l.instructions", "instructions", &PrescriptionLine::instructions),
            db::field("l.quantity", "quantity", &PrescriptionLine::quantity),
            db::field("l.dispensed", "dispensed", &PrescriptionLine::dispensed)};
    }
    // Done when its computed quantity has gone out, or anything of it when none was computed;
    // a line the catalogue does not hold cannot be sold here and never holds a prescription open.
    [[nodiscard]] bool done() const {
        if (!drug_id) return true;
        return quantity ? dispensed >= *quantity : dispensed > 0;
    }
};

// A prescription as the pharmacy lists it: with the patient, the doctor and the lines.
struct Prescription {
    std::string id;
    std::string status;  // PENDING, PARTIAL, DISPENSED, CANCELLED
    std::string patient_id;
    std::string patient_name;
    std::string mrn;
    std::optional<std::string> visit_id;
    std::string doctor_id;
    std::string doctor_name;
    std::string created_at;
    std::string updated_at;
    std::vector<PrescriptionLine> items;

    static constexpr auto fields() {
        return std::tuple{
            db::field("p.id", "id", &Prescription::id),
            db::field("p.status", "status", &Prescription::status),
            db::field("p.patient_id", "patient_id", &Prescription::patient_id),
            db::field("pt.first_name || ' ' || pt.last_name", "patient_name",
                      &Prescription::patient_name),
            db::field("pt.mrn", "mrn", &Prescription::mrn),
            db::field("p.visit_id", "visit_id", &Prescription::visit_id),
            db::field("p.doctor_id", "doctor_id", &Prescription::doctor_id),
            db::field("COALESCE(s.name, '')", "doctor_name", &Prescription::doctor_name),
            db::field("p.created_at", "created_at", &Prescription::created_at),
            db::field("p.updated_at", "updated_at", &Prescription::updated_at)};
    }
};

// What the desk sends for one line.
struct LineRequest {
    std::optional<std::string> drug_id;
    std::string drug_name;
    std::string dosage;
    std::string frequency;
    std::string duration;
    std::string instructions;
};

// A dispensed line as a sale against a prescription books it.
struct DispensedUnits {
    std::string drug_id;
    std::int64_t quantity = 0;
};

}  // namespace velkor::prescriptions
