#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <memory>

#include "commands.hpp"

class QTextToSpeech;
class QTimer;

namespace velkor {

// Call-outs through the system's speech engine (Qt's text-to-speech). Sentences are said one at
// a time in the order asked; each `say` is answered once it has been said, could not be, or ran
// past its time. With VELKOR_SPEECH_LOG set, every sentence handed to the engine is also appended
// to that file as one JSON line (`at` in milliseconds since the epoch, `locale`, `text`).
class SpeechService final : public QObject {
    Q_OBJECT
  public:
    explicit SpeechService(QObject* parent = nullptr);
    ~SpeechService() override;

    void say(const QString& text, const QString& locale, Reply reply);
    // Starts the engine now (a display does so when it starts), so the first call is not kept
    // waiting while the system's speech service starts.
    void prepare();

  private:
    struct Pending {
        QString text;
        QString locale;
        Reply reply;
    };
    void next();
    void finish(CommandResult result);
    void record(const Pending& sentence) const;

    QTextToSpeech* m_engine = nullptr;
    QTimer* m_guard = nullptr;
    std::deque<Pending> m_queue;
    std::unique_ptr<Pending> m_current;
    bool m_speaking = false;
    QString m_log;
};

// speech_say { text, locale } -> null once said; speech_prepare -> null.
void registerSpeechCommands(CommandRegistry& registry, SpeechService& speech);

}  // namespace velkor
