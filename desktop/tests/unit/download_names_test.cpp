/*
 * Checks the two steps that turn a suggested download name into a path: safeFileName reduces the
 * text to a harmless plain name, and freePath picks a path in a folder that no file occupies yet.
 * The second test works on real files in a temporary directory.
 */
#include "download_names.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace velkor {
namespace {

namespace fs = std::filesystem;

TEST(DownloadNames, KeepsAPlainFileNameOnly) {
    // Both slash kinds count as separators, leading dots and trailing dots or spaces go, and
    // control characters and '?' become '_'. When nothing is left, the name is "download".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"schedule_register_2026-12-16.csv", "schedule_register_2026-12-16.csv"},
        {"../../.bashrc", "bashrc"},
        {"/etc/passwd", "passwd"},
        {"C:\\Windows\\evil.exe", "evil.exe"},
        {"a\nb\tc.csv", "a_b_c.csv"},
        {"report?.pdf", "report_.pdf"},
        {"...", "download"},
        {"", "download"},
        {"trailing. . ", "trailing"},
        {"रिपोर्ट.pdf", "रिपोर्ट.pdf"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(safeFileName(in), out) << in;
    }
    // A long name is cut at a character boundary, never inside a UTF-8 sequence.
    std::string longName;
    // Each round adds two characters of three bytes, 720 bytes in all.
    for (int i = 0; i < 120; ++i) {
        longName += "रि";
    }
    const std::string cut = safeFileName(longName);
    EXPECT_LE(cut.size(), 200U);
    // A cut at exactly 200 bytes would split a character; 198 is the nearest whole one below.
    EXPECT_EQ(cut.size() % 3, 0U);
}

TEST(DownloadNames, NeverReplacesAFileThatIsThere) {
    const fs::path dir = fs::temp_directory_path() / ("velkor-names-" + std::to_string(::getpid()));
    // A leftover file from an earlier run with the same process id would shift the expected
    // numbers.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const auto touch = [](const fs::path& p) { std::ofstream(p) << "x"; };

    // Each touch occupies the path just returned, so the next call has to move one number on.
    EXPECT_EQ(freePath(dir, "list.csv"), dir / "list.csv");
    touch(dir / "list.csv");
    EXPECT_EQ(freePath(dir, "list.csv"), dir / "list (1).csv");
    touch(dir / "list (1).csv");
    EXPECT_EQ(freePath(dir, "list.csv"), dir / "list (2).csv");
    touch(dir / "notes");
    EXPECT_EQ(freePath(dir, "notes"), dir / "notes (1)");
    touch(dir / "archive.tar.gz");
    // The number goes before the last extension only.
    EXPECT_EQ(freePath(dir, "archive.tar.gz"), dir / "archive.tar (1).gz");
    fs::remove_all(dir);
}

}  // namespace
}  // namespace velkor
