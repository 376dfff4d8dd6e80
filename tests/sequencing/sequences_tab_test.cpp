#include "tests/gui_support/shell_fixture.h"

#include "sequencing/sequence_editor.h"
#include "sequencing/sequence_grid.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTabWidget>

namespace brv::test {
namespace {

class SequencesTabTest : public ShellTest {
protected:
    TSequenceEditor* editor() { return window->sequenceEditor(); }
    void clickCell(int unit, int tick) {
        window->resize(1280, 720);
        window->show();
        window->pageControl()->setCurrentIndex(Tmainfich::TabSequences);
        SequenceGrid* grid = editor()->grid();
        const QPoint pos = grid->cellRect(unit, tick + 1).center();
        for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, pos, grid->viewport()->mapToGlobal(pos), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(grid->viewport(), &e);
        }
    }
    QString tabText() { return window->pageControl()->tabText(Tmainfich::TabSequences); }
    QString recovery() { return path("recovery/editor.seq"); }
};

TEST_F(SequencesTabTest, UnitNamesOfTheConfigurationLabelTheRows) {
    start();
    EXPECT_EQ(editor()->grid()->unitName(1), "LVX01");
    EXPECT_EQ(editor()->grid()->unitName(16), "LVX16");
}

TEST_F(SequencesTabTest, TabMarksUnsavedChanges) {
    start();
    EXPECT_EQ(tabText(), "Se&quences");
    clickCell(2, 10);
    EXPECT_EQ(tabText(), "Se&quences *");
    dialogs.fileAnswers = {path("show.seq")};
    editor()->TBSeqSaveClick();
    EXPECT_EQ(tabText(), "Se&quences");
}

TEST_F(SequencesTabTest, ClosingAsksToSaveChanges) {
    start();
    clickCell(2, 10);
    dialogs.yesNoCancelAnswers = {Dialogs::Answer::Cancel};
    EXPECT_FALSE(window->close());
    EXPECT_FALSE(window->closed());
    EXPECT_EQ(dialogs.texts().back(), "Save changes to No Name?");

    dialogs.yesNoCancelAnswers = {Dialogs::Answer::Yes};
    dialogs.fileAnswers = {path("kept.seq")};
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(window->closed());
    EXPECT_TRUE(QFile::exists(path("kept.seq")));
    EXPECT_FALSE(QFile::exists(recovery()));
}

// A close on SIGTERM asks nothing and keeps the unsaved sequence for the
// next start, which offers it back.
TEST_F(SequencesTabTest, ACloseOnASignalKeepsUnsavedWorkForTheNextStart) {
    start();
    clickCell(3, 20);
    const QByteArray text = QByteArray::fromStdString(editor()->sequence().toText());
    const auto asked = dialogs.messages.size();
    window->closeWithoutQuestions();
    EXPECT_TRUE(window->closed());
    EXPECT_EQ(dialogs.messages.size(), asked);
    EXPECT_EQ(readFile("recovery/editor.seq"), text);

    dialogs.confirmAnswers = {true};
    start();
    EXPECT_EQ(dialogs.messages.size(), asked) << "asked once the window is up";
    advance(1);
    EXPECT_EQ(dialogs.messages.back().kind, ScriptedDialogs::Kind::Confirm);
    EXPECT_EQ(QByteArray::fromStdString(editor()->sequence().toText()), text);
    EXPECT_EQ(tabText(), "Se&quences *");
}

} // namespace
} // namespace brv::test
