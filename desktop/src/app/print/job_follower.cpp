#include "job_follower.hpp"

#include <cups/cups.h>

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "host_services.hpp"
#include "print/print_job.hpp"

namespace velkor {
namespace {

constexpr int kCheckEveryMs = 250;
// How long the page waits for the paper before it is told the job waits at the printer.
constexpr qint64 kAnswerWithinMs = 15'000;
// How long a waiting job is followed on, for a failure to be told.
constexpr qint64 kFollowForMs = 10 * 60'000;
// Reports in a row the print system could not give before following is given up.
constexpr int kMaxUnreadable = 8;

// The job's state, reasons and the printer's message, or nullopt when the print system did not
// answer (or no longer knows the job).
std::optional<JobReport> reportOf(int job) {
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    static constexpr std::array<const char*, 3> kWanted{"job-state", "job-state-reasons",
                                                        "job-printer-state-message"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(kWanted.size()), nullptr, kWanted.data());
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");  // frees the request
    if (response == nullptr) {
        return std::nullopt;
    }
    std::optional<JobReport> report;
    if (ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        report = JobReport{};
        if (ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) {
            report->state = ippGetInteger(state, 0);
        }
        if (ipp_attribute_t* reasons =
                ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD)) {
            for (int i = 0; i < ippGetCount(reasons); ++i) {
                const char* reason = ippGetString(reasons, i, nullptr);
                report->reasons += std::string(i == 0 ? "" : ",") + (reason ? reason : "");
            }
        }
        if (ipp_attribute_t* message =
                ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT)) {
            const char* text = ippGetString(message, 0, nullptr);
            report->message = text != nullptr ? text : "";
        }
    }
    ippDelete(response);
    return report;
}

}  // namespace

int latestJobId(const std::string& printer) {
    cups_job_t* jobs = nullptr;
    const int count =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, printer.c_str(), 1, CUPS_WHICHJOBS_ALL);
    int latest = 0;
    for (int i = 0; i < count; ++i) {
        latest = std::max(latest, jobs[i].id);
    }
    cupsFreeJobs(count, jobs);
    return latest;
}

int jobSentAfter(const std::string& printer, const std::string& title, int after) {
    cups_job_t* jobs = nullptr;
    const int count =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, printer.c_str(), 1, CUPS_WHICHJOBS_ALL);
    int found = 0;
    for (int i = 0; i < count; ++i) {
        if (jobs[i].id > after && jobs[i].id > found && jobs[i].title != nullptr &&
            title == jobs[i].title) {
            found = jobs[i].id;
        }
    }
    cupsFreeJobs(count, jobs);
    return found;
}

void JobFollower::follow(int job, std::string printer, std::string title, Json sent, Reply reply) {
    // Owned by the application object until it has told the end of the job.
    new JobFollower(job, std::move(printer), std::move(title), std::move(sent), std::move(reply));
}

JobFollower::JobFollower(int job, std::string printer, std::string title, Json sent, Reply reply)
    : m_job(job),
      m_printer(std::move(printer)),
      m_title(std::move(title)),
      m_sent(std::move(sent)),
      m_reply(std::move(reply)) {
    setParent(QCoreApplication::instance());
    m_since.start();
    m_timer.setInterval(kCheckEveryMs);
    connect(&m_timer, &QTimer::timeout, this, &JobFollower::check);
    m_timer.start();
    check();
}

void JobFollower::answer(CommandResult result) {
    if (!m_answered) {
        m_answered = true;
        m_reply(std::move(result));
    }
}

void JobFollower::check() {
    const auto report = reportOf(m_job);
    if (!report) {
        // The print system cannot say: the job went to it, which is all that is known.
        if (++m_unreadable >= kMaxUnreadable) {
            answer(m_sent);
            deleteLater();
            m_timer.stop();
        }
        return;
    }
    m_unreadable = 0;
    const JobJudgement judged = judgeJob(*report, m_printer, m_title);
    if (judged.verdict == JobVerdict::Printed) {
        std::fprintf(stderr, "job %d of \"%s\" completed on %s\n", m_job, m_title.c_str(),
                     m_printer.c_str());
        Json printed = m_sent;
        printed["printed"] = true;
        answer(printed);
    } else if (judged.verdict == JobVerdict::Failed) {
        std::fprintf(stderr, "job %d: %s\n", m_job, judged.words.c_str());
        if (m_answered) {
            showDesktopNotification(QObject::tr("Not printed"),
                                    QString::fromStdString(judged.words));
        }
        answer(CommandError{judged.words});
    } else {
        if (!m_answered && m_since.elapsed() >= kAnswerWithinMs) {
            Json waiting = m_sent;
            waiting["waiting"] = judged.words;
            answer(waiting);
        }
        if (m_since.elapsed() < kFollowForMs) {
            return;
        }
    }
    m_timer.stop();
    deleteLater();
}

}  // namespace velkor
