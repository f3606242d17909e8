/*
 * Holds the fixed list of printable document kinds with their papers and answers lookups by kind
 * or id. The references and spans it returns point into static tables, so callers need not copy
 * them.
 */
#include "documents.hpp"

#include <array>

namespace velkor {
namespace {

constexpr Paper kRoll80{"roll-80", "Thermal roll 80 mm", 80, 0};
constexpr Paper kRoll58{"roll-58", "Thermal roll 58 mm", 58, 0};
constexpr Paper kA5{"a5", "A5", 148, 210};
constexpr Paper kA4{"a4", "A4", 210, 297};
constexpr Paper kBandAdult{"band-25x280", "Wristband 25 × 280 mm (adult)", 25, 280};
constexpr Paper kBandChild{"band-25x180", "Wristband 25 × 180 mm (child)", 25, 180};

constexpr std::array kReceiptPapers{kRoll80, kA5};
constexpr std::array kPrescriptionPapers{kA5, kA4};
constexpr std::array kWristbandPapers{kBandAdult, kBandChild};
constexpr std::array kBillPapers{kA4};
constexpr std::array kTokenPapers{kRoll80, kRoll58};

// No paper list may be empty, since paperFor falls back to the first entry.
const std::array<DocumentKindInfo, 5> kKinds{{
    {DocumentKind::Receipt, "receipt", "Receipts", kReceiptPapers},
    {DocumentKind::Prescription, "prescription", "Prescriptions", kPrescriptionPapers},
    {DocumentKind::Wristband, "wristband", "Wristbands", kWristbandPapers},
    {DocumentKind::IpdFinalBill, "ipd_final_bill", "IPD final bills", kBillPapers},
    {DocumentKind::TokenSlip, "token_slip", "Token slips", kTokenPapers},
}};

}  // namespace

std::span<const DocumentKindInfo> documentKinds() { return kKinds; }

const DocumentKindInfo& kindInfo(DocumentKind kind) {
    for (const auto& info : kKinds) {
        if (info.kind == kind) {
            return info;
        }
    }
    // Reached only by a value outside the enumerators, as the table covers all five; it then gets
    // the receipt entry.
    return kKinds.front();
}

std::optional<DocumentKind> kindById(std::string_view id) {
    for (const auto& info : kKinds) {
        if (info.id == id) {
            return info.kind;
        }
    }
    return std::nullopt;
}

const Paper& paperFor(DocumentKind kind, std::string_view id) {
    // The span is a local copy, but the papers it views are static, so a reference to one stays
    // valid. Receipts have no a4, so that id yields roll-80.
    const auto papers = kindInfo(kind).papers;
    for (const auto& paper : papers) {
        if (paper.id == id) {
            return paper;
        }
    }
    return papers.front();
}

}  // namespace velkor
