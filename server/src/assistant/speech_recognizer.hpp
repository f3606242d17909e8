#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace velkor::assistant {

// What every recogniser takes: mono, signed 16-bit samples at this rate.
inline constexpr int kSpeechSampleRate = 16000;

// Dictation to text. The routes see only this, so another engine can take the place of the one
// built here without touching them.
class SpeechRecognizer {
  public:
    virtual ~SpeechRecognizer() = default;
    // False when the engine or its model is not installed on this machine.
    [[nodiscard]] virtual bool available() const = 0;
    // The words heard, separated by single spaces; empty when nothing was recognised. Throws
    // std::runtime_error when the engine fails.
    virtual std::string transcribe(std::span<const std::int16_t> samples) = 0;
};

// The recogniser of this build: pocketsphinx with the acoustic model, language model and
// dictionary of the US-English model folder `model_dir`; never available when the server was
// built without pocketsphinx.
std::unique_ptr<SpeechRecognizer> make_speech_recognizer(const std::filesystem::path& model_dir);

}  // namespace velkor::assistant
