// Leaving the program never throws a show or a playlist away unasked: a
// sequence playing asks first, a playlist changed since it was saved asks
// whether to save it, and "Add Sequence" opens where the sequences are.
#include "model/sequence.h"
#include "sequencing/play_page.h"
#include "sequencing/playlist_panel.h"
#include "sequencing/sequence_editor.h"
#include "tests/gui_support/shell_fixture.h"

#include <QDir>
#include <QPushButton>
#include <QTabWidget>

namespace brv {
namespace {

using test::ShellTest;
using Answer = Dialogs::Answer;

const QString kPlayingQuestion = QStringLiteral("A sequence is playing. Leaving stops it. Leave anyway?");
const QString kPlaylistQuestion = QStringLiteral("The playlist has changed since it was saved. Save it?");

class LeavingTest : public ShellTest {
protected:
    void SetUp() override {
        ports.addUnit(QStringLiteral("COM5"));
        start();
        advance(4000);
        window->show();
        window->pageControl()->setCurrentIndex(Tmainfich::TabPlay);
    }

    QString seqFile(const QString& name) {
        QDir().mkpath(path(QStringLiteral("shows")));
        TSequence s;
        s.setName(name.toStdString());
        s.setDur(5);
        s.setSeqFileName(path(QStringLiteral("shows/") + name + QStringLiteral(".seq")).toStdString());
        s.writeFile();
        return QString::fromStdString(s.SeqFileName());
    }
    TPlaylistPanel& panel() { return *window->playPage()->playlistPanel(); }
    void addSequence(const QString& name) {
        dialogs.fileAnswers.push_back(seqFile(name));
        panel().BAddSequenceClick();
    }
    // Closes the window as the operator does; true when it closed.
    bool leave() {
        dialogs.messages.clear();
        window->close();
        return window->closed();
    }
    QStringList questions() const {
        QStringList out;
        for (const auto& m : dialogs.messages)
            if (m.kind == test::ScriptedDialogs::Kind::Confirm) out << m.text;
        return out;
    }
};

TEST_F(LeavingTest, LeavingWhileASequencePlaysAsksFirst) {
    addSequence(QStringLiteral("Show"));
    dialogs.fileAnswers.push_back(path(QStringLiteral("show.hpl")));
    panel().BSavePlayListClick();
    panel().activate(0);
    window->playPage()->BPlaySeqClick();
    ASSERT_TRUE(window->playPage()->player().playing());

    dialogs.confirmAnswers = {false};
    EXPECT_FALSE(leave()) << "No: the show goes on";
    EXPECT_EQ(questions(), QStringList{kPlayingQuestion});
    EXPECT_TRUE(window->playPage()->player().playing());

    dialogs.confirmAnswers = {true};
    EXPECT_TRUE(leave());
    EXPECT_EQ(questions(), QStringList{kPlayingQuestion});
}

TEST_F(LeavingTest, APlaylistChangedSinceItWasSavedAsksOnExit) {
    struct Case {
        const char* name;
        bool change;   // add an entry after the save
        Answer answer; // to the question
        bool closes;
        bool asked;
    };
    const Case cases[] = {
        {"unchanged", false, Answer::No, true, false},
        {"changed, Cancel", true, Answer::Cancel, false, true},
        {"changed, No", true, Answer::No, true, true},
        {"changed, Yes and saved", true, Answer::Yes, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (window->closed()) {
            window.reset();
            start();
        }
        addSequence(QStringLiteral("One"));
        const QString hpl = path(QStringLiteral("list.hpl"));
        dialogs.fileAnswers.push_back(hpl);
        panel().BSavePlayListClick();
        if (c.change) addSequence(QStringLiteral("Two"));
        const int entries = window->playPage()->player().playlist().count();
        dialogs.yesNoCancelAnswers = {c.answer};
        if (c.answer == Answer::Yes) dialogs.fileAnswers.push_back(hpl);
        EXPECT_EQ(leave(), c.closes);
        EXPECT_EQ(questions(), c.asked ? QStringList{kPlaylistQuestion} : QStringList());
        if (c.answer == Answer::Yes) {
            EXPECT_TRUE(readFile(QStringLiteral("list.hpl"))
                            .startsWith(QByteArray("nbr sequence=") + QByteArray::number(entries)));
        }
        dialogs.yesNoCancelAnswers.clear();
        dialogs.fileAnswers.clear();
    }
}

TEST_F(LeavingTest, AddSequenceOpensInTheFolderOfTheSequenceLastOpened) {
    const QString file = seqFile(QStringLiteral("Opened"));
    dialogs.fileAnswers.push_back(file);
    window->sequenceEditor()->TBSeqOpenClick();
    dialogs.fileDialogFolders.clear();
    panel().BAddSequenceClick();
    ASSERT_EQ(dialogs.fileDialogFolders.size(), 1);
    EXPECT_EQ(QDir(dialogs.fileDialogFolders.first()), QDir(path(QStringLiteral("shows"))));
}

} // namespace
} // namespace brv
