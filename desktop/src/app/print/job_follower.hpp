#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <string>

#include "commands.hpp"

namespace velkor {

// The newest job of this user at `printer` (0 when there is none), to tell the job a print is
// about to make from those before it.
int latestJobId(const std::string& printer);

// The job titled `title` this user sent to `printer` after job `after`, or 0 when not found.
int jobSentAfter(const std::string& printer, const std::string& title, int after);

// Follows a spooled job until the print system says it ended: completed answers `sent` with
// `printed`;
// stopped, cancelled or aborted answer the failure in words. A job still waiting after a while
// (held, behind others, a printer warming up) answers `sent` with `waiting` (its words), and is
// followed on: a later failure is shown as a desktop notification. Lives on the event loop's
// thread and deletes itself.
class JobFollower final : public QObject {
    Q_OBJECT
  public:
    static void follow(int job, std::string printer, std::string title, Json sent, Reply reply);

  private:
    JobFollower(int job, std::string printer, std::string title, Json sent, Reply reply);
    void check();
    void answer(CommandResult result);

    int m_job;
    std::string m_printer;
    std::string m_title;
    Json m_sent;
    Reply m_reply;
    bool m_answered = false;
    int m_unreadable = 0;
    QTimer m_timer;
    QElapsedTimer m_since;
};

}  // namespace velkor
