/*
 * Checks number parsing, key lookup and line joining on text in memory, then saving, loading and
 * moving aside on real files. Each file test builds its own temporary folder, so no state passes
 * between tests. A failed operation is expected as EFileError, whereas a file over the size limit
 * loads as an empty optional. Saves are judged by what is left on disk: the content, the mode, the
 * type of the entry and the absence of temporaries.
 */
#include "model/line_file.h"

#include "tests/model/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <cstdio>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace brv {
namespace {

// Blanks around the number and one leading sign are accepted, and the rest must be decimal digits
// that fit in 32 bits. Since a malformed text gives 0, a caller can't tell it from a real 0 by the
// result alone.
TEST(LineFile, NumbersReadAsDecimalAndAnythingMalformedAsZero) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // The limits are tried from both sides: 2147483647 is kept, and one more gives 0 instead of
    // being clamped or wrapped to a negative number.
    const Case cases[] = {
        {"", 0},
        {"12", 12},
        {"-5", -5},
        {"+7", 7},
        {" 3\t", 3},
        {"007", 7},
        {"0", 0},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"99999999999999999999", 0},
        {"12a", 0},
        {"a12", 0},
        {"0x10", 0},
        {"$10", 0},
        {"1 2", 0},
        {"--1", 0},
        {"-", 0},
        {"+", 0},
        {"1.5", 0},
        {"\xff", 0},
    };
    // The quotes in the message make an empty text or surrounding blanks visible when a case
    // fails.
    for (const Case& c : cases) EXPECT_EQ(parseNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(LineFile, LookupTakesTheFirstLineOfAKeyWhateverItsCase) {
    const std::string text =
        "Alpha=1\r\n"
        "alpha=2\r\n"
        "BETA=x=y\r\n"
        "no equals sign\r\n"
        "Gamma=\r\n"
        " Delta=4\r\n"
        "1 Pip Hpos=9\n"
        "1 PIP HPOS=10\n"
        "last=line without end";
    const TKeyValueIndex index(text);
    EXPECT_EQ(index.value("ALPHA"), "1");
    // The key ends at the first '=', so later ones belong to the value.
    EXPECT_EQ(index.value("beta"), "x=y");
    EXPECT_EQ(index.value("gamma"), "");
    // value() answers an empty string both for a key with nothing after its '=' and for an absent
    // key; has() is what tells them apart.
    EXPECT_TRUE(index.has("gamma"));
    EXPECT_EQ(index.number("gamma"), 0);
    // Leading blanks are part of the key: the line is found as " delta" and not as "Delta".
    EXPECT_FALSE(index.has("Delta"));
    EXPECT_EQ(index.value(" delta"), "4");
    EXPECT_EQ(index.value("no equals sign"), "");
    EXPECT_FALSE(index.has("no equals sign"));
    // Of the two lines that differ only in case the earlier one wins, so the result is 9 and not
    // 10.
    EXPECT_EQ(index.number("1 pip hpos"), 9);
    EXPECT_EQ(index.value("LAST"), "line without end");
    EXPECT_EQ(index.value("missing"), "");
    // The blank belongs to the prefix, so that record 1 is not confused with record 10 or 12.
    EXPECT_TRUE(index.hasKeyStartingWith("1 "));
    EXPECT_FALSE(index.hasKeyStartingWith("2 "));
}

TEST(LineFile, CrLfLfAndCrAloneAllEndALine) {
    // The blank line before e adds no key and does not stop the reading, and the last line needs
    // no line end.
    const TKeyValueIndex index("a=1\r\nb=2\nc=3\rd=4\r\n\r\ne=5");
    EXPECT_EQ(index.value("a"), "1");
    EXPECT_EQ(index.value("b"), "2");
    EXPECT_EQ(index.value("c"), "3");
    EXPECT_EQ(index.value("d"), "4");
    EXPECT_EQ(index.value("e"), "5");
}

TEST(LineFile, JoinEndsEveryLineWithCrLf) {
    // An empty entry becomes a blank line, while an empty list gives no text at all, not even a
    // line end.
    EXPECT_EQ(joinLines({"a=1", "", "b=2"}), "a=1\r\n\r\nb=2\r\n");
    EXPECT_EQ(joinLines({}), "");
}

TEST(LineFile, AtomicSaveReplacesTheWholeFileAndLeavesNoTemporary) {
    test::TempFolder folder;
    const std::string path = folder.file("show.seq");
    saveFileAtomically(path, "a long first version\r\n");
    // Shorter than the first version, so bytes left over from the old content would show.
    saveFileAtomically(path, "v2\r\n");
    EXPECT_EQ(test::TempFolder::readBytes(path), "v2\r\n");
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path())) ++entries;
    // Counts the saved file alone; a temporary left beside it would make this 2.
    EXPECT_EQ(entries, 1);
}

TEST(LineFile, AtomicSaveGivesItsModeWhateverTheModeOfTheFileItReplaces) {
    // A file made unreadable meanwhile comes back readable, so that the
    // next start does not find it unreadable and move it aside.
    struct Case {
        int oldMode; // -1: no file before
        unsigned mode;
    };
    // The pair 0644 and 0600 shows that the mode comes from the argument and is not taken over
    // from the old file.
    const Case cases[] = {{-1, kSavedFileMode},   {0, kSavedFileMode}, {0640, kSavedFileMode},
                          {0777, kSavedFileMode}, {0644, 0600},        {-1, 0600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.oldMode) + " -> " + std::to_string(c.mode));
        test::TempFolder folder;
        const std::string path = folder.file("list.ebx");
        if (c.oldMode >= 0) {
            test::TempFolder::writeBytes(path, "one");
            // Set after the content is written, because a file of mode 0 can't be opened for
            // writing by an ordinary user.
            ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(c.oldMode)), 0);
        }
        saveFileAtomically(path, "two", c.mode);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // st_mode also carries the file type, which the mask removes before the comparison.
        EXPECT_EQ(st.st_mode & 0777, c.mode);
        EXPECT_EQ(test::TempFolder::readBytes(path), "two");
    }
}

TEST(LineFile, AFailedSaveNamesTheFileAskedForNeverItsTemporary) {
    test::TempFolder folder;
    std::filesystem::create_directory(folder.file("gone"));
    const std::string target = folder.file("gone/show.seq");
    // The folder is removed again so that the save fails with ENOENT, a reason whose text is known
    // in advance.
    std::filesystem::remove(folder.file("gone"));
    try {
        saveFileAtomically(target, "x");
        FAIL() << "saved into a removed folder";
    } catch (const EFileError& e) {
        // Comparing the whole message, with the path, a CR and the system's reason, leaves no room
        // for a temporary's name. reason() holds the last part alone.
        EXPECT_EQ(std::string(e.what()), "cannot write " + target + "\r" + std::strerror(ENOENT));
        EXPECT_EQ(e.reason(), std::strerror(ENOENT));
    }
}

TEST(LineFile, AtomicSaveThroughASymbolicLinkReplacesItsTarget) {
    test::TempFolder folder;
    const std::string target = folder.file("real.seq");
    const std::string link = folder.file("link.seq");
    saveFileAtomically(target, "old");
    std::filesystem::create_symlink(target, link);
    saveFileAtomically(link, "new");
    // Replacing the entry at the link's own path would turn the link into a regular file and leave
    // the target with the old text.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(test::TempFolder::readBytes(target), "new");
}

TEST(LineFile, SaveIntoAMissingFolderRaisesAndCreatesNothing) {
    test::TempFolder folder;
    const std::string path = folder.file("missing/show.seq");
    EXPECT_THROW(saveFileAtomically(path, "x"), EFileError);
    // A save does not create the folders it lacks.
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing")));
}

TEST(LineFile, LoadRefusesWhatIsNotARegularFileAndStopsAtTheSizeLimit) {
    test::TempFolder folder;
    EXPECT_THROW(loadFileBytes(folder.file("absent.seq")), EFileError);
    EXPECT_THROW(loadFileBytes(folder.path().string()), EFileError);
    // This device never reports an end of file, so reading until the end would not finish.
    EXPECT_THROW(loadFileBytes("/dev/zero"), EFileError);
    const std::string fifo = folder.file("pipe.seq");
    // An ordinary open of a FIFO for reading waits for a writer. None exists here, so a load that
    // opened it that way would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_THROW(loadFileBytes(fifo), EFileError);

    const std::string path = folder.file("big.seq");
    test::TempFolder::writeBytes(path, std::string(100, 'x'));
    // The limit is inclusive: 100 bytes pass a limit of 100, and a limit of 99 gives nullopt
    // without raising.
    EXPECT_EQ(loadFileBytes(path, 100), std::string(100, 'x'));
    EXPECT_EQ(loadFileBytes(path, 99), std::nullopt);
}

TEST(LineFile, AtomicSaveRefusesAnythingButARegularFileAndWritesNothingThrough) {
    test::TempFolder folder;
    const std::string device = folder.file("zero");
    // Making a device node needs privilege, so a failure here only drops the two device cases
    // added below.
    const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0;
    const std::string fifo = folder.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string sock = folder.file("sock");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sock.c_str());
    // Binding is what creates the socket's entry in the folder; the descriptor stays open until
    // the cases are done.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    std::filesystem::create_directory(folder.file("dir"));

    struct Case {
        const char* what;
        std::string path;      // what is saved to
        std::string pointedAt; // a link's target, or empty
    };
    std::vector<Case> cases = {
        {"a folder", folder.file("dir"), ""},
        {"a FIFO", fifo, ""},
        {"a socket", sock, ""},
        {"a dangling link", folder.file("dangling.ini"), folder.file("nowhere")},
        {"a link to a FIFO", folder.file("to-fifo.ini"), fifo},
        {"a link to a folder", folder.file("to-dir.ini"), folder.file("dir")},
    };
    if (haveDevice) {
        cases.push_back({"a device node", device, ""});
        cases.push_back({"a link to a device node", folder.file("to-zero.ini"), device});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.pointedAt.empty()) std::filesystem::create_symlink(c.pointedAt, c.path);
        // symlink_status looks at the entry itself, so a link replaced by a regular file counts as
        // a change of type.
        const auto typeBefore = std::filesystem::symlink_status(c.path).type();
        try {
            saveFileAtomically(c.path, "defaults");
            ADD_FAILURE() << "saved";
        } catch (const EFileError& e) {
            // Only the start is compared, because the reason after the CR differs from case to
            // case. The path must be the one asked for, even where that is a link.
            EXPECT_TRUE(std::string(e.what()).starts_with("cannot write " + c.path + "\r")) << e.what();
        }
        EXPECT_EQ(std::filesystem::symlink_status(c.path).type(), typeBefore);
        // The dangling link's target must not exist at all, which is checked once after the loop.
        if (!c.pointedAt.empty() && c.pointedAt != folder.file("nowhere")) {
            EXPECT_NE(std::filesystem::status(c.pointedAt).type(), std::filesystem::file_type::regular);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder.file("nowhere"))) << "a dangling link made its target";
    // The iterator leaves out "." and "..", so a name that begins with a dot can only be a
    // leftover.
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << "temporary left: " << entry.path();
    ::close(fd);
    // Skipping comes last, so that the cases which need no privilege have been checked by then.
    if (!haveDevice) GTEST_SKIP() << "no device node could be made here (mknod needs privilege)";
}

TEST(LineFile, MoveAsideRenamesTheEntryItselfUnderADatedName) {
    test::TempFolder folder;
    const std::string target = folder.file("kept");
    test::TempFolder::writeBytes(target, "the operator's");
    const std::string link = folder.file("input.ini");
    std::filesystem::create_symlink(target, link);

    const std::string first = moveAside(link);
    // Only the start of the added date is compared, since the rest depends on the clock.
    EXPECT_TRUE(first.starts_with(link + ".20")) << first;
    EXPECT_TRUE(std::filesystem::is_symlink(first));
    // Asks about the link's own entry; exists() on the plain path would follow a link to its
    // target.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
    EXPECT_EQ(test::TempFolder::readBytes(target), "the operator's") << "the link moved, not its target";

    // A second file moved aside within the same second gets its own name.
    std::filesystem::create_directory(link);
    const std::string second = moveAside(link);
    EXPECT_NE(second, first);
    EXPECT_TRUE(std::filesystem::is_directory(second));
    // Nothing to move is an error, not a silent success.
    EXPECT_THROW(moveAside(folder.file("absent")), EFileError);
}

} // namespace
} // namespace brv
