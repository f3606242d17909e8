/*
 * Checks the print commands and the line writer by pointing them at a pipe and comparing the exact
 * bytes that come out. Commands go through a registry whose worker runs on the spot or is joined,
 * so each answer is there when dispatch returns. A test must close the write end before it can
 * read to the end of the pipe, which drain does by itself. A fake printer stands in where the
 * handed-on document matters.
 */
#include "commands.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <set>
#include <thread>

#include "output_line.hpp"
#include "print_commands.hpp"

namespace velkor {
namespace {

// A pipe whose read end is drained into a string.
class Pipe {
  public:
    Pipe() { EXPECT_EQ(::pipe(m_fds), 0); }
    ~Pipe() {
        closeWrite();
        ::close(m_fds[0]);
    }
    int writeEnd() const { return m_fds[1]; }
    // Setting -1 makes a second call harmless: drain closes the end and the destructor calls this
    // again. Without it the second close could hit a descriptor number reused elsewhere.
    void closeWrite() {
        if (m_fds[1] >= 0) ::close(m_fds[1]);
        m_fds[1] = -1;
    }
    // For output small enough to sit in the pipe's buffer, since nothing reads until the writer is
    // finished.
    std::string drain() {
        closeWrite();
        return drainWhenDone();
    }
    // Reads until every write end is closed.
    std::string drainWhenDone() {
        std::string out;
        char buf[4096];
        // read gives 0 only at end of file, once the last write end is closed; an error gives a
        // negative value and ends the loop too.
        for (ssize_t n; (n = ::read(m_fds[0], buf, sizeof buf)) > 0;)
            out.append(buf, static_cast<std::size_t>(n));
        return out;
    }

  private:
    int m_fds[2]{-1, -1};
};

// Runs worker tasks at once on the calling thread, so tests see their answers synchronously.
CommandRegistry inlineRegistry() {
    return CommandRegistry([](const std::function<void()>& task) { task(); });
}

// The callback writes to a local by reference, so the answer must come before dispatch returns. A
// missing answer fails the test and turns into a CommandError, which errorOf can still read.
CommandResult call(const CommandRegistry& registry, std::string_view op, const Json& args) {
    std::optional<CommandResult> result;
    registry.dispatch(op, args, [&](CommandResult r) { result = std::move(r); });
    EXPECT_TRUE(result.has_value()) << op;
    return result.value_or(CommandError{"no answer"});
}

std::string errorOf(const CommandResult& r) {
    const auto* e = std::get_if<CommandError>(&r);
    return e == nullptr ? "" : e->message;
}

// The values pass through unparsed: the prescription has a real line break between its fields and
// an escaped one inside a string, and both must come out as they went in.
TEST(PrintCommands, WriteTheirExactLinesAndAnswerNull) {
    Pipe out;
    auto registry = inlineRegistry();
    registerPrintCommands(registry, out.writeEnd());
    const std::vector<std::tuple<std::string, std::string, std::string>> calls = {
        {"print_receipt", "receiptJson", R"({"invoice":"INV-1","total":"1200.50"})"},
        {"print_prescription", "rxJson",
         "{\"lines\":[\"Paracetamol\"],\n\"note\":\"two\\nlines\"}"},
        {"print_wristband", "patientJson", R"({"mrn":"MRN-7","name":"Asha Rao"})"},
        {"print_ipd_final_bill", "admissionId", "ADM-42"},
    };
    for (const auto& [op, arg, value] : calls) {
        EXPECT_EQ(std::get<Json>(call(registry, op, {{arg, value}})), Json(nullptr)) << op;
    }
    EXPECT_EQ(out.drain(),
              "PRINT_RECEIPT: {\"invoice\":\"INV-1\",\"total\":\"1200.50\"}\n"
              "PRINT_PRESCRIPTION: {\"lines\":[\"Paracetamol\"],\n\"note\":\"two\\nlines\"}\n"
              "PRINT_WRISTBAND: {\"mrn\":\"MRN-7\",\"name\":\"Asha Rao\"}\n"
              "PRINT_IPD_FINAL_BILL: admission_id=ADM-42\n");
}

TEST(PrintCommands, RejectMissingOrMistypedArgumentsBeforeWriting) {
    Pipe out;
    auto registry = inlineRegistry();
    registerPrintCommands(registry, out.writeEnd());
    EXPECT_EQ(errorOf(call(registry, "print_ipd_final_bill", {{"admissionId", 42}})),
              "print_ipd_final_bill: argument \"admissionId\" must be a string");
    EXPECT_EQ(errorOf(call(registry, "print_receipt", Json::object())),
              "print_receipt: missing argument \"receiptJson\"");
    EXPECT_EQ(errorOf(call(registry, "print_receipt", {{"receiptJson", {{"a", 1}}}})),
              "print_receipt: argument \"receiptJson\" must be a string");
    EXPECT_EQ(errorOf(call(registry, "print_wristband", Json::array())),
              "print_wristband: arguments must be an object");
    EXPECT_EQ(errorOf(call(registry, "print_everything", Json::object())),
              "unknown operation: print_everything");
    EXPECT_EQ(out.drain(), "");
}

TEST(PrintCommands, SucceedWithoutUsableStandardOutput) {
    // The default action of SIGPIPE would end the test process at the first write to the broken
    // pipe.
    std::signal(SIGPIPE, SIG_IGN);  // as the application does
    int broken[2];
    ASSERT_EQ(::pipe(broken), 0);
    ::close(broken[0]);  // nobody reads: EPIPE
    // An invalid descriptor and a pipe without a reader: both still answer null, so output trouble
    // is not reported as a failed print.
    for (const int fd : {-1, broken[1]}) {
        auto registry = inlineRegistry();
        registerPrintCommands(registry, fd);
        EXPECT_EQ(std::get<Json>(call(registry, "print_receipt", {{"receiptJson", "{}"}})),
                  Json(nullptr));
    }
    ::close(broken[1]);
}

TEST(PrintCommands, FinalBillRunsOnAWorker) {
    std::atomic<int> tasks{0};
    CommandRegistry registry([&](const std::function<void()>& task) {
        ++tasks;
        // Joined at once, because call keeps its result on the stack and the worker must be done
        // before it returns.
        std::thread(task).join();
    });
    Pipe out;
    registerPrintCommands(registry, out.writeEnd());
    call(registry, "print_ipd_final_bill", {{"admissionId", "7"}});
    call(registry, "print_receipt", {{"receiptJson", "{}"}});
    // Only the final bill went through the runner; the receipt was answered without it.
    EXPECT_EQ(tasks, 1);
}

// Records what the print commands hand on, answering like the shell's printer.
class FakePrinter final : public DocumentPrinter {
  public:
    void print(DocumentKind kind, Json payload, Json facility, Reply reply) override {
        jobs.push_back({kind, std::move(payload), std::move(facility)});
        reply(Json{{"file", "/downloads/x.pdf"}});
    }
    struct Job {
        DocumentKind kind;
        Json payload;
        Json facility;
    };
    std::vector<Job> jobs;
};

// Two calls reach the printer and three are refused, yet all five leave their line, in call order.
TEST(PrintCommands, WithAPrinterWriteTheLineThenHandOnTheParsedDocument) {
    Pipe out;
    FakePrinter printer;
    auto registry = inlineRegistry();
    registerPrintCommands(registry, out.writeEnd(), &printer);
    EXPECT_EQ(std::get<Json>(call(registry, "print_receipt",
                                  {{"receiptJson", R"({"invoice_number":"OPD-1"})"},
                                   {"facilityJson", R"({"timeZone":"Asia/Kolkata"})"}})),
              (Json{{"file", "/downloads/x.pdf"}}));
    EXPECT_EQ(
        std::get<Json>(call(registry, "print_ipd_final_bill",
                            {{"admissionId", "ADM-1"}, {"accountJson", R"({"invoice":{}})"}})),
        (Json{{"file", "/downloads/x.pdf"}}));
    // The line is written first, whatever becomes of the document.
    EXPECT_EQ(errorOf(call(registry, "print_wristband", {{"patientJson", "not json"}})),
              "print_wristband: patientJson is not a JSON object");
    EXPECT_EQ(errorOf(call(registry, "print_ipd_final_bill", {{"admissionId", "ADM-2"}})),
              "print_ipd_final_bill: missing argument \"accountJson\"");
    EXPECT_EQ(
        errorOf(call(registry, "print_token_slip", {{"tokenJson", "{}"}, {"facilityJson", 5}})),
        "print_token_slip: argument \"facilityJson\" must be a string");
    ASSERT_EQ(printer.jobs.size(), 2U);
    EXPECT_EQ(printer.jobs[0].kind, DocumentKind::Receipt);
    EXPECT_EQ(printer.jobs[0].payload, (Json{{"invoice_number", "OPD-1"}}));
    EXPECT_EQ(printer.jobs[0].facility, (Json{{"timeZone", "Asia/Kolkata"}}));
    EXPECT_EQ(printer.jobs[1].kind, DocumentKind::IpdFinalBill);
    // No facilityJson was given, which reaches the printer as an empty object.
    EXPECT_EQ(printer.jobs[1].facility, Json::object());
    EXPECT_EQ(out.drain(),
              "PRINT_RECEIPT: {\"invoice_number\":\"OPD-1\"}\n"
              "PRINT_IPD_FINAL_BILL: admission_id=ADM-1\n"
              "PRINT_WRISTBAND: not json\n"
              "PRINT_IPD_FINAL_BILL: admission_id=ADM-2\n"
              "PRINT_TOKEN_SLIP: {}\n");
}

TEST(WriteLine, ConcurrentLinesNeverInterleave) {
    Pipe out;
    const int fd = out.writeEnd();
    // Lines longer than the pipe's atomic-write size, from many threads, read concurrently.
    std::vector<std::thread> writers;
    for (int t = 0; t < 8; ++t) {
        writers.emplace_back([fd, t] {
            for (int i = 0; i < 50; ++i) {
                // Body length and letter both follow from the thread: 'c' is thread 2 with 5000 +
                // 2 * 40 = 5080 letters, so a mixed or cut line shows in either.
                writeLine(
                    fd, "PRINT_RECEIPT: " + std::string(5000 + t * 40, static_cast<char>('a' + t)));
            }
        });
    }
    std::string result;
    // Must run beside the writers: 400 lines of over 5000 bytes overfill the pipe, and writers
    // with no reader would block so that their join never returns.
    std::thread reader([&] { result = out.drainWhenDone(); });
    for (auto& w : writers) w.join();
    // After the writers, which still use the descriptor, and before joining the reader, which
    // waits for end of file.
    out.closeWrite();
    reader.join();
    std::set<char> kinds;
    std::size_t lines = 0;
    for (std::size_t pos = 0; pos < result.size(); ++lines) {
        const auto nl = result.find('\n', pos);
        ASSERT_NE(nl, std::string::npos);
        const std::string line = result.substr(pos, nl - pos);
        ASSERT_EQ(line.rfind("PRINT_RECEIPT: ", 0), 0U);
        // 15 is the length of the prefix "PRINT_RECEIPT: " with its blank.
        const std::string body = line.substr(15);
        ASSERT_EQ(body, std::string(5000 + static_cast<std::size_t>(body.front() - 'a') * 40,
                                    body.front()));
        kinds.insert(body.front());
        pos = nl + 1;
    }
    EXPECT_EQ(lines, 400U);
    EXPECT_EQ(kinds.size(), 8U);
}

}  // namespace
}  // namespace velkor
