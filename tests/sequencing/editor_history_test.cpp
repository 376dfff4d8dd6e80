/*
 * Checks the undo history, the modified mark and the recovery copy of the editor. Most tests act
 * by gestures from EditorTest, then compare the stack's count, modified() and the sequence's text.
 * The autosave tests move virtual time forward instead of waiting, and read the copy from the
 * recovery folder, which outlives each editor made by makeEditor.
 */
#include "tests/sequencing/editor_fixture.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace brv::test {
namespace {

// A file that cannot be opened gives the same empty array as an empty one, so a test has to check
// for content before it compares against the result.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class HistoryTest : public EditorTest {
public:
    // Two single records and a pair, built by clicks so the history is empty.
    void build() {
        // Units 2 and 3 share start and length and serve as the pair; units 1 and 5 stand alone.
        // They go in by rising start, and the tests reach them by position from 1, as in
        // effect(2).
        place(1, 10, 10);
        place(2, 40, 10);
        place(3, 40, 10);
        place(5, 70, 10);
        // Leaves the stack empty and clean, so that a count of 1 later means the one edit under
        // test.
        editor->undoStack()->clear();
    }
    // Through the tool button, not the stack, so its wiring is tested too; a disabled button would
    // ignore the click.
    void undo() { editor->findChild<QToolButton*>("TBSeqUndo")->click(); }
    void redo() { editor->findChild<QToolButton*>("TBSeqRedo")->click(); }
};

// Each edit, undone, gives back exactly the file text from before; redone,
// the text after it.
TEST_F(HistoryTest, EveryEditUndoesAndRedoes) {
    struct Case {
        const char* what;
        // Cases without a third entry get the empty prepare. What prepare changes in the model
        // comes before the first text is taken, so undo is not expected to take it back.
        std::function<void(HistoryTest&)> edit;
        std::function<void(HistoryTest&)> prepare = [](HistoryTest&) {};
    } cases[] = {
        {"add", [](HistoryTest& t) { t.click(4, 20); }},
        {"move", [](HistoryTest& t) { t.drag(1, 12, 30); }},
        {"stretch",
         [](HistoryTest& t) {
             // The left click only selects and must add no step of its own, since the whole case
             // may leave just one.
             t.click(1, 12);
             t.drag(1, 15, 25, Qt::RightButton);
         }},
        {"erase",
         [](HistoryTest& t) {
             t.click(2, 42);
             t.button("BSeqEffErase")->click();
         }},
        {"erase all",
         [](HistoryTest& t) {
             t.click(1, 12);
             t.button("BSeqEraseAll")->click();
         }},
        {"paste",
         [](HistoryTest& t) {
             // Both records come from place() as FADDING. The prepare below makes the first one
             // CUT, so that pasting it over the second changes the text.
             t.click(1, 12);
             t.editor->TBSeqCopyClick();
             t.click(5, 72);
             t.editor->TBSeqPasteClick();
         },
         [](HistoryTest& t) { t.seq().effect(1)->setEffType(tEffType::CUT); }},
        {"group",
         [](HistoryTest& t) {
             t.click(2, 42);
             t.click(3, 42, Qt::ControlModifier);
             t.button("BSeqExtend")->click();
         }},
        {"split",
         [](HistoryTest& t) {
             t.click(2, 42);
             t.button("BSeqSplitEffect")->click();
         },
         [](HistoryTest& t) {
             // place() leaves EFFADR at 0; the split needs two records at tick 40 that carry 1 and
             // 2.
             t.seq().effect(2)->setEFFADR(1);
             t.seq().effect(3)->setEFFADR(2);
         }},
        {"dialog",
         [](HistoryTest& t) {
             t.doubleClick(5, 72, [](TEditEffectForm& f) {
                 // The record was placed with a length of 10, so 20 is sure to be a change.
                 f.durationBar()->setValue(20);
                 f.okButton()->click();
             });
         }},
        {"name", [](HistoryTest& t) { QTest::keyClicks(t.editor->findChild<QLineEdit*>("ESeqName"), "xy"); }},
        {"duration",
         [](HistoryTest& t) {
             // Two steps of the spin box, like the two letters typed in the name case, have to
             // merge into one undo step.
             auto* spin = t.editor->findChild<QSpinBox*>("SpSeqDuration");
             spin->stepUp();
             spin->stepUp();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new editor for each case, so that no selection, clipboard use or step of the case
        // before can leak in.
        makeEditor();
        build();
        c.prepare(*this);
        const QString before = text();
        c.edit(*this);
        const QString after = text();
        // Without this an edit that did nothing would pass the comparisons after undo and redo.
        ASSERT_NE(after, before);
        EXPECT_EQ(editor->undoStack()->count(), 1) << "one step";
        EXPECT_TRUE(editor->modified());
        undo();
        EXPECT_EQ(text(), before);
        EXPECT_FALSE(editor->modified());
        redo();
        EXPECT_EQ(text(), after);
    }
}

TEST_F(HistoryTest, ARefusedOrEmptyGestureLeavesNoStep) {
    build();
    // Two records end to end on one row, 0 to 10 and 10 to 20. The drag from 12 to 3 asks for nine
    // ticks to the left, a start at 1, which the first record blocks.
    place(6, 0, 10);
    place(6, 10, 10);
    editor->undoStack()->clear();
    drag(1, 12, 12); // pressed and released in place: a selection only
    drag(6, 12, 3);  // held back by the record before: it does not move
    click(1, 8);     // 8 + 5 runs into the record at 10: refused
    EXPECT_EQ(editor->undoStack()->count(), 0);
    EXPECT_FALSE(editor->modified());
}

// The time-conflict box takes the mouse release; the next change still is
// its own step at once.
TEST_F(HistoryTest, AnEditAfterARefusedClickIsAStepAtOnce) {
    build();
    press(1, 8); // refused, and no release follows
    ASSERT_EQ(dialogs.texts(), QStringList{"Time conflict with an existing effect"});
    // If the editor still waited for the missing release, this edit would be held in the open
    // gesture and the count would stay 0.
    button("BSeqEraseAll")->click();
    EXPECT_EQ(editor->undoStack()->count(), 1);
    EXPECT_TRUE(editor->modified());
}

TEST_F(HistoryTest, NewAndOpenClearTheHistoryAndAskFirst) {
    click(1, 5);
    EXPECT_TRUE(editor->modified());
    // Answers are set before the click, since the question is asked and answered inside the call.
    dialogs.yesNoCancelAnswers = {Dialogs::Answer::Cancel};
    editor->TBSeqNewClick();
    EXPECT_EQ(dialogs.texts(), QStringList{"Save changes to No Name?"});
    EXPECT_EQ(seq().count(), 1) << "Cancel keeps the sequence";
    dialogs.yesNoCancelAnswers = {Dialogs::Answer::No};
    editor->TBSeqNewClick();
    EXPECT_EQ(seq().count(), 0);
    EXPECT_EQ(editor->undoStack()->count(), 0);
    EXPECT_FALSE(editor->modified());
}

TEST_F(HistoryTest, UndoAndRedoKeys) {
    // The shortcuts sit on the buttons' default actions. Redo has two keys, hence shortcuts() for
    // it where shortcut() would give just the first.
    QAction* undo = editor->findChild<QToolButton*>("TBSeqUndo")->defaultAction();
    QAction* redo = editor->findChild<QToolButton*>("TBSeqRedo")->defaultAction();
    EXPECT_EQ(undo->shortcut(), QKeySequence("Ctrl+Z"));
    EXPECT_EQ(redo->shortcuts(), (QList<QKeySequence>{QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));
    EXPECT_FALSE(undo->isEnabled()) << "nothing to undo yet";
    click(1, 5);
    EXPECT_TRUE(undo->isEnabled());
}

TEST_F(HistoryTest, ModifiedMarkFollowsTheStack) {
    std::vector<bool> marks;
    editor->onModifiedChanged = [&](bool m) { marks.push_back(m); };
    click(1, 5);
    undo();
    redo();
    dialogs.fileAnswers = {folder.filePath("a.seq")};
    editor->TBSeqSaveClick();
    // One call for each change: the click sets the mark, undo clears it, redo sets it again and
    // the save clears it. The save makes the present place in the history the clean one.
    EXPECT_EQ(marks, (std::vector<bool>{true, false, true, false}));
}

TEST_F(HistoryTest, AutosaveWritesAfterThirtySecondsAndSaveRemovesIt) {
    const QString recovery = folder.filePath("recovery/editor.seq");
    // Longer than the autosave delay, but with no edit made there is nothing to write.
    bench.advance(31'000);
    EXPECT_FALSE(QFile::exists(recovery)) << "nothing unsaved";
    click(2, 30);
    bench.loop.advance(30'000);
    EXPECT_EQ(fileBytes(recovery), text().toUtf8());
    dialogs.fileAnswers = {folder.filePath("kept.seq")};
    editor->TBSeqSaveClick();
    EXPECT_FALSE(QFile::exists(recovery));
    // Twice the delay again: with no edit since the save, the copy must not come back.
    bench.loop.advance(60'000);
    EXPECT_FALSE(QFile::exists(recovery));
}

TEST_F(HistoryTest, ARecoveryCopyIsOfferedAndRestoredByteForByte) {
    click(2, 30);
    // The click placed a record at 30 with length 5. Dragging from 31 to 50 moves it by 19 ticks,
    // to 49, which gives the "2@49+5" expected further down.
    drag(2, 31, 50);
    auto* name = editor->findChild<QLineEdit*>("ESeqName");
    // Selected first so that the typing replaces the old name instead of adding to it.
    name->selectAll();
    QTest::keyClicks(name, "Gala");
    bench.loop.advance(30'000);
    const QByteArray saved = fileBytes(folder.filePath("recovery/editor.seq"));
    // fileBytes gives an empty array for a missing file, so this proves that the autosave wrote
    // something.
    ASSERT_FALSE(saved.isEmpty());
    // The program is killed: the editor goes without closing down.
    makeEditor();
    dialogs.confirmAnswers = {true};
    editor->offerRecovery();
    EXPECT_EQ(text().toUtf8(), saved);
    // Restored work counts as unsaved, though nobody has edited it in this editor.
    EXPECT_TRUE(editor->modified());
    EXPECT_EQ(editor->findChild<QLineEdit*>("ESeqName")->text(), "Gala");
    EXPECT_EQ(records(), QStringList{"2@49+5"});

    // Declined, the copy stays until a clean exit.
    makeEditor();
    dialogs.confirmAnswers = {false};
    editor->offerRecovery();
    EXPECT_EQ(seq().count(), 0);
    EXPECT_FALSE(editor->modified());
    // The argument decides: true keeps the copy even though this editor holds no changes, false
    // removes it.
    editor->closeDown(true);
    EXPECT_TRUE(QFile::exists(folder.filePath("recovery/editor.seq")));
    editor->closeDown(false);
    EXPECT_FALSE(QFile::exists(folder.filePath("recovery/editor.seq")));
}

TEST_F(HistoryTest, CloseDownKeepsTheCopyOnlyWhenAskedTo) {
    const QString recovery = folder.filePath("recovery/editor.seq");
    click(2, 30);
    // No time has passed since the click, so the copy is written by closeDown itself and not by
    // the autosave.
    editor->closeDown(true);
    EXPECT_TRUE(QFile::exists(recovery)) << "a close on a signal keeps unsaved work";
    editor->closeDown(false);
    EXPECT_FALSE(QFile::exists(recovery));
}

} // namespace
} // namespace brv::test
