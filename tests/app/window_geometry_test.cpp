// The window opens where it was left: "window.ini" remembers its place and
// whether it was maximised, a file that fights back is refused as the
// parameter files are, and a first run fits the screen it starts on.
#include "app/window_geometry.h"
#include "tests/gui_support/shell_fixture.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace brv {
namespace {

using test::ShellTest;

// With nothing remembered, the default is 1180 by 680 centred on the screen: on the laptop x =
// (1280 - 1180) / 2 = 50 and y = (720 - 680) / 2 = 20, on the wide screen 370 and 200. The 1280
// and 1366 wide screens also start maximised, the 1920 one does not.
TEST(WindowGeometry, PlacementKeepsWhatFitsAndStartsSmallScreensMaximised) {
    const QRect laptop(0, 0, 1280, 720), wide(0, 0, 1920, 1080), small(0, 0, 1366, 768);
    struct Case {
        const char* name;
        std::optional<TWindowGeometry> remembered;
        QRect screen;
        TWindowGeometry expected;
    };
    // A place wholly off the screen is dropped: x = 2500 lies past 1920, so the centred default
    // replaces it. One that is merely too large is cut down instead, 1900 by 1000 becoming 1280 by
    // 720, and stays unmaximised.
    const Case cases[] = {
        {"first run, laptop", std::nullopt, laptop, {QRect(50, 20, 1180, 680), true}},
        {"first run, 1366 wide", std::nullopt, small, {QRect(93, 44, 1180, 680), true}},
        {"first run, wide screen", std::nullopt, wide, {QRect(370, 200, 1180, 680), false}},
        {"remembered", TWindowGeometry{QRect(10, 20, 900, 600), false}, wide, {QRect(10, 20, 900, 600), false}},
        {"remembered maximised",
         TWindowGeometry{QRect(10, 20, 900, 600), true},
         laptop,
         {QRect(10, 20, 900, 600), true}},
        {"remembered on a screen now gone",
         TWindowGeometry{QRect(2500, 20, 900, 600), false},
         wide,
         {QRect(370, 200, 1180, 680), false}},
        {"remembered larger than the screen",
         TWindowGeometry{QRect(0, 0, 1900, 1000), false},
         laptop,
         {QRect(0, 0, 1280, 720), false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TWindowGeometry g = TWindowGeometry::placement(c.remembered, c.screen);
        EXPECT_EQ(g.normal, c.expected.normal);
        EXPECT_EQ(g.maximised, c.expected.maximised);
    }
}

// The test screen is narrower than 1366: a first run opens maximised, so a
// window that opens normal took the file.
TEST_F(ShellTest, TheWindowsPlaceIsSavedAtExitAndTakenAtTheNextStart) {
    const QString file = path(TWindowGeometry::kFileName);
    // Each later pass starts from the file the pass before left, so this order changes the flag in
    // both directions.
    for (bool maximised : {true, false, true}) {
        SCOPED_TRACE(maximised ? "left maximised" : "left normal");
        start();
        window->showPlaced();
        QApplication::processEvents();
        if (maximised) window->showMaximized();
        else window->showNormal();
        QApplication::processEvents();
        // Taken while the window still exists; reset() below destroys it, and the saved file is
        // compared with this value.
        const QRect normal = window->normalGeometry();
        window->close();
        window.reset();
        const auto saved = TWindowGeometry::read(file);
        ASSERT_TRUE(saved.has_value()) << readFile(TWindowGeometry::kFileName).toStdString();
        EXPECT_EQ(saved->maximised, maximised);
        if (!maximised) {
            EXPECT_EQ(saved->normal, normal);
        }

        start();
        window->showPlaced();
        QApplication::processEvents();
        EXPECT_EQ(window->isMaximized(), maximised);
        window->close();
        window.reset();
    }
}

TEST_F(ShellTest, AWindowFileThatFightsBackIsRefusedAndNeverWaitedOn) {
    ASSERT_TRUE(folder.isValid());
    const QString file = path(TWindowGeometry::kFileName);
    struct Case {
        const char* name;
        std::function<bool()> make; // false when this machine cannot make it
        bool writable;              // the exit's save may replace it
    };
    // The returned maker holds its own copy of bytes, because the QByteArray arguments in the
    // table are temporaries that are gone before the loop runs. The file path is taken by
    // reference and outlives the makers.
    auto write = [&](const QByteArray& bytes) {
        return [&, bytes] {
            QFile f(file);
            return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
        };
    };
    // Each text file breaks one thing: a letter for a number, one zero side, a huge width, a
    // missing line. The flag is 0 wherever it is given, so a window that opens maximised cannot
    // have taken it from the file.
    const Case cases[] = {
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(file).constData(), 0600) == 0; }, false},
        {"a folder", [&] { return QDir().mkdir(file); }, false},
        {"too large", write(QByteArray(2 << 20, 'x')), true},
        {"not numbers", write("LEFT=a\r\nTOP=0\r\nWIDTH=800\r\nHEIGHT=600\r\nMAXIMISED=0\r\n"), true},
        {"a window of no size", write("LEFT=0\r\nTOP=0\r\nWIDTH=0\r\nHEIGHT=600\r\nMAXIMISED=0\r\n"), true},
        {"a window of a billion pixels", write("LEFT=0\r\nTOP=0\r\nWIDTH=1000000000\r\nHEIGHT=600\r\nMAXIMISED=0\r\n"),
         true},
        {"no maximised line", write("LEFT=0\r\nTOP=0\r\nWIDTH=800\r\nHEIGHT=600\r\n"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a file, a FIFO or a folder under this name. remove()
        // deletes the first two and rmdir() an empty folder, so the call that does not apply
        // simply fails.
        QFile::remove(file);
        QDir().rmdir(file);
        if (!c.make()) continue;
        // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so
        // a read that waited would hang the test.
        EXPECT_FALSE(TWindowGeometry::read(file).has_value());
        start();
        window->showPlaced(); // opens as a first run, without waiting on the file
        QApplication::processEvents();
        EXPECT_TRUE(window->isMaximized()) << "a first run on the narrow test screen";
        window->close();
        window.reset();
        // isFile() follows links, hence the second check. For the FIFO and the folder the result
        // must be false: the save at exit has not put a regular file in their place.
        EXPECT_EQ(QFileInfo(file).isFile() && !QFileInfo(file).isSymLink(), c.writable);
        if (c.writable) {
            EXPECT_TRUE(TWindowGeometry::read(file).has_value()) << "the exit wrote a good file";
        }
    }
}

} // namespace
} // namespace brv
