/*
 * Turns the state a print job reports into a verdict and a sentence for the user. judgeJob picks
 * both from the state number; for aborted and stopped jobs it gets the cause from why() and has
 * withReason attach it. Nothing is kept between calls, so a job can be judged afresh on every
 * report.
 */
#include "print/print_job.hpp"

#include <array>
#include <utility>

namespace velkor {
namespace {

constexpr int kPending = 3;
constexpr int kHeld = 4;
constexpr int kProcessing = 5;
constexpr int kStopped = 6;
constexpr int kCancelled = 7;
constexpr int kAborted = 8;
constexpr int kCompleted = 9;

// The job-state-reasons a person can act on, in plain words; the first found is told.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kReasons{{
    {"media-empty", "it is out of paper"},
    {"media-needed", "it is out of paper"},
    {"media-jam", "the paper is jammed"},
    {"cover-open", "its cover is open"},
    {"door-open", "its door is open"},
    {"printer-stopped", "the printer is stopped"},
    {"document-format-error", "it could not read the document"},
    {"job-canceled-by-user", "someone cancelled it"},
    {"job-canceled-by-operator", "someone cancelled it"},
}};

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Why, from the reasons or else the printer's own message; empty when neither says.
std::string why(const JobReport& job) {
    // Table order decides, not the order in the report: "job-canceled-by-user,media-jam" tells of
    // the jam. The search is by substring, so a keyword with a suffix, such as
    // "media-empty-error", still matches.
    for (const auto& [keyword, words] : kReasons) {
        if (job.reasons.find(keyword) != std::string::npos) {
            return std::string(words);
        }
    }
    return job.message;
}

// Adds the closing full stop itself, so callers pass the sentence without one; an empty reason
// leaves out the colon too.
std::string withReason(const std::string& sentence, const std::string& reason) {
    return reason.empty() ? sentence + "." : sentence + ": " + reason + ".";
}

}  // namespace

JobJudgement judgeJob(const JobReport& job, std::string_view printer, std::string_view title) {
    const std::string at = quoted(title);
    const std::string on = quoted(printer);
    switch (job.state) {
        case kCompleted:
            return {.verdict = JobVerdict::Printed, .words = ""};
        case kCancelled:
            return {.verdict = JobVerdict::Failed,
                    .words = at + " was cancelled at the printer " + on + "."};
        case kAborted:
            return {.verdict = JobVerdict::Failed,
                    .words = withReason(at + " could not be printed on " + on, why(job))};
        case kStopped:
            return {.verdict = JobVerdict::Failed,
                    .words = withReason("The printer " + on + " stopped " + at, why(job))};
        case kHeld:
            return {.verdict = JobVerdict::Waiting,
                    .words = at + " is held at the printer " + on + "."};
        // States not named above, including the 0 of a default JobReport, count as waiting rather
        // than failed. Only the printer's message is added here; the reason keywords are not
        // looked up.
        case kPending:
        case kProcessing:
        default:
            return {.verdict = JobVerdict::Waiting,
                    .words = withReason(at + " is waiting at the printer " + on, job.message)};
    }
}

}  // namespace velkor
