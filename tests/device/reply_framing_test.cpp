#include "device/reply_framing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace brv {
namespace {

struct Framed {
    std::vector<std::string> lines;
    std::string leftover;
};

Framed frame(const std::vector<std::string>& chunks) {
    ReplyFramer framer;
    Framed out;
    for (const auto& chunk : chunks)
        framer.feed(chunk, [&](std::string&& line) { out.lines.push_back(std::move(line)); });
    out.leftover = framer.buffer();
    return out;
}

std::string joined(const std::vector<std::string>& chunks) {
    std::string all;
    for (const auto& c : chunks) all += c;
    return all;
}

std::vector<std::string> bytes(const std::string& text) {
    std::vector<std::string> out;
    for (char c : text) out.emplace_back(1, c);
    return out;
}

struct FramingCase {
    const char* what;
    std::vector<std::string> chunks;
    std::vector<std::string> lines;
    std::string leftover;
};

// Every case is fed three ways: in its own chunks, as one chunk and byte by
// byte. The lines and what stays in the buffer must not depend on the cut.
TEST(ReplyFramer, LinesAndLeftoverDoNotDependOnHowTheBytesArrive) {
    const std::vector<FramingCase> cases = {
        {"a line split over chunks", {"HP1", "0\r\n"}, {"HP10"}, ""},
        {"two lines in one chunk", {"HP10\r\nVP20\r\n"}, {"HP10", "VP20"}, ""},
        {"a partial line waits", {"CH5\r\nHP"}, {"CH5"}, "HP"},
        {"twelve characters of noise leave one", {"ABCDEFGHIJKL"}, {}, "L"},
        {"ten characters of noise are kept", {"ABCDEFGHIJ"}, {}, "ABCDEFGHIJ"},
        {"twenty-five characters of noise leave three", {"ABCDEFGHIJKLMNOPQRSTUVWXY"}, {}, "WXY"},
        {"ten characters then CR LF make a line", {"I_12345678\r\n"}, {"I_12345678"}, ""},
        {"a ten-character line whose LF comes later", {"I_12345678\r", "\n"}, {"I_12345678"}, ""},
        {"a CR after ten characters that is not a line end", {"I_12345678\rX"}, {}, "X"},
        {"an eleven-character line is lost", {"CH000000005\r\nCH6\r\n"}, {"", "CH6"}, ""},
        {"an overlong line is shed from its start, also when it arrives whole", {"XXXXXXXXXXXCH5\r\n"}, {"CH5"}, ""},
        {"noise, then resynchronised on CR LF", {"garbage\r\nch3\r\n"}, {"garbage", "ch3"}, ""},
        {"LF alone does not end a line", {"CH5\nCH6\r\n"}, {"CH5\nCH6"}, ""},
        {"a lone CR stays in the line", {"\r\r\n"}, {"\r"}, ""},
        {"an empty line", {"\r\n"}, {""}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& chunks : {c.chunks, std::vector<std::string>{joined(c.chunks)}, bytes(joined(c.chunks))}) {
            const Framed got = frame(chunks);
            EXPECT_EQ(got.lines, c.lines);
            EXPECT_EQ(got.leftover, c.leftover);
        }
    }
}

TEST(ReplyFramer, ALineHandlerMayFeedTheFramerAgain) {
    ReplyFramer framer;
    std::vector<std::string> lines;
    bool fedAgain = false;
    std::function<void(std::string &&)> onLine = [&](std::string&& line) {
        lines.push_back(line);
        if (!fedAgain) {
            fedAgain = true;
            framer.feed("ch2\r\n", onLine);
        }
    };
    framer.feed("CH1\r\nHP3\r\n", onLine);
    EXPECT_EQ(lines, (std::vector<std::string>{"CH1", "ch2", "HP3"}));
    EXPECT_EQ(framer.buffer(), "");
}

struct MatchCase {
    std::string line;
    std::optional<ReplyMatch> match;
};

TEST(MatchReply, PrefixesAndValues) {
    const std::vector<MatchCase> cases = {
        {"CH5", ReplyMatch{Reg::ICHM, 5}},
        {"ch5", ReplyMatch{Reg::ICHP, 5}},
        {"ch", ReplyMatch{Reg::ICHP, 0}}, // the prefix alone reads 0
        {"cH5", std::nullopt},
        {"VSTD1", ReplyMatch{Reg::VSTD, 1}}, // passes "VS": rest TD1 does not convert
        {"VS7", ReplyMatch{Reg::VSIZM, 7}},
        {"VSTD", ReplyMatch{Reg::VSTD, 0}},
        {"EFSQ3", ReplyMatch{Reg::EFFSEQ, 3}},
        {"EFS4", ReplyMatch{Reg::EFFSIZ, 4}},
        {"ILSD4", ReplyMatch{Reg::ILSDM, 4}},
        {"ild9", ReplyMatch{Reg::ILDP, 9}},
        {"DEV12", ReplyMatch{Reg::DEV, 12}},
        {"#1", ReplyMatch{Reg::QUERYALL, 1}},
        {"FRZ256", ReplyMatch{Reg::IFRZM, 256}}, // the mirror keeps the low byte, not the matcher
        {"tkev1", ReplyMatch{Reg::TAKEEVA, 1}},
        {"EFx2", ReplyMatch{Reg::EFFHMP, 2}},
        {"EFX2", ReplyMatch{Reg::EFFHMS, 2}},
        {"@", ReplyMatch{Reg::TBAR, 0}},
        {"CH5 ", std::nullopt}, // trailing blank
        {"CH5x", std::nullopt},
        {"CH 5", ReplyMatch{Reg::ICHM, 5}}, // leading blanks
        {"CH   7", ReplyMatch{Reg::ICHM, 7}},
        {"CH ", std::nullopt},
        {"CH+5", ReplyMatch{Reg::ICHM, 5}},
        {"CH-0", ReplyMatch{Reg::ICHM, 0}},
        {"CH+", std::nullopt},
        {"CH$1F", ReplyMatch{Reg::ICHM, 31}},
        {"CHx1f", ReplyMatch{Reg::ICHM, 31}},
        {"CH0x10", ReplyMatch{Reg::ICHM, 16}},
        {"CH-$0", ReplyMatch{Reg::ICHM, 0}},
        {"CH$", std::nullopt},
        {"CH0x", std::nullopt},
        {"CH1F", std::nullopt}, // hexadecimal digits only after a marker
        {"CH007", ReplyMatch{Reg::ICHM, 7}},
        {"", std::nullopt},
        {"E10", std::nullopt},
        {"E13", std::nullopt},
        {"zz9", std::nullopt},
        // Out of range: dropped, whatever the notation.
        {"CH-1", std::nullopt},
        {"CH4294967295", ReplyMatch{Reg::ICHM, 4294967295u}},
        {"CH4294967296", std::nullopt},
        {"CH$FFFFFFFF", ReplyMatch{Reg::ICHM, 4294967295u}},
        {"CH$100000000", std::nullopt},
        {"CH18446744073709551621", std::nullopt}, // wraps to 5 in 64 bits
        {"CH" + std::string(500, '0') + "5", ReplyMatch{Reg::ICHM, 5}},
        {"CH" + std::string(500, '9'), std::nullopt},
        {"CH" + std::string(500, '9') + "x", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 40));
        EXPECT_EQ(matchReply(c.line), c.match);
    }
}

// A typo in the table (a prefix shadowed by an earlier one) would send a
// register's reports to another register.
TEST(MatchReply, EveryRegisterReceivesItsOwnReports) {
    for (std::size_t i = 0; i < kRegisterCount; ++i) {
        const Reg r = static_cast<Reg>(i);
        const std::string prefix(registerInfo(r).prefix);
        SCOPED_TRACE(prefix);
        EXPECT_EQ(matchReply(prefix + "7"), (ReplyMatch{r, 7}));
        EXPECT_EQ(matchReply(prefix + "4294967295"), (ReplyMatch{r, 4294967295u}));
        EXPECT_EQ(matchReply(prefix), (ReplyMatch{r, 0}));
    }
}

TEST(IsErrorReply, OnlyE10AndE13) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"E10", true}, {"E13", true}, {"E13x", true}, {"E1", false}, {"E11", false}, {"e10", false}, {" E10", false},
    };
    for (const auto& [line, error] : cases) EXPECT_EQ(isErrorReply(line), error) << line;
}

TEST(TrailingIdentification, TheAnswerToAProbeAfterNoise) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\x01"
         "DEV12",
         "DEV12"},
        {"zzDEV7", "DEV7"},     // a foreign unit's answer is still its answer
        {"DEVxDEV12", "DEV12"}, // the last one counts
        {"DEV12", ""},          // a whole reply is matchReply's
        {"zzch5", ""},          // only the identification is looked for
        {"zzDEVx", ""},         // the tail must convert
        {"zzDEV", "DEV"},       // the prefix alone reads as 0, as a whole line does
        {"", ""},
    };
    for (const auto& [line, tail] : cases) EXPECT_EQ(trailingIdentification(line), tail) << line;
}

} // namespace
} // namespace brv
