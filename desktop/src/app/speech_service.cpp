/*
 * Speaks queued sentences one at a time through Qt's text-to-speech and answers each request when
 * its sentence ends. say() queues a sentence and calls next() if nothing is current; next() moves
 * the front of the queue into m_current and hands it to the engine. An engine state change or the
 * guard timer then leads to finish(), which replies and schedules the following sentence. A set
 * m_current means busy, and this state has no lock, so calls belong on the object's own thread.
 */
#include "speech_service.hpp"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QTextToSpeech>
#include <QTimer>
#include <QVoice>

namespace velkor {
namespace {

// Longer text is cut, which also bounds the guard time: 4000 + 150 * 500 = 79000 ms at the most.
constexpr int kMaxSentenceChars = 500;
// A sentence the engine never reports as finished must not hold the queue for ever.
constexpr int kGuardBaseMs = 4000;
constexpr int kGuardPerCharMs = 150;

}  // namespace

SpeechService::SpeechService(QObject* parent)
    : QObject(parent), m_guard(new QTimer(this)), m_log(qEnvironmentVariable("VELKOR_SPEECH_LOG")) {
    m_guard->setSingleShot(true);
    // A sentence that runs out of time is answered with null, just like one that was said to its
    // end.
    connect(m_guard, &QTimer::timeout, this, [this] { finish(Json(nullptr)); });
}

SpeechService::~SpeechService() = default;

void SpeechService::say(const QString& text, const QString& locale, Reply reply) {
    m_queue.push_back({text.left(kMaxSentenceChars), locale, std::move(reply)});
    // While a sentence is current, finish() gets to the queue later; calling next() here would
    // overwrite the current one and lose its reply.
    if (!m_current) {
        next();
    }
}

void SpeechService::record(const Pending& sentence) const {
    if (m_log.isEmpty()) {
        return;
    }
    QFile file(m_log);
    if (file.open(QIODevice::Append | QIODevice::Text)) {
        const Json line{{"at", QDateTime::currentMSecsSinceEpoch()},
                        {"locale", sentence.locale.toStdString()},
                        {"text", sentence.text.toStdString()}};
        // dump() without indentation escapes line breaks inside the text, so each sentence stays
        // on one line of the log.
        file.write(QByteArray::fromStdString(line.dump() + "\n"));
    }
}

void SpeechService::prepare() {
    // Started on first use: a window that never speaks never starts one.
    if (m_engine != nullptr) {
        return;
    }
    m_engine = new QTextToSpeech(this);
    connect(m_engine, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
        if (state == QTextToSpeech::Speaking) {
            m_speaking = true;
        } else if (state == QTextToSpeech::Ready && m_speaking) {
            // Ready only counts once this sentence was being said.
            finish(Json(nullptr));
        } else if (state == QTextToSpeech::Error) {
            finish(CommandError{"speech_say: " + m_engine->errorString().toStdString()});
        }
    });
}

void SpeechService::next() {
    if (m_queue.empty()) {
        return;
    }
    m_current = std::make_unique<Pending>(std::move(m_queue.front()));
    m_queue.pop_front();
    prepare();
    record(*m_current);
    // An engine that is already in the error state may send no further state change, so the
    // sentence has to be answered here.
    if (m_engine->state() == QTextToSpeech::Error) {
        finish(CommandError{"speech_say: the speech engine is not available"});
        return;
    }
    // For example, with de_AT asked for and only de_DE and en_US offered, the loop below picks
    // de_DE.
    const QLocale locale(m_current->locale);
    if (m_engine->availableLocales().contains(locale)) {
        m_engine->setLocale(locale);
    } else {
        // No voice of that exact region: any voice of the language, else the engine's default.
        for (const QLocale& candidate : m_engine->availableLocales()) {
            if (candidate.language() == locale.language()) {
                m_engine->setLocale(candidate);
                break;
            }
        }
    }
    // Cleared for each sentence, so that a Ready seen before this one starts speaking does not end
    // it.
    m_speaking = false;
    // A sentence of 20 characters gets 4000 + 150 * 20 = 7000 ms.
    m_guard->start(kGuardBaseMs + kGuardPerCharMs * static_cast<int>(m_current->text.size()));
    m_engine->say(m_current->text);
}

void SpeechService::finish(CommandResult result) {
    // The engine can report an error while nothing is being said, or report an end after the guard
    // has already answered. There is no reply left to give then.
    if (!m_current) {
        return;
    }
    m_guard->stop();
    // Moved out before replying, so m_current is already empty if the reply itself calls say(),
    // which can then start its sentence at once.
    const auto current = std::move(m_current);
    current->reply(std::move(result));
    // The next sentence starts from the event loop, after the engine has settled.
    QTimer::singleShot(0, this, [this] {
        // A say() made since finish() may have started a sentence already; that one will carry the
        // queue on.
        if (!m_current) {
            next();
        }
    });
}

void registerSpeechCommands(CommandRegistry& registry, SpeechService& speech) {
    registry.addSync("speech_prepare", {}, [&speech](const Json&) -> CommandResult {
        speech.prepare();
        return Json(nullptr);
    });
    // Registered with a Reply rather than through addSync, because the answer comes later, from
    // finish().
    registry.add("speech_say", {{"text", ArgType::String}, {"locale", ArgType::String}},
                 RunOn::Caller, [&speech](const Json& a, const Reply& reply) {
                     speech.say(QString::fromStdString(a.at("text").get<std::string>()),
                                QString::fromStdString(a.at("locale").get<std::string>()), reply);
                 });
}

}  // namespace velkor
