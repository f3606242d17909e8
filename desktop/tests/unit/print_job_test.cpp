/*
 * Runs a table of printer job reports through judgeJob and compares the verdict and the sentence
 * for each. A row holds a state number, a comma-separated list of reasons and the printer's own
 * message; printer and document names are fixed.
 */
#include "print/print_job.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace velkor {
namespace {

struct JobCase final {
    JobReport job;
    JobVerdict verdict;
    const char* words;
};

TEST(PrintJob, TellsWhatBecameOfTheJobInWords) {
    // The rows pin down which detail wins: with media-jam among the reasons a set phrase is used
    // and "Paper jam" is not quoted, while "Filter failed" is quoted because its reasons name no
    // such cause. With neither, the sentence ends after the printer's name.
    const std::vector<JobCase> cases{
        {{9, "job-completed-successfully", ""}, JobVerdict::Printed, ""},
        {{7, "job-canceled-by-user", ""},
         JobVerdict::Failed,
         "\"Receipt OPD-1\" was cancelled at the printer \"Counter\"."},
        {{8, "job-aborted-by-system,media-jam", "Paper jam"},
         JobVerdict::Failed,
         "\"Receipt OPD-1\" could not be printed on \"Counter\": the paper is jammed."},
        {{8, "job-aborted-by-system", "Filter failed"},
         JobVerdict::Failed,
         "\"Receipt OPD-1\" could not be printed on \"Counter\": Filter failed."},
        {{8, "none", ""},
         JobVerdict::Failed,
         "\"Receipt OPD-1\" could not be printed on \"Counter\"."},
        {{6, "job-stopped,media-empty", ""},
         JobVerdict::Failed,
         "The printer \"Counter\" stopped \"Receipt OPD-1\": it is out of paper."},
        {{4, "job-hold-until-specified", ""},
         JobVerdict::Waiting,
         "\"Receipt OPD-1\" is held at the printer \"Counter\"."},
        {{3, "none", ""},
         JobVerdict::Waiting,
         "\"Receipt OPD-1\" is waiting at the printer \"Counter\"."},
        {{5, "job-printing", "Printing page 1"},
         JobVerdict::Waiting,
         "\"Receipt OPD-1\" is waiting at the printer \"Counter\": Printing page 1."},
    };
    for (const auto& c : cases) {
        const JobJudgement judged = judgeJob(c.job, "Counter", "Receipt OPD-1");
        // State and reasons go into the failure text to tell which row failed.
        EXPECT_EQ(judged.verdict, c.verdict) << c.job.state << " " << c.job.reasons;
        EXPECT_EQ(judged.words, c.words) << c.job.state << " " << c.job.reasons;
    }
}

}  // namespace
}  // namespace velkor
