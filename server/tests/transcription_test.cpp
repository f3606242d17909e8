// Dictation at the desk: the browser's WebM/Opus recording is decoded and recognised offline.
// The fixture is the phrase "the patient has a headache" spoken by espeak-ng (voice en-us+f3,
// 120 words a minute) into Chromium's fake microphone and recorded by its MediaRecorder at
// 24 kbit/s, as the desk records.
#include <fstream>
#include <future>
#include <sstream>

#include "assistant/webm_opus.hpp"
#include "shared/http_error.hpp"
#include "support/test_server.hpp"

namespace velkor::testing {
namespace {

std::string fixture(const std::string& name) {
    std::ifstream in(std::filesystem::path(VELKOR_TEST_FIXTURES) / name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    if (bytes.str().empty()) throw std::runtime_error("missing fixture " + name);
    return bytes.str();
}

const std::string kRecording = fixture("scribe-headache.webm");

class TranscriptionTest : public ApiTest {
  protected:
    httplib::Result upload(const std::string& content, const std::string& token,
                           const std::string& field = "audio") const {
        return client().Post("/ai/transcribe", bearer(token),
                             httplib::MultipartFormDataItems{
                                 {field, content, "scribe.webm", "audio/webm;codecs=opus"}});
    }
};

TEST_F(TranscriptionTest, RecognisesADictatedPhrase) {
    const std::string doctor = token_for("doctor@velkor.demo");
    const Json health = body_of(get("/ai/health", doctor));
    EXPECT_EQ(health["transcribe"], true);
    EXPECT_EQ(health["available"], true);

    // The recogniser writes nothing of what it heard (nor anything else) to the server's output.
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    const auto first = upload(kRecording, doctor);
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(first->status, 200) << first->body;
    EXPECT_EQ(body_of(first)["transcript"], "the patient has a headache");
    EXPECT_EQ(err.find("headache"), std::string::npos) << err;
    EXPECT_EQ(out.find("headache"), std::string::npos) << out;
    EXPECT_EQ(err.find("INFO"), std::string::npos) << err;

    // Two desks at once share the one recogniser in turn, each with its own answer.
    auto second = std::async(std::launch::async, [&] { return upload(kRecording, doctor); });
    const auto third = upload(kRecording, token_for("admin@velkor.demo"));
    const auto other = second.get();
    EXPECT_EQ(body_of(other)["transcript"], "the patient has a headache");
    EXPECT_EQ(body_of(third)["transcript"], "the patient has a headache");

    // A recording cut short mid-cluster is transcribed as far as it goes.
    const auto cut = upload(kRecording.substr(0, kRecording.size() / 2), doctor);
    ASSERT_EQ(cut->status, 200) << cut->body;
    EXPECT_TRUE(body_of(cut)["transcript"].is_string()) << cut->body;
}

TEST_F(TranscriptionTest, RefusesWhatItCannotTranscribe) {
    const std::string doctor = token_for("doctor@velkor.demo");
    std::string vorbis = kRecording;
    vorbis.replace(vorbis.find("A_OPUS"), 6, "A_VORB");
    struct Case {
        std::string what, content, field;
        int status;
    };
    const Case cases[] = {
        {"no audio field", kRecording, "file", 400},
        {"an empty file", "", "audio", 400},
        {"not WebM", std::string(4000, 'x'), "audio", 400},
        {"WebM without Opus", vorbis, "audio", 400},
        {"over the body limit", std::string(1024 * 1024 + 1, 'x'), "audio", 413},
    };
    for (const auto& c : cases) {
        const auto res = upload(c.content, doctor, c.field);
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.status) << c.what;
        EXPECT_TRUE(body_of(res)["error"].is_string()) << c.what;
    }
    EXPECT_EQ(post("/ai/transcribe", {{"audio", "x"}}, doctor)->status, 400);
    EXPECT_EQ(upload(kRecording, token_for("nurse@velkor.demo"))->status, 403);
    EXPECT_EQ(upload(kRecording, "")->status, 401);
}

TEST_F(TranscriptionTest, WithoutTheModelTheScribeIsNotOffered) {
    restart([](Options& o) { o.speech_model_dir = "/nonexistent/speech-model"; });
    const std::string doctor = token_for("doctor@velkor.demo");
    const Json health = body_of(get("/ai/health", doctor));
    EXPECT_EQ(health["transcribe"], false);
    EXPECT_EQ(health["suggest"], true);
    EXPECT_EQ(health["available"], true);
    const auto res = upload(kRecording, doctor);
    EXPECT_EQ(res->status, 503);
    EXPECT_EQ(body_of(res)["error"], "Transcription is not available on this server");
}

TEST(WebmOpusDecoding, DecodesTheBrowsersRecordingAndStopsAtTheLimit) {
    using assistant::decode_webm_opus;
    // 4.2 s recorded, at 16 kHz mono.
    const auto samples = decode_webm_opus(kRecording, 16000 * 60);
    EXPECT_NEAR(static_cast<double>(samples.size()) / 16000, 4.2, 0.1);
    try {
        decode_webm_opus(kRecording, 16000);
        FAIL() << "a recording past the limit was decoded";
    } catch (const HttpError& error) {
        EXPECT_EQ(error.status(), 413);
    }
}

}  // namespace
}  // namespace velkor::testing
