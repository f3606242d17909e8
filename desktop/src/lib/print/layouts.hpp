#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "documents.hpp"
#include "layout.hpp"
#include "print_text.hpp"

namespace velkor {

// The printed documents, from the payloads the client sends. Missing fields are left out of the
// document, never printed as placeholders.

// An invoice record as the invoice list gives it; `items` (description, quantity, unitPrice)
// when the record carries its lines.
DocumentLayout receiptLayout(const nlohmann::json& invoice, const PrintContext& context,
                             const Paper& paper);
// `patient` (the queue row), `items` (drugName, dosage, frequency, duration, instructions),
// optionally `doctor` (name, registration_number) and `advice`.
DocumentLayout prescriptionLayout(const nlohmann::json& rx, const PrintContext& context,
                                  const Paper& paper);
// A patient record, optionally with `admission_number`.
DocumentLayout wristbandLayout(const nlohmann::json& patient, const PrintContext& context,
                               const Paper& paper);
// The account as the server's account view gives it: `invoice`, `charges`, `advances`,
// `due_payments`, `refunds`.
DocumentLayout ipdFinalBillLayout(const nlohmann::json& account, const PrintContext& context,
                                  const Paper& paper);
// A queue token: `token_number`, `department_name`, `first_name`, `created_at`.
DocumentLayout tokenSlipLayout(const nlohmann::json& token, const PrintContext& context,
                               const Paper& paper);
// What a printer test shows: the document kind's paper, named, with a frame at its margins.
DocumentLayout testPageLayout(DocumentKind kind, const std::string& printer,
                              const PrintContext& context, const Paper& paper);

// The layout of `kind` from its payload.
DocumentLayout documentLayout(DocumentKind kind, const nlohmann::json& payload,
                              const PrintContext& context, const Paper& paper);

}  // namespace velkor
