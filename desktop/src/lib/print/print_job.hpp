#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velkor {

// A print job as the print system reports it while the host follows it: its IPP job-state
// (3 pending, 4 held, 5 processing, 6 stopped, 7 cancelled, 8 aborted, 9 completed), its
// job-state-reasons (comma-separated keywords) and the printer's message about it.
struct JobReport final {
    int state = 0;
    std::string reasons;
    std::string message;
};

enum class JobVerdict : std::uint8_t {
    Waiting,  // not ended yet (pending, held, processing)
    Printed,  // completed
    Failed,   // stopped, cancelled or aborted: the paper did not come out
};

struct JobJudgement final {
    JobVerdict verdict = JobVerdict::Waiting;
    // What the user reads: why it failed, or where it waits; empty once printed.
    std::string words;
};

// The verdict on job `title` at `printer`, in the words the desk reads.
JobJudgement judgeJob(const JobReport& job, std::string_view printer, std::string_view title);

}  // namespace velkor
