/*
 * Takes sequences through real files: text is put into a temporary folder, read by a TSequence and
 * compared field by field, or a sequence is saved and its bytes or a second reading are compared.
 * The path is a property of the sequence, so it has to be set before readFile() or writeFile().
 * Text that is no sequence answers false, while a missing file or folder raises EFileError. The
 * fixture's sequence is kept between the reads of one test, which shows what a later read replaces
 * or leaves alone.
 */
#include "model/line_file.h"
#include "model/sequence.h"

#include "tests/model/temp_folder.h"

#include <gtest/gtest.h>

namespace brv {
namespace {

// A 12-second sequence named Intro with one fading effect of 1.5 s on unit 2
// at 3 s, from input 4, as the program saves it.
const std::string kIntro =
    "Name of Sequence=Intro\r\n"
    "Duration of Sequence=12\r\n"
    "Nombre d'effet=1\r\n"
    "\r\n"
    "1 Device=2\r\n"
    "1 Effect Type=1\r\n"
    "1 Preview Chanel=4\r\n"
    "1 Start Time=30\r\n"
    "1 Duration Time=15\r\n"
    "1 Effect Adress=0\r\n"
    "1 Pip Hpos=128\r\n"
    "1 Pip Vpos=128\r\n"
    "1 Pip Size=100\r\n"
    "1 Pip H Size=100\r\n"
    "1 Pip Hmp=128\r\n"
    "1 Pip Vmp=128\r\n"
    "1 Pip Hms=200\r\n"
    "1 Pip Vms=200\r\n"
    "\r\n";

// The framework builds a new fixture for each test, so neither files nor records carry over from
// one test to the next.
class SequenceFile : public ::testing::Test {
protected:
    // Each call overwrites the same file and reads into the same sequence. The result is that of
    // readFile(), and what it raises passes through.
    bool readFrom(const std::string& bytes) {
        const std::string path = folder_.file("in.seq");
        test::TempFolder::writeBytes(path, bytes);
        seq_.setSeqFileName(path);
        return seq_.readFile();
    }
    test::TempFolder folder_;
    TSequence seq_;
};

TEST_F(SequenceFile, ExampleFileReadsAndIsWrittenBackByteForByte) {
    ASSERT_TRUE(readFrom(kIntro));
    EXPECT_EQ(seq_.Name(), "Intro");
    EXPECT_EQ(seq_.Dur(), 12);
    ASSERT_EQ(seq_.count(), 1);
    const TEffect& e = *seq_.effect(1);
    EXPECT_EQ(e.Device(), 2);
    EXPECT_EQ(e.EffType(), tEffType::FADDING);
    EXPECT_EQ(e.PrevC(), 4);
    // Effect times count tenths of a second, so 30 is the start at 3 s, whereas the sequence's own
    // length of 12 is in whole seconds.
    EXPECT_EQ(e.StartT(), 30);
    EXPECT_EQ(e.Dur(), 15);
    EXPECT_EQ(e.EFFADR(), 0);
    EXPECT_EQ(e.HPOS(), 128);
    EXPECT_EQ(e.VMS(), 200);

    const std::string out = folder_.file("out.seq");
    // Saved under another name, so the comparison can't be met by the input file still lying
    // there.
    seq_.setSeqFileName(out);
    ASSERT_TRUE(seq_.writeFile());
    EXPECT_EQ(test::TempFolder::readBytes(out), kIntro);
}

TEST_F(SequenceFile, WriteThenReadGivesTheSameSequenceWithoutNamesOrSelection) {
    TSequence s;
    s.setName("Finale");
    s.setDur(3600);
    // The last kind is given by number, to show that a value which fits in one byte is kept as it
    // is.
    const tEffType kinds[] = {tEffType::HOLDING_PIP, tEffType::SHADOW_TITLE, static_cast<tEffType>(200)};
    int i = 0;
    for (const tEffType k : kinds) {
        auto e = std::make_unique<TEffect>();
        // The name here and the selection below are set only to show that neither reaches the
        // file.
        e->setName("named");
        e->setDevice(16 + i);
        e->setEffType(k);
        e->setPrevC(21 - i);
        // Values differ between fields and between records, so two keys exchanged in writing or
        // reading would show. Starts run -5, 995, 1995, and the extremes of 32 bits are covered as
        // well.
        e->setStartT(-5 + 1000 * i);
        e->setDur(INT32_MAX - i);
        e->setEFFADR(i + 3);
        e->setHPOS(i);
        e->setVPOS(1 + i);
        e->setSIZE(30 + i);
        e->setHSIZE(200 - i);
        e->setHMP(255 - i);
        e->setVMP(INT32_MIN + i);
        e->setHMS(i * 7);
        e->setVMS(i * 9);
        // addEffect() takes over the record and returns its position, which is what selectEffect()
        // expects; e is empty afterwards.
        s.selectEffect(s.addEffect(std::move(e)));
        ++i;
    }
    s.setSeqFileName(folder_.file("finale.seq"));
    ASSERT_TRUE(s.writeFile());

    TSequence r;
    r.setSeqFileName(s.SeqFileName());
    ASSERT_TRUE(r.readFile());
    EXPECT_EQ(r.Name(), "Finale");
    EXPECT_EQ(r.Dur(), 3600);
    EXPECT_TRUE(r.SelectionList().empty());
    ASSERT_EQ(r.count(), s.count());
    for (int n = 1; n <= s.count(); ++n) {
        const TEffect& a = *s.effect(n);
        const TEffect& b = *r.effect(n);
        SCOPED_TRACE(n);
        EXPECT_EQ(b.Name(), "");
        EXPECT_EQ(b.Device(), a.Device());
        EXPECT_EQ(b.EffType(), a.EffType());
        EXPECT_EQ(b.PrevC(), a.PrevC());
        EXPECT_EQ(b.StartT(), a.StartT());
        EXPECT_EQ(b.Dur(), a.Dur());
        EXPECT_EQ(b.EFFADR(), a.EFFADR());
        EXPECT_EQ(b.HPOS(), a.HPOS());
        EXPECT_EQ(b.VPOS(), a.VPOS());
        EXPECT_EQ(b.SIZE(), a.SIZE());
        EXPECT_EQ(b.HSIZE(), a.HSIZE());
        EXPECT_EQ(b.HMP(), a.HMP());
        EXPECT_EQ(b.VMP(), a.VMP());
        EXPECT_EQ(b.HMS(), a.HMS());
        EXPECT_EQ(b.VMS(), a.VMS());
    }
    // Compares the saved form as a whole, on top of the single fields above.
    EXPECT_EQ(r.toText(), s.toText());
}

TEST_F(SequenceFile, KeysAreFoundInSmallLettersAndWithLfAlone) {
    std::string text =
        "name of sequence=Lower\n"
        "DURATION OF SEQUENCE=7\n"
        "nombre d'effet=1\n"
        "\n"
        "1 device=9\n"
        "1 EFFECT TYPE=17\n"
        "1 start time=25\n";
    ASSERT_TRUE(readFrom(text));
    EXPECT_EQ(seq_.Name(), "Lower");
    EXPECT_EQ(seq_.Dur(), 7);
    ASSERT_EQ(seq_.count(), 1);
    EXPECT_EQ(seq_.effect(1)->Device(), 9);
    EXPECT_EQ(seq_.effect(1)->EffType(), tEffType::HOLDING_TITLE);
    EXPECT_EQ(seq_.effect(1)->StartT(), 25);
    // Keys absent from the file read as 0, not as the construction values.
    EXPECT_EQ(seq_.effect(1)->Dur(), 0);
    EXPECT_EQ(seq_.effect(1)->HMS(), 0);
}

TEST_F(SequenceFile, DeclaredCountDecidesHowManyRecordsAreRead) {
    const auto withCount = [](const std::string& count) {
        std::string t = kIntro;
        // The 16 characters replaced are the whole count line without its line end, so the new
        // count stands in the same place.
        t.replace(t.find("Nombre d'effet=1"), 16, "Nombre d'effet=" + count);
        // The text holds records 1 and 2 whatever count is declared.
        return t + "2 Device=5\r\n2 Start Time=60\r\n\r\n";
    };
    // Records declared but not in the file name no unit: they are left
    // out, and counted.
    struct Case {
        std::string count;
        int records;
        int withoutUnit;
    };
    // With 1 declared, record 2 stays unread although the file holds it. With 4, records 3 and 4
    // name no unit and are counted as left out. A negative, empty or malformed count reads as no
    // records, and the file is still valid.
    const Case cases[] = {{"0", 0, 0}, {"1", 1, 0}, {"2", 2, 0}, {"4", 2, 2}, {"-3", 0, 0}, {"", 0, 0}, {"x", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("count " + c.count);
        ASSERT_TRUE(readFrom(withCount(c.count)));
        ASSERT_EQ(seq_.count(), c.records);
        EXPECT_EQ(seq_.recordsWithoutUnit(), c.withoutUnit);
        if (c.records >= 2) {
            EXPECT_EQ(seq_.effect(2)->Device(), 5);
            EXPECT_EQ(seq_.effect(2)->StartT(), 60);
            // The second record has no such line, so the field is 0.
            EXPECT_EQ(seq_.effect(2)->PrevC(), 0);
        }
    }
}

TEST_F(SequenceFile, ValuesAreStoredAsReadWithTheKindsLowByte) {
    std::string text =
        "Name of Sequence=Raw\r\nDuration of Sequence=-4\r\nNombre d'effet=1\r\n\r\n"
        "1 Device=40\r\n1 Effect Type=257\r\n1 Start Time=-20\r\n1 Pip Hpos=12x\r\n";
    ASSERT_TRUE(readFrom(text));
    // Negative lengths and times and a unit of 40 are kept as read; the reader does not bring them
    // into a range.
    EXPECT_EQ(seq_.Dur(), -4);
    EXPECT_EQ(seq_.effect(1)->Device(), 40);
    // 257 is 256 + 1, so its low byte is 1, the number of this kind.
    EXPECT_EQ(seq_.effect(1)->EffType(), tEffType::FADDING);
    EXPECT_EQ(seq_.effect(1)->StartT(), -20);
    EXPECT_EQ(seq_.effect(1)->HPOS(), 0); // malformed
}

TEST_F(SequenceFile, FileWithoutANameIsRejectedAndChangesNothing) {
    ASSERT_TRUE(readFrom(kIntro));
    // Selected so that the loop can also show that a refused read keeps the selection.
    seq_.selectEffect(1);
    // An empty name counts the same as a missing one, and an effect list's name does not serve as
    // a sequence's.
    const std::string rejected[] = {
        "Name of Sequence=\r\nDuration of Sequence=5\r\nNombre d'effet=0\r\n",
        "Duration of Sequence=5\r\nNombre d'effet=0\r\n",
        "Name of Effect List=Palette\r\nNumber of effect=0\r\n",
        "",
    };
    for (const std::string& text : rejected) {
        EXPECT_FALSE(readFrom(text));
        EXPECT_EQ(seq_.Name(), "Intro");
        EXPECT_EQ(seq_.Dur(), 12);
        EXPECT_EQ(seq_.count(), 1);
        // The selection points at records, so it can only stay valid if the refused read left the
        // records in place.
        EXPECT_EQ(seq_.SelectionList().size(), 1u);
    }
}

TEST_F(SequenceFile, ZeroEffectsIsAValidEmptySequence) {
    ASSERT_TRUE(readFrom(kIntro));
    // The selected record is replaced by the next read, so the selection has to be emptied along
    // with it.
    seq_.selectEffect(1);
    ASSERT_TRUE(readFrom("Name of Sequence=Empty\r\nDuration of Sequence=10\r\nNombre d'effet=0\r\n\r\n"));
    EXPECT_EQ(seq_.Name(), "Empty");
    EXPECT_EQ(seq_.count(), 0);
    EXPECT_TRUE(seq_.SelectionList().empty());
}

TEST_F(SequenceFile, MissingFileRaisesAndEmptyFileNameIsNotWritten) {
    seq_.setSeqFileName(folder_.file("absent.seq"));
    EXPECT_THROW(seq_.readFile(), EFileError);

    seq_.setSeqFileName("");
    // An empty file name is answered with false, unlike the missing folder below, which raises.
    EXPECT_FALSE(seq_.writeFile());

    seq_.setSeqFileName(folder_.file("no/such/folder.seq"));
    EXPECT_THROW(seq_.writeFile(), EFileError);
}

TEST_F(SequenceFile, NamesAreSavedSoThatTheFileReadsBack) {
    struct Case {
        std::string name;
        std::string readBack;
    };
    // CR and LF are replaced one by one, which is why "two" and "lines" end up two blanks apart. A
    // name made of blanks is not empty and is kept.
    const Case cases[] = {
        {"", "No Name"},                // an empty name would make the file unreadable
        {"two\r\nlines", "two  lines"}, // a line break would split the line
        {"a=b", "a=b"},
        {"  ", "  "},
        {"caf\xe9", "caf\xe9"}, // 8-bit text kept byte for byte
    };
    for (const Case& c : cases) {
        // A new sequence for each name, while the reading side is reused and must take over the
        // new name each time.
        TSequence s;
        s.setName(c.name);
        s.setSeqFileName(folder_.file("named.seq"));
        ASSERT_TRUE(s.writeFile());
        seq_.setSeqFileName(s.SeqFileName());
        ASSERT_TRUE(seq_.readFile());
        EXPECT_EQ(seq_.Name(), c.readBack);
    }
}

} // namespace
} // namespace brv
