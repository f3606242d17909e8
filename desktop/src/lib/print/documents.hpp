#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velkor {

// The documents the host prints and the papers each can go on.

enum class DocumentKind { Receipt, Prescription, Wristband, IpdFinalBill, TokenSlip };

struct Paper final {
    std::string_view id;
    std::string_view label;
    double widthMm;
    // 0 for a roll: the page is as long as the document.
    double heightMm;
};

struct DocumentKindInfo final {
    DocumentKind kind;
    std::string_view id;            // settings key
    std::string_view label;         // shown on the printers screen
    std::span<const Paper> papers;  // the first is the default
};

std::span<const DocumentKindInfo> documentKinds();
const DocumentKindInfo& kindInfo(DocumentKind kind);
std::optional<DocumentKind> kindById(std::string_view id);
// The paper `id` of `kind`, or the kind's default when it has no such paper.
const Paper& paperFor(DocumentKind kind, std::string_view id);

}  // namespace velkor
