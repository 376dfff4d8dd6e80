#include "sequencing/player/entry_start.h"

#include "model/line_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace brv {
namespace {

class EntryStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/brv-entry-start-XXXXXX";
        ASSERT_TRUE(::mkdtemp(tmpl));
        dir = tmpl;
        seq = (dir / "show.seq").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void sideFile(const std::string& text) { std::ofstream(entryStartPath(seq), std::ios::binary) << text; }

    std::filesystem::path dir;
    std::string seq;
};

TEST_F(EntryStartTest, AStartWrittenReadsBackAtItsRateAndNoneRemovesIt) {
    for (const TEntryStart& s :
         {TEntryStart{{10, 0, 5, 0}, tc::FrameRate::Fps25}, TEntryStart{{1, 10, 0, 2}, tc::FrameRate::Fps2997Drop}}) {
        writeEntryStart(seq, s);
        EXPECT_EQ(readEntryStart(seq), s);
    }
    writeEntryStart(seq, std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(entryStartPath(seq)));
    EXPECT_FALSE(readEntryStart(seq));
}

TEST_F(EntryStartTest, ASideFileThatHoldsNoValidStartGivesNone) {
    struct Case {
        const char* what;
        std::string text;
        bool read;
    };
    const Case cases[] = {
        {"LF line ends", "Start=10:00:05:00\nRate=25\n", true},
        {"no rate", "Start=10:00:05:00\r\n", false},
        {"an unknown rate", "Start=10:00:05:00\r\nRate=50\r\n", false},
        {"a frame beyond the rate", "Start=10:00:05:25\r\nRate=25\r\n", false},
        {"a dropped frame", "Start=10:01:00;00\r\nRate=29.97\r\n", false},
        {"longer than a side file can be", "Start=10:00:05:00\r\nRate=25\r\n" + std::string(5000, 'x'), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sideFile(c.text);
        EXPECT_EQ(readEntryStart(seq).has_value(), c.read);
    }
    std::filesystem::remove(entryStartPath(seq));
    std::filesystem::create_directory(entryStartPath(seq)); // a folder in its place
    EXPECT_FALSE(readEntryStart(seq));
}

} // namespace
} // namespace brv
