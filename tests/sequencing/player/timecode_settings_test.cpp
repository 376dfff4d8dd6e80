/*
 * Writes timecode settings to a file in a fresh temporary folder and expects read() to return them
 * unchanged, then gives it texts, and finally a missing file, for which it must return nothing.
 */
#include "sequencing/player/timecode_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace brv {
namespace {

class TimecodeSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the real folder name over the X's, so this has to be a writable array.
        char tmpl[] = "/tmp/brv-timecode-settings-XXXXXX";
        ASSERT_TRUE(::mkdtemp(tmpl));
        dir = tmpl;
        file = (dir / TTimecodeSettings::kFileName).string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::string file;
};

TEST_F(TimecodeSettingsTest, WhatIsWrittenReadsBackAtItsRate) {
    // The second path contains an equals sign, so a line has to be split at its first one.
    for (const TTimecodeSettings& s :
         {TTimecodeSettings{"Art-Net", "10.0.0.5", {10, 0, 5, 0}, tc::FrameRate::Fps25},
          TTimecodeSettings{"File", "/shows/rehearsal take=2.wav", {23, 59, 59, 29}, tc::FrameRate::Fps2997Drop},
          TTimecodeSettings{"JACK MIDI", "", {1, 0, 0, 0}, tc::FrameRate::Fps24}}) {
        SCOPED_TRACE(s.source);
        s.write(file);
        EXPECT_EQ(TTimecodeSettings::read(file), s);
    }
}

TEST_F(TimecodeSettingsTest, AFileWithoutAValidStartGivesNothing) {
    // Drop-frame counting leaves out frames 00 and 01 at the start of a minute unless the minute
    // is a multiple of ten, so 10:01:00:00 does not exist at 29.97.
    const char* texts[] = {"Source=Art-Net\r\n",                                  // no start
                           "Source=File\r\nStart=10:00:05:00\r\nRate=26\r\n",     // no such rate
                           "Source=File\r\nStart=10:00:65:00\r\nRate=25\r\n",     // no such address
                           "Source=File\r\nStart=10:01:00:00\r\nRate=29.97\r\n"}; // dropped at 29.97
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // The temporary stream closes at the end of the statement, so read() sees the whole text.
        std::ofstream(file, std::ios::binary) << text;
        EXPECT_FALSE(TTimecodeSettings::read(file));
    }
    std::filesystem::remove(file);
    EXPECT_FALSE(TTimecodeSettings::read(file));
}

} // namespace
} // namespace brv
