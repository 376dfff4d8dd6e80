// The ledger file: appending, rotation, what it refuses to write into,
// what a kill -9 leaves behind and what a full disk does to it.
#include "device/ledger_file.h"
#include "tests/model/temp_folder.h"
#include "tests/support/small_filesystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace brv {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

TEST(LedgerFile, AppendsToWhatIsThereAndRotatesAtItsSize) {
    test::TempFolder dir;
    const std::string path = dir.file("ledger.txt");
    test::TempFolder::writeBytes(path, "earlier run\n");
    {
        LedgerFile file(path, {}, 40);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(file.write("line " + std::to_string(i) + " of the run"), LedgerWrite::Written);
    }
    // 18 bytes a line: two fit in 40, the third starts a new file; the file
    // before the last one is kept, older ones go.
    EXPECT_EQ(linesOf(test::TempFolder::readBytes(path + ".1")),
              (std::vector<std::string>{"line 1 of the run", "line 2 of the run"}));
    EXPECT_EQ(linesOf(test::TempFolder::readBytes(path)),
              (std::vector<std::string>{"line 3 of the run", "line 4 of the run"}));
}

TEST(LedgerFile, RefusesWhatIsNoRegularFileWithoutWaiting) {
    test::TempFolder dir;
    std::filesystem::create_directory(dir.file("folder"));
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
    for (const std::string& path :
         {dir.file("folder"), dir.file("fifo"), std::string("/dev/null"), dir.file("missing/ledger.txt")}) {
        EXPECT_THROW(LedgerFile file(path), std::system_error) << path;
    }
}

TEST(LedgerFile, KilledWriterLeavesEveryLineWrittenWhole) {
    test::TempFolder dir;
    const std::string path = dir.file("ledger.txt");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        LedgerFile file(path);
        for (int i = 0; i < 1000; ++i) file.write("      " + std::to_string(i) + " ms  unit  1  ->  ?");
        ::raise(SIGKILL); // no destructor, no flush at exit
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const auto lines = linesOf(test::TempFolder::readBytes(path));
    ASSERT_EQ(lines.size(), 1000u);
    EXPECT_EQ(lines.back(), "      999 ms  unit  1  ->  ?");
}

TEST(LedgerFile, EveryFileOfTheRunBeginsWithTheHeader) {
    test::TempFolder dir;
    const std::string path = dir.file("ledger.txt");
    {
        LedgerFile file(path, "# run started 12:00", 40);
        EXPECT_EQ(file.begin(), LedgerWrite::Written);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(file.write("line " + std::to_string(i)), LedgerWrite::Written);
    }
    // 20 bytes of header and 7 a line: the files rotate twice.
    EXPECT_EQ(linesOf(test::TempFolder::readBytes(path + ".1")),
              (std::vector<std::string>{"# run started 12:00", "line 2", "line 3"}));
    EXPECT_EQ(linesOf(test::TempFolder::readBytes(path)),
              (std::vector<std::string>{"# run started 12:00", "line 4", "line 5"}));
}

TEST(LedgerFile, AFullDiskLosesLinesOnlyUntilThereIsSpaceAgain) {
    test::SmallFilesystem disk;
    if (!disk.mounted()) GTEST_SKIP() << "needs root to mount a small file system";
    const std::string path = disk.file("ledger.txt");
    LedgerFile file(path, "# header");
    ASSERT_EQ(file.begin(), LedgerWrite::Written);
    ASSERT_EQ(file.write("before"), LedgerWrite::Written);
    disk.fill();
    // The file's last block takes a few more lines; then every line is lost,
    // and only the first loss is news.
    std::vector<LedgerWrite> outcomes;
    int written = 0;
    for (int i = 0; i < 5000 && !file.failing(); ++i)
        if (file.write(std::string(100, 'w')) == LedgerWrite::Written) ++written;
    ASSERT_TRUE(file.failing()) << "the disk never filled";
    for (int i = 0; i < 3; ++i) outcomes.push_back(file.write("lost " + std::to_string(i)));
    EXPECT_EQ(outcomes, std::vector<LedgerWrite>(3, LedgerWrite::StillFailing));
    EXPECT_EQ(file.reason(), std::strerror(ENOSPC));

    disk.release();
    EXPECT_EQ(file.write("after"), LedgerWrite::Resumed);
    EXPECT_EQ(file.write("and on"), LedgerWrite::Written);
    EXPECT_EQ(file.lostAtLastResume(), 4u);

    const auto lines = linesOf(test::TempFolder::readBytes(path));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "# header");
    EXPECT_EQ(lines[1], "before");
    // A line cut short by the full disk ends where the disk ended; the note
    // begins a line of its own.
    const std::vector<std::string> tail(lines.end() - 3, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"# 4 lines lost (" + std::string(std::strerror(ENOSPC)) + ")", "after",
                                              "and on"}));
    for (std::size_t i = 2; i + 3 < lines.size(); ++i) EXPECT_EQ(lines[i].find_first_not_of('w'), std::string::npos);
    EXPECT_GE(static_cast<int>(lines.size()) - 5, written);
}

TEST(LedgerFile, AHeaderThatFindsNoSpaceGoesBeforeTheNextLine) {
    test::SmallFilesystem disk;
    if (!disk.mounted()) GTEST_SKIP() << "needs root to mount a small file system";
    const std::string path = disk.file("ledger.txt");
    disk.fill();
    LedgerFile file(path, "# header");
    EXPECT_EQ(file.begin(), LedgerWrite::Failed);
    EXPECT_EQ(file.write("lost"), LedgerWrite::StillFailing);
    disk.release();
    EXPECT_EQ(file.write("first"), LedgerWrite::Resumed);
    EXPECT_EQ(
        linesOf(test::TempFolder::readBytes(path)),
        (std::vector<std::string>{"# header", "# 1 line lost (" + std::string(std::strerror(ENOSPC)) + ")", "first"}));
}

} // namespace
} // namespace brv
