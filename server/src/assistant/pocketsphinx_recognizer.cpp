#include <mutex>
#include <stdexcept>
#include <system_error>

#include "assistant/speech_recognizer.hpp"

#ifdef VELKOR_HAVE_POCKETSPHINX
#include <pocketsphinx.h>
#include <sphinxbase/err.h>
#endif

namespace velkor::assistant {

namespace {

#ifdef VELKOR_HAVE_POCKETSPHINX

// The layout of Debian's pocketsphinx-en-us model folder.
struct ModelFiles {
    std::filesystem::path acoustic, language, dictionary;

    explicit ModelFiles(const std::filesystem::path& dir)
        : acoustic(dir / "en-us"),
          language(dir / "en-us.lm.bin"),
          dictionary(dir / "cmudict-en-us.dict") {}

    // Looks only for presence, and the error code keeps a missing folder from throwing. Files that
    // are there but cannot be loaded show up later, as an exception from load().
    [[nodiscard]] bool installed() const {
        std::error_code error;
        return std::filesystem::is_regular_file(acoustic / "mdef", error) &&
               std::filesystem::is_regular_file(language, error) &&
               std::filesystem::is_regular_file(dictionary, error);
    }
};

// One decoder, loaded on first use (the models take a moment and most runs never dictate) and
// used by one request at a time: the decoder is not thread-safe.
class PocketsphinxRecognizer final : public SpeechRecognizer {
  public:
    explicit PocketsphinxRecognizer(const std::filesystem::path& model_dir)
        : m_files(model_dir), m_installed(m_files.installed()) {}

    // Both pointers are null if nobody ever dictated. The decoder goes first because it was built
    // from the configuration.
    ~PocketsphinxRecognizer() override {
        if (m_decoder != nullptr) ps_free(m_decoder);
        if (m_config != nullptr) cmd_ln_free_r(m_config);
    }
    PocketsphinxRecognizer(const PocketsphinxRecognizer&) = delete;
    PocketsphinxRecognizer& operator=(const PocketsphinxRecognizer&) = delete;

    // Needs no lock, since the value is fixed at construction. A health request therefore does not
    // wait for a running transcription.
    [[nodiscard]] bool available() const override { return m_installed; }

    std::string transcribe(std::span<const std::int16_t> samples) override {
        // Taken before load() so that two first requests cannot both build a decoder.
        const std::lock_guard lock(m_mutex);
        load();
        if (ps_start_utt(m_decoder) < 0) throw std::runtime_error("recogniser did not start");
        // The whole recording is one utterance: the decoder normalises over all of it.
        const int processed =
            ps_process_raw(m_decoder, samples.data(), samples.size(), FALSE, TRUE);
        // ps_end_utt comes first in the condition so that it runs even when processing failed;
        // otherwise the utterance would stay open and the next request could not start its own.
        if (ps_end_utt(m_decoder) < 0 || processed < 0) {
            throw std::runtime_error("recogniser failed");
        }
        // The text belongs to the decoder, so it is copied into the returned string while the lock
        // is still held. Null means that nothing was recognised, which gives an empty transcript
        // and no error.
        const char* hypothesis = ps_get_hyp(m_decoder, nullptr);
        return hypothesis != nullptr ? hypothesis : "";
    }

  private:
    void load() {
        if (m_decoder != nullptr) return;
        if (!m_installed) throw std::runtime_error("speech model not installed");
        // What was said must never reach a log: the engine's own log goes nowhere.
        err_set_logfp(nullptr);
        // Named strings, because the c_str() pointers below must stay valid throughout the
        // cmd_ln_init call.
        const std::string acoustic = m_files.acoustic.string();
        const std::string language = m_files.language.string();
        const std::string dictionary = m_files.dictionary.string();
        m_config =
            cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic.c_str(), "-lm", language.c_str(),
                        "-dict", dictionary.c_str(), "-logfn", "/dev/null", nullptr);
        if (m_config == nullptr) throw std::runtime_error("recogniser configuration refused");
        m_decoder = ps_init(m_config);
        // Resetting m_config lets the next request try again without leaking this one, and keeps
        // the destructor from freeing it twice.
        if (m_decoder == nullptr) {
            cmd_ln_free_r(m_config);
            m_config = nullptr;
            throw std::runtime_error("speech model could not be loaded");
        }
    }

    // Must stay declared before m_installed, which the constructor computes from it; members are
    // initialised in declaration order.
    ModelFiles m_files;
    bool m_installed;
    std::mutex m_mutex;
    cmd_ln_t* m_config = nullptr;
    ps_decoder_t* m_decoder = nullptr;
};

#else

class UnavailableRecognizer final : public SpeechRecognizer {
  public:
    [[nodiscard]] bool available() const override { return false; }
    std::string transcribe(std::span<const std::int16_t>) override {
        throw std::runtime_error("this server was built without a speech recogniser");
    }
};

#endif

}  // namespace

std::unique_ptr<SpeechRecognizer> make_speech_recognizer(
    [[maybe_unused]] const std::filesystem::path& model_dir) {
#ifdef VELKOR_HAVE_POCKETSPHINX
    // Costs only the file check; the models are not read while the server starts.
    return std::make_unique<PocketsphinxRecognizer>(model_dir);
#else
    return std::make_unique<UnavailableRecognizer>();
#endif
}

}  // namespace velkor::assistant
