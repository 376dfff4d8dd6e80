// Files come from outside: whatever they hold, the readers answer false or a
// bounded result, and never crash or hang.
#include "model/effect_lines.h"
#include "model/effect_list.h"
#include "model/line_file.h"
#include "model/sequence.h"

#include "tests/model/temp_folder.h"

#include <gtest/gtest.h>

#include <random>

namespace brv {
namespace {

// std::mt19937 gives the same numbers for the same seed on each platform, so a failing case can be
// repeated with identical bytes. Keeping the low 8 bits lets NUL, CR, LF and '=' turn up among
// them.
std::string junk(std::size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(size, '\0');
    for (char& c : s) c = static_cast<char>(gen() & 0xFF);
    return s;
}

struct Hostile {
    const char* what;
    // Given unchanged to both the sequence reader and the effect list reader.
    std::string text;
    bool valid;     // read as a sequence / effect list of that name
    int maxRecords; // at most this many records
};

std::vector<Hostile> hostileFiles() {
    // Names both kinds of file, so that one text is valid for either reader and only the lines
    // after it decide the case.
    const std::string header = "Name of Sequence=S\r\nName of Effect List=S\r\n";
    // The second text passes its length of 7, since a plain literal would end at its first NUL. A
    // count beyond 32 bits parses as 0, so that file is valid but empty.
    return {
        {"binary junk", junk(4096, 1), false, 0},
        {"binary junk with NUL and CR", std::string("\0\r\0\n=\r=", 7) + junk(300, 2), false, 0},
        {"no = at all", std::string(5000, 'a') + "\r\n" + std::string(5000, 'b'), false, 0},
        {"only line ends", std::string(10000, '\n'), false, 0},
        {"two billion effects", header + "Nombre d'effet=2000000000\r\nNumber of effect=2000000000\r\n1 Device=3\r\n",
         true, kMaxEffectsRead},
        {"count beyond 32 bits", header + "Nombre d'effet=99999999999\r\nNumber of effect=99999999999\r\n", true, 0},
        {"negative counts", header + "Nombre d'effet=-5\r\nNumber of effect=-2147483648\r\n", true, 0},
        {"very long line",
         header + "Nombre d'effet=3\r\nNumber of effect=3\r\n1 Device=" + std::string(1 << 20, '7') +
             "\r\n1 Effect Name=" + std::string(1 << 20, 'n'),
         true, 3},
        {"effect index far away",
         header + "Nombre d'effet=2000000000\r\nNumber of effect=2000000000\r\n"
                  "1999999999 Device=1\r\n",
         true, kMaxEffectsRead},
    };
}

TEST(HostileFiles, ReadersGiveFalseOrABoundedResult) {
    for (const Hostile& h : hostileFiles()) {
        SCOPED_TRACE(h.what);
        TSequence s;
        EXPECT_EQ(s.readText(h.text), h.valid);
        // An upper bound and not an exact count, because a sequence drops records that name no
        // unit while an effect list keeps them as blanks.
        EXPECT_LE(s.count(), h.maxRecords);

        TEffectList l;
        EXPECT_EQ(l.readText(h.text), h.valid);
        EXPECT_LE(l.Count(), h.maxRecords);
    }
}

// Declared effects that the file does not hold are blank records, however
// small the file, up to the fixed bound; a larger count stops at the bound.
TEST(HostileFiles, ADeclaredCountIsHonouredUpToAFixedBound) {
    // kMaxEffectsRead + 1 is the first count to be cut. 2000000000 still fits in 32 bits, so there
    // it is the bound that stops the reading and not a failed number.
    const std::pair<std::int64_t, int> cases[] = {{1, 1},
                                                  {40, 40},
                                                  {kMaxEffectsRead, kMaxEffectsRead},
                                                  {kMaxEffectsRead + 1, kMaxEffectsRead},
                                                  {2000000000, kMaxEffectsRead}};
    for (const auto& [declared, records] : cases) {
        SCOPED_TRACE(declared);
        const std::string count = std::to_string(declared);
        const std::string text = "Name of Sequence=S\r\nNombre d'effet=" + count +
                                 "\r\nName of Effect List=L\r\nNumber of effect=" + count + "\r\n1 Device=3\r\n";
        // A sequence keeps only the records that name a unit.
        TSequence s;
        ASSERT_TRUE(s.readText(text));
        // Only record 1 names a unit. With 40 declared, the sequence keeps 1 and counts 39 without
        // a unit, while the list below holds all 40.
        ASSERT_EQ(s.count(), 1);
        EXPECT_EQ(s.effect(1)->Device(), 3);
        EXPECT_EQ(s.recordsWithoutUnit(), records - 1);
        TEffectList l;
        ASSERT_TRUE(l.readText(text));
        EXPECT_EQ(l.Count(), records);
    }
}

TEST(HostileFiles, AFileAboveTheSizeLimitIsNotASequence) {
    test::TempFolder folder;
    const std::string path = folder.file("huge.seq");
    std::string text = "Name of Sequence=Huge\r\nNombre d'effet=0\r\n";
    // The text opens as a valid empty sequence and is padded to one byte over the limit, so its
    // size is the only ground for refusing it.
    text.resize(kMaxLineFileBytes + 1, ' ');
    test::TempFolder::writeBytes(path, text);
    TSequence s;
    s.setName("Before");
    s.setSeqFileName(path);
    EXPECT_FALSE(s.readFile());
    // A refused file must leave the sequence as it was before the read.
    EXPECT_EQ(s.Name(), "Before");
    TEffectList l;
    l.setListFileName(path);
    EXPECT_FALSE(l.readFile());
}

TEST(HostileFiles, JunkMixedIntoAValidFileIsIgnored) {
    std::string text = junk(2000, 3);
    // The leading CR LF ends whatever line the junk left open; without it the name key would be
    // the tail of a junk line and not be found. The CR LF after the unit likewise keeps the later
    // junk out of its value.
    text += "\r\nName of Sequence=Mixed\r\nNombre d'effet=1\r\n1 Device=4\r\n";
    text += junk(2000, 4);
    TSequence s;
    ASSERT_TRUE(s.readText(text));
    ASSERT_EQ(s.count(), 1);
    EXPECT_EQ(s.effect(1)->Device(), 4);
}

} // namespace
} // namespace brv
