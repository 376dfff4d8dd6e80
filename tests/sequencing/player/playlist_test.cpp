/*
 * Checks a playlist against real files in a temporary folder: what writeFile puts on disk, how
 * readFile sorts out good, foreign and unreachable entries, and what moving and replacing do to
 * the order. seqFile writes a small sequence and returns its path, which goes to appendFile or
 * into a playlist text put together by hand. The tests then compare names, read by 1-based
 * position, or the count.
 */
#include "sequencing/player/playlist.h"

#include "tests/model/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

namespace brv {
namespace {

using test::TempFolder;
using Status = TPlaylist::ReadResult::Status;

class PlaylistTest : public ::testing::Test {
protected:
    // A ".seq" file of that name and length in the folder.
    std::string seqFile(const std::string& name, int seconds) {
        TSequence s;
        s.setName(name);
        s.setDur(seconds);
        s.setSeqFileName(folder.file(name + ".seq"));
        s.writeFile();
        return s.SeqFileName();
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (int n = 1; n <= list.count(); ++n) out.push_back(list.entry(n)->Name());
        return out;
    }

    TempFolder folder;
    TPlaylist list;
};

TEST_F(PlaylistTest, ThreeEntriesSaveAsFourLinesAndReadBackInOrder) {
    for (const char* name : {"Intro", "Main", "Finale"}) ASSERT_TRUE(list.appendFile(seqFile(name, 12)));
    const std::string hpl = folder.file("show.hpl");
    list.writeFile(hpl);
    // clang-format off
    EXPECT_EQ(TempFolder::readBytes(hpl), "nbr sequence=3\r\n"
                                          "Sequence File 1=" + folder.file("Intro.seq") + "\r\n"
                                          "Sequence File 2=" + folder.file("Main.seq") + "\r\n"
                                          "Sequence File 3=" + folder.file("Finale.seq") + "\r\n");
    // clang-format on
    TPlaylist again;
    const auto result = again.readFile(hpl);
    EXPECT_EQ(result.status, Status::Read);
    ASSERT_EQ(again.count(), 3);
    EXPECT_EQ(TPlaylist::itemText(*again.entry(2)), " Main   -   12s");
}

// A loads; notes.seq opens but holds no sequence and lands in result.invalid; gone.seq cannot be
// opened and ends the reading, so D is never added although its file is good. The status stays
// Read, since the playlist file itself was read.
TEST_F(PlaylistTest, ReadingSkipsWhatIsNotASequenceAndStopsAtAFileThatCannotBeOpened) {
    const std::string notSeq = folder.file("notes.seq");
    TempFolder::writeBytes(notSeq, "hello\r\n");
    const std::string missing = folder.file("gone.seq");
    const std::string hpl = folder.file("show.hpl");
    TempFolder::writeBytes(hpl, "nbr sequence=4\r\nSequence File 1=" + seqFile("A", 5) +
                                    "\r\nSequence File 2=" + notSeq + "\r\nSequence File 3=" + missing +
                                    "\r\nSequence File 4=" + seqFile("D", 5) + "\r\n");
    // An entry from before the read, which must be gone afterwards.
    list.append(std::make_unique<TSequence>());
    const auto result = list.readFile(hpl);
    EXPECT_EQ(result.status, Status::Read);
    EXPECT_EQ(names(), (std::vector<std::string>{"A"}));
    EXPECT_EQ(result.invalid, (std::vector<std::string>{notSeq}));
    EXPECT_NE(result.openError.find("gone.seq"), std::string::npos);
}

TEST_F(PlaylistTest, APlaylistFileThatIsNotOneChangesNothing) {
    const std::string fifo = folder.file("pipe.hpl");
    // Opening a pipe for reading normally blocks until a writer comes, so a readFile that did not
    // turn it away would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string noCount = folder.file("nocount.hpl");
    TempFolder::writeBytes(noCount, "Sequence File 1=" + seqFile("A", 5) + "\r\n");
    const std::string huge = folder.file("huge.hpl");
    TempFolder::writeBytes(huge, "nbr sequence=2000000000\r\n");
    struct Case {
        std::string path;
        Status status;
        int count;
    };
    const Case cases[] = {
        {folder.file("absent.hpl"), Status::Unopenable, 1},
        {folder.path().string(), Status::Unopenable, 1},
        {fifo, Status::Unopenable, 1},
        {noCount, Status::NotPlaylist, 1},
        {huge, Status::Read, 0}, // read up to the bound: every listed name is empty, hence unopenable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // With one entry there beforehand, a count of 1 means the list was left alone and 0 that
        // the read replaced it.
        TPlaylist kept;
        kept.append(std::make_unique<TSequence>());
        EXPECT_EQ(kept.readFile(c.path).status, c.status);
        EXPECT_EQ(kept.count(), c.count);
    }
}

TEST_F(PlaylistTest, MovingAndReplacingKeepEveryOtherEntryInPlace) {
    for (const char* name : {"A", "B", "C", "D"}) ASSERT_TRUE(list.appendFile(seqFile(name, 5)));
    // The entry is taken out and put in at the target place: A goes from 1 to 3, and B and C move
    // up by one.
    list.move(1, 3);
    EXPECT_EQ(names(), (std::vector<std::string>{"B", "C", "A", "D"}));
    list.move(4, 1);
    EXPECT_EQ(names(), (std::vector<std::string>{"D", "B", "C", "A"}));
    list.appendFile(folder.file("B.seq"));
    // Entries are matched by file name, as name and duration differ. B2 is never written to disk,
    // so the new values must come from this object. The file stands in the list twice, at 2 and 5,
    // and both places change.
    TSequence saved;
    saved.setName("B2");
    saved.setDur(9);
    saved.setSeqFileName(folder.file("B.seq"));
    EXPECT_EQ(list.replaceEntriesOf(saved), 5);
    EXPECT_EQ(names(), (std::vector<std::string>{"D", "B2", "C", "A", "B2"}));
    EXPECT_EQ(list.entry(2)->Dur(), 9);
}

} // namespace
} // namespace brv
