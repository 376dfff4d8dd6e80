// The ledger file: appending, rotation, what it refuses to write into, and
// what a kill -9 leaves behind.
#include "device/ledger_file.h"
#include "tests/model/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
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
        TLedgerFile file(path, 40);
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(file.write("line " + std::to_string(i) + " of the run"));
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
    for (const std::string& path : {dir.file("folder"), dir.file("fifo"), std::string("/dev/null"),
                                    dir.file("missing/ledger.txt")}) {
        EXPECT_THROW(TLedgerFile file(path), std::system_error) << path;
    }
}

TEST(LedgerFile, KilledWriterLeavesEveryLineWrittenWhole) {
    test::TempFolder dir;
    const std::string path = dir.file("ledger.txt");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TLedgerFile file(path);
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

} // namespace
} // namespace brv
