/*
 * Turns a WebM recording held in memory into mono 16-bit samples for speech recognition.
 * decode_webm_opus hands the parser a MemoryReader as its source and an OpusTrackDecoder as its
 * callback; the parser then pulls bytes and reports tracks, blocks and frames in file order. The
 * track entry has to come before its frames, since it creates the Opus decoder they need. Failures
 * inside the callback are kept as an HttpError and thrown once the parser has returned. Without
 * pocketsphinx, a stub that answers 503 takes the place of all this.
 */
#include "assistant/webm_opus.hpp"

#include "shared/http_error.hpp"

#ifdef VELKOR_HAVE_POCKETSPHINX
#include <opus.h>
#include <webm/callback.h>
#include <webm/reader.h>
#include <webm/webm_parser.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "assistant/speech_recognizer.hpp"
#endif

namespace velkor::assistant {

#ifdef VELKOR_HAVE_POCKETSPHINX

namespace {

// Opus packets carry at most 120 ms; a frame larger than this is not an Opus packet.
constexpr std::uint64_t kMaxPacketBytes = std::uint64_t{64} * 1024;
// 16000 * 120 / 1000 = 1920 samples, the longest packet at this rate for one channel.
constexpr int kMaxFrameSamples = kSpeechSampleRate * 120 / 1000;

// Feeds the parser from a byte view. m_position never passes the end of the view, so the
// subtractions that work out what is left cannot wrap around.
class MemoryReader final : public webm::Reader {
  public:
    explicit MemoryReader(std::string_view bytes) : m_bytes(bytes) {}

    webm::Status Read(std::size_t num_to_read, std::uint8_t* buffer,
                      std::uint64_t* num_actually_read) override {
        // A request past the end is cut to what is left: with 10 bytes left and 16 asked, 10 are
        // copied and the status is partial; the next call copies none and reports the end of the
        // file.
        const std::size_t count = std::min(num_to_read, m_bytes.size() - m_position);
        std::memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        *num_actually_read = count;
        return status_for(count, num_to_read);
    }

    webm::Status Skip(std::uint64_t num_to_skip, std::uint64_t* num_actually_skipped) override {
        // The minimum is taken in 64 bits before narrowing, so a huge skip length read from the
        // file cannot be truncated to a small one where size_t is 32 bits.
        const auto count = static_cast<std::size_t>(
            std::min<std::uint64_t>(num_to_skip, m_bytes.size() - m_position));
        m_position += count;
        *num_actually_skipped = count;
        return status_for(count, num_to_skip);
    }

    [[nodiscard]] std::uint64_t Position() const override { return m_position; }

  private:
    // A request for zero bytes counts as completed even at the end of the data, because done
    // equals asked.
    static webm::Status status_for(std::uint64_t done, std::uint64_t asked) {
        if (done == asked) return webm::Status(webm::Status::kOkCompleted);
        return webm::Status(done > 0 ? webm::Status::kOkPartial : webm::Status::kEndOfFile);
    }

    // Not owned: the recording's bytes must outlive the reader.
    std::string_view m_bytes;
    std::size_t m_position = 0;
};

// Lets unique_ptr release the decoder through Opus's own destroy function, which must pair with
// opus_decoder_create.
struct OpusDecoderFree {
    void operator()(OpusDecoder* decoder) const { opus_decoder_destroy(decoder); }
};

// Picks the first Opus track and decodes its packets as the parser meets them.
class OpusTrackDecoder final : public webm::Callback {
  public:
    explicit OpusTrackDecoder(std::size_t max_samples) : m_max_samples(max_samples) {}

    webm::Status OnTrackEntry(const webm::ElementMetadata& /*metadata*/,
                              const webm::TrackEntry& track) override {
        // m_track is set after the decoder exists, so a set m_track guarantees a usable m_decoder
        // in decode_packet. Later Opus tracks are passed over because m_track is already filled.
        if (!m_track && track.codec_id.value() == "A_OPUS") {
            int error = OPUS_OK;
            m_decoder.reset(opus_decoder_create(kSpeechSampleRate, 1, &error));
            if (error != OPUS_OK || !m_decoder) return fail("The recording could not be decoded");
            m_track = track.track_number.value();
        }
        return ok();
    }

    webm::Status OnSimpleBlockBegin(const webm::ElementMetadata& /*metadata*/,
                                    const webm::SimpleBlock& block, webm::Action* action) override {
        // Remembered here because the frame callback is not given the track number; OnFrame
        // compares this value with m_track.
        m_block_track = block.track_number;
        *action = webm::Action::kRead;
        return ok();
    }

    webm::Status OnBlockBegin(const webm::ElementMetadata& /*metadata*/, const webm::Block& block,
                              webm::Action* action) override {
        m_block_track = block.track_number;
        *action = webm::Action::kRead;
        return ok();
    }

    webm::Status OnFrame(const webm::FrameMetadata& frame, webm::Reader* reader,
                         std::uint64_t* bytes_remaining) override {
        if (!m_track || m_block_track != *m_track) {
            // The base class skips the frame's bytes, which keeps the parser in step when the
            // frame belongs to another track or comes before an Opus track was found.
            return webm::Callback::OnFrame(frame, reader, bytes_remaining);
        }
        // The size comes from the file, so it is checked before the buffer is allocated.
        if (*bytes_remaining > kMaxPacketBytes) return fail("The recording could not be decoded");
        m_packet.resize(static_cast<std::size_t>(*bytes_remaining));
        // Reads may be partial, so the loop appends at the offset already reached until nothing
        // remains. If the data ends inside a packet, the reader's end-of-file status is returned
        // and the incomplete packet is not decoded.
        while (*bytes_remaining > 0) {
            std::uint64_t read = 0;
            const auto offset = static_cast<std::size_t>(m_packet.size() - *bytes_remaining);
            const webm::Status status = reader->Read(static_cast<std::size_t>(*bytes_remaining),
                                                     m_packet.data() + offset, &read);
            *bytes_remaining -= read;
            if (!status.ok() && status.code != webm::Status::kOkPartial) return status;
        }
        return decode_packet();
    }

    [[nodiscard]] bool found_track() const { return m_track.has_value(); }
    [[nodiscard]] const std::optional<HttpError>& error() const { return m_error; }
    // Moves the samples out, so call it once, after parsing has finished.
    std::vector<std::int16_t> take_samples() { return std::move(m_samples); }

  private:
    static webm::Status ok() { return webm::Status(webm::Status::kOkCompleted); }

    // The parser stops on any status that is not ok; the error says why.
    webm::Status fail(HttpError error) {
        m_error = std::move(error);
        return webm::Status(webm::Status::kInvalidElementValue);
    }
    webm::Status fail(const std::string& message) { return fail(BadRequest(message)); }

    webm::Status decode_packet() {
        const std::size_t start = m_samples.size();
        // Room for the longest packet is added first, then cut to what was decoded: a 20 ms packet
        // grows the buffer by 1920 and leaves 320. The write pointer is taken after the resize,
        // which may move the buffer.
        m_samples.resize(start + kMaxFrameSamples);
        const int decoded =
            opus_decode(m_decoder.get(), m_packet.data(), static_cast<opus_int32>(m_packet.size()),
                        m_samples.data() + start, kMaxFrameSamples, 0);
        if (decoded < 0) {
            m_samples.resize(start);
            return fail("The recording could not be decoded");
        }
        m_samples.resize(start + static_cast<std::size_t>(decoded));
        // Checked after each packet, so the buffer passes the limit by at most one packet before
        // parsing stops; a recording of exactly m_max_samples is accepted.
        if (m_samples.size() > m_max_samples) {
            return fail(HttpError(413, "The recording is too long to transcribe"));
        }
        return ok();
    }

    std::size_t m_max_samples;
    std::unique_ptr<OpusDecoder, OpusDecoderFree> m_decoder;
    std::optional<std::uint64_t> m_track;
    std::uint64_t m_block_track = 0;
    std::vector<std::uint8_t> m_packet;
    std::vector<std::int16_t> m_samples;
    std::optional<HttpError> m_error;
};

}  // namespace

std::vector<std::int16_t> decode_webm_opus(std::string_view webm, std::size_t max_samples) {
    MemoryReader reader(webm);
    OpusTrackDecoder decoder(max_samples);
    webm::WebmParser parser;
    const webm::Status status = parser.Feed(&decoder, &reader);
    // HttpError carries its JSON details: copying it fails only when memory runs out.
    if (decoder.error()) {
        // Thrown ahead of the status checks: fail() also makes the parser return an error status,
        // which would otherwise turn the 413 into a general 400.
        throw *decoder.error();  // NOLINT(bugprone-exception-copy-constructor-throws)
    }
    // A recording whose last cluster was cut short keeps what was decoded before the cut.
    if (!decoder.found_track()) {
        // Tested before the parser's status, so bytes that are not WebM at all get this message
        // rather than the one about decoding.
        throw BadRequest("The recording must be Opus audio in a WebM file");
    }
    if (!status.completed_ok() && status.code != webm::Status::kEndOfFile) {
        throw BadRequest("The recording could not be decoded");
    }
    return decoder.take_samples();
}

#else

std::vector<std::int16_t> decode_webm_opus(std::string_view, std::size_t) {
    throw HttpError(503, "Transcription is not available on this server");
}

#endif

}  // namespace velkor::assistant
