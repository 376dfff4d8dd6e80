// The "&Play" tab inside the main window: loading from the playlist by
// double click and by F-keys, the playlist file, the tab-change refusal
// while playing and the playlist refresh after a save in the editor.
#include "app/param_files.h"
#include "device/unit_link.h"
#include "model/sequence.h"
#include "sequencing/play_page.h"
#include "sequencing/playlist_panel.h"
#include "sequencing/sequence_editor.h"
#include "sequencing/unit_status_rows.h"
#include "tests/gui_support/shell_fixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace brv {
namespace {

using test::ShellTest;

class PlayPageTest : public ShellTest {
protected:
    void SetUp() override {
        ports.addUnit(QStringLiteral("COM5"));
        ports.addUnit(QStringLiteral("COM6"));
        start();
        advance(4000);
        window->show();
        showTab(Tmainfich::TabPlay);
    }

    // A ".seq" file of that name in the test's folder, with one record on unit 1.
    QString seqFile(const QString& name, int seconds = 5) {
        TSequence s;
        s.setName(name.toStdString());
        s.setDur(seconds);
        s.setSeqFileName(path(name + QStringLiteral(".seq")).toStdString());
        auto e = std::make_unique<TEffect>();
        e->setPrevC(3);
        e->setStartT(10);
        s.addEffect(std::move(e));
        s.writeFile();
        return QString::fromStdString(s.SeqFileName());
    }

    void addSequences(const QStringList& names) {
        for (const QString& name : names) {
            dialogs.fileAnswers.push_back(seqFile(name));
            panel().BAddSequenceClick();
        }
    }

    void showTab(Tmainfich::Tab tab) { window->pageControl()->setCurrentIndex(tab); }
    TPlayPage& page() { return *window->playPage(); }
    TPlaylistPanel& panel() { return *page().playlistPanel(); }
    QListWidget& list() { return *panel().list(); }
    template <typename W> W& control(const char* name) {
        W* w = page().findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return *w;
    }
    QString loadedName() { return control<QLineEdit>("EPlaySeq").text(); }
    void key(Qt::Key k) { QTest::keyClick(&list(), k); }
};

TEST_F(PlayPageTest, EntriesLoadByDoubleClickAndByFunctionKeys) {
    addSequences({"Intro", "Main", "Finale"});
    ASSERT_EQ(list().count(), 3);
    EXPECT_EQ(list().item(1)->text(), " Main   -   5s");
    EXPECT_EQ(loadedName(), "No Sequence Loaded");
    EXPECT_EQ(control<QLineEdit>("EPlayDur").text(), "NA");
    EXPECT_FALSE(control<QPushButton>("BPlaySeq").isEnabled());

    list().setFocus();
    key(Qt::Key_F2);
    EXPECT_EQ(loadedName(), "Main");
    EXPECT_EQ(control<QLineEdit>("EPlayDur").text(), "5s");
    EXPECT_EQ(list().currentRow(), 1);
    EXPECT_TRUE(control<QPushButton>("BPlaySeq").isEnabled());
    key(Qt::Key_F4); // three items only
    EXPECT_EQ(loadedName(), "Main");
    key(Qt::Key_F2); // the loaded entry again: unloaded
    EXPECT_EQ(loadedName(), "No Sequence Loaded");

    emit list().itemDoubleClicked(list().item(2));
    EXPECT_EQ(loadedName(), "Finale");
    EXPECT_EQ(page().player().loadedEntry(), 3);
}

TEST_F(PlayPageTest, RemovingTheLoadedEntryUnloadsThePlayer) {
    addSequences({"A", "B", "C"});
    panel().activate(2);
    ASSERT_EQ(loadedName(), "C");
    list().setCurrentRow(2);
    panel().BRemoveSequenceClick();
    EXPECT_EQ(loadedName(), "No Sequence Loaded");
    EXPECT_EQ(list().count(), 2);
    EXPECT_EQ(list().currentRow(), 1) << "the last item becomes current";
}

TEST_F(PlayPageTest, APlaylistOfThreeSavesAsFourLinesAndComesBackAtTheNextStart) {
    addSequences({"A", "B", "C"});
    // The parameter file is 8-bit: what Latin-1 holds is stored as it is,
    // the rest percent-encoded.
    struct Case {
        QString folder, name;
        QByteArray stored; // the value in the parameter file after the test's folder
    };
    const Case cases[] = {
        {{}, "show", "/show.hpl"},
        {QString::fromUtf8("é ü 日本"), QString::fromUtf8("list 日本"),
         "/\xE9 \xFC %E6%97%A5%E6%9C%AC/list %E6%97%A5%E6%9C%AC.hpl"},
        {"100%", "a%20b", "/100%25/a%2520b.hpl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_TRUE(QDir(folder.path()).mkpath(c.folder.isEmpty() ? "." : c.folder));
        const QString base = c.folder.isEmpty() ? folder.path() : path(c.folder);
        const QString hpl = base + "/" + c.name + ".hpl";
        dialogs.fileAnswers.push_back(base + "/" + c.name);
        panel().BSavePlayListClick();
        QFile file(hpl);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        EXPECT_EQ(saved.count("\r\n"), 4);
        EXPECT_TRUE(saved.startsWith("nbr sequence=3\r\nSequence File 1="));
        const QByteArray key = "Current PlayList=" + folder.path().toLatin1() + c.stored + "\r\n";
        EXPECT_TRUE(readFile(kParamFileName).contains(key)) << readFile(kParamFileName).constData();

        window->close();
        window.reset();
        dialogs.messages.clear();
        start();
        EXPECT_EQ(window->playPage()->playlistPanel()->list()->count(), 3);
        EXPECT_EQ(window->playPage()->playlistPanel()->playListFileName(), hpl);
        EXPECT_TRUE(dialogs.messages.empty()) << dialogs.texts().join("\n").toStdString();
    }
}

TEST_F(PlayPageTest, APlaylistThatIsGoneAtTheNextStartIsToldOnce) {
    addSequences({"A"});
    const QString hpl = path(QString::fromUtf8("日本.hpl"));
    dialogs.fileAnswers.push_back(hpl);
    panel().BSavePlayListClick();
    window->close();
    window.reset();
    ASSERT_TRUE(QFile::remove(hpl));
    dialogs.messages.clear();
    start();
    ASSERT_EQ(dialogs.messages.size(), 1u) << dialogs.texts().join("\n").toStdString();
    EXPECT_EQ(dialogs.messages[0].kind, test::ScriptedDialogs::Kind::Warning);
    EXPECT_TRUE(dialogs.messages[0].text.contains(hpl)) << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(list().count(), 0);
}

TEST_F(PlayPageTest, APlaylistSaveThatFailsKeepsTheCurrentFile) {
    addSequences({"A"});
    const QString hpl = path("show.hpl");
    dialogs.fileAnswers.push_back(hpl);
    panel().BSavePlayListClick();
    ASSERT_EQ(panel().playListFileName(), hpl);
    const QString gone = path("removed/other.hpl");
    dialogs.fileAnswers.push_back(gone);
    dialogs.messages.clear();
    panel().BSavePlayListClick();
    EXPECT_EQ(panel().playListFileName(), hpl);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.messages.back().text.startsWith("cannot write " + gone + "\r"))
        << dialogs.messages.back().text.toStdString();
    EXPECT_TRUE(readFile(kParamFileName).contains(("Current PlayList=" + hpl).toLatin1()));
}

TEST_F(PlayPageTest, AFileWithoutItsCountIsRejectedAndTheListKept) {
    addSequences({"A"});
    writeFile(QStringLiteral("odd.hpl"), "Sequence File 1=x.seq\r\n");
    dialogs.fileAnswers.push_back(path(QStringLiteral("odd.hpl")));
    dialogs.messages.clear();
    panel().BLoadPlayListClick();
    EXPECT_EQ(dialogs.texts().last(), path(QStringLiteral("odd.hpl")) + " Not a valid PlayList file");
    EXPECT_EQ(list().count(), 1);
}

TEST_F(PlayPageTest, LeavingForTheSettingsWhilePlayingIsRefused) {
    addSequences({"A"});
    panel().activate(0);
    control<QPushButton>("BPlaySeq").click();
    ASSERT_TRUE(page().player().playing());
    EXPECT_EQ(control<QPushButton>("BPlaySeq").text(), "Stop");
    dialogs.messages.clear();
    showTab(Tmainfich::TabSettings);
    EXPECT_EQ(window->pageControl()->currentIndex(), Tmainfich::TabPlay);
    EXPECT_EQ(dialogs.texts(), QStringList{"Stop your sequence in play panel."});
    EXPECT_TRUE(page().player().playing());
}

TEST_F(PlayPageTest, SavingASequenceInTheEditorReplacesItsEntries) {
    addSequences({"A", "B"});
    dialogs.fileAnswers.push_back(path(QStringLiteral("A.seq")));
    panel().BAddSequenceClick();
    panel().activate(0);
    ASSERT_EQ(loadedName(), "A");
    TSequenceEditor& editor = *window->sequenceEditor();
    editor.sequence().setName("A");
    editor.sequence().setDur(9);
    editor.sequence().setSeqFileName(path(QStringLiteral("A.seq")).toStdString());
    ASSERT_TRUE(editor.TBSeqSaveClick());
    EXPECT_EQ(loadedName(), "No Sequence Loaded");
    EXPECT_EQ(list().item(0)->text(), " A   -   9s");
    EXPECT_EQ(list().item(1)->text(), " B   -   5s");
    EXPECT_EQ(list().item(2)->text(), " A   -   9s");
    EXPECT_EQ(list().currentRow(), 2);
}

TEST_F(PlayPageTest, AHoldShowsOnItsRowAndItsStopButtonsReleaseIt) {
    Tlvx7340r& unit = *window->unit(1);
    QPushButton& rowStop = *page().statusRows()->stopButton(1);
    QPushButton& gridStop = control<QPushButton>("PlayGridStop1");
    QPushButton& stopAll = control<QPushButton>("BStopAll_H");
    unit.setEffect(17); // a holding picture
    unit.setPrevChannel(3);
    advance(500);
    unit.setTakeCtrl(true);
    advance(100);
    EXPECT_TRUE(rowStop.isEnabled());
    EXPECT_TRUE(gridStop.isEnabled());
    EXPECT_TRUE(stopAll.isVisibleTo(&page()));
    EXPECT_EQ(page().statusRows()->takeField(1)->palette().color(QPalette::Window), QColor(0, 128, 0));
    EXPECT_FALSE(page().statusRows()->stopButton(2)->isEnabled());
    rowStop.click();
    advance(100);
    EXPECT_FALSE(unit.takeCtrl());
    EXPECT_FALSE(rowStop.isEnabled());
    EXPECT_FALSE(gridStop.isEnabled());
    EXPECT_FALSE(stopAll.isVisibleTo(&page()));
}

} // namespace
} // namespace brv
