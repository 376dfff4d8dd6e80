/*
 * Drives the sequence editor through mouse, keys, buttons and scripted dialogs, and compares the
 * records, selection and messages that result. A record is written as unit@start+length, so
 * 3@12+30 covers ticks 12 to 41 on unit 3. The tests put records in with place() and then act on
 * the grid as a user would. The sequence starts out 10 s long, which is 100 ticks. Several loops
 * call makeEditor() so that a case begins afresh, and dialogs.messages is cleared where just the
 * next step's messages count.
 */
#include "tests/sequencing/editor_fixture.h"

#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <cerrno>
#include <cstring>

namespace brv::test {
namespace {

const QString kConflict = "Time conflict with an existing effect";

// The effect is written to a list file, loaded into the panel and made current. The click copies
// its values into a new record, while unit and start come from the cell and the name stays empty.
TEST_F(EditorTest, ClickOnAnEmptyCellAddsTheListsCurrentEffectWithoutItsName) {
    TEffectList list;
    auto spot = std::make_unique<TEffect>();
    spot->setName("Spot");
    spot->setEffType(tEffType::PIP);
    spot->setDur(30);
    spot->setPrevC(4);
    spot->setHSIZE(77);
    list.Add(std::move(spot));
    list.setListFileName(folder.filePath("spots.ebx").toStdString());
    ASSERT_TRUE(list.writeFile());
    editor->effectListPanel()->loadAtStartUp(folder.filePath("spots.ebx"));
    editor->effectListPanel()->listBox()->setCurrentRow(0);

    EXPECT_FALSE(button("BSeqEffErase")->isEnabled());
    click(3, 12);
    ASSERT_EQ(seq().count(), 1);
    const TEffect& e = *seq().effect(1);
    EXPECT_EQ(e.Name(), "");
    EXPECT_EQ(e.EffType(), tEffType::PIP);
    EXPECT_EQ(e.HSIZE(), 77);
    EXPECT_EQ(e.PrevC(), 4);
    EXPECT_EQ(selection(), QStringList{"3@12+30"});
    EXPECT_EQ(editor->anchorEffect(), &e);
    EXPECT_TRUE(button("BSeqEffErase")->isEnabled());
}

// The cases share one editor, so their order counts: the last one adds a third record. A holding
// record keeps its unit until the next record, so tick 60 still belongs to 2@20+5. A new record at
// 6 would cover 6 to 10 and hit the one at 10; at 5 it covers 5 to 9.
TEST_F(EditorTest, ClickSelectsTheRecordUnderItOrRefusesAConflict) {
    place(1, 10, 10);
    place(2, 20, 5, tEffType::HOLDING_PIP);
    struct Case {
        int unit, tick;
        QStringList selected;
        QStringList messages;
        int count;
    } cases[] = {
        {1, 15, {"1@10+10"}, {}, 2}, // a covered tick
        {2, 60, {"2@20+5"}, {}, 2},  // after a holding record
        {1, 6, {}, {kConflict}, 2},  // a new 5-tick record would run into 10
        {1, 5, {"1@5+5"}, {}, 3},    // ends just where the next starts
    };
    for (const auto& c : cases) {
        dialogs.messages.clear();
        click(c.unit, c.tick);
        EXPECT_EQ(selection(), c.selected) << c.unit << "/" << c.tick;
        EXPECT_EQ(dialogs.texts(), c.messages);
        EXPECT_EQ(seq().count(), c.count);
        EXPECT_NE(editor->anchorEffect(), nullptr) << "a refused record still is the anchor";
    }
}

// A holding record occupies its unit from its start on, so at 10 it collides with the record at
// 50. At 70 nothing follows, and it is accepted.
TEST_F(EditorTest, AHoldingRecordCannotGoBeforeAnotherOfItsUnit) {
    TEffectList list;
    auto hold = std::make_unique<TEffect>();
    hold->setEffType(tEffType::HOLDING_TITLE);
    list.Add(std::move(hold));
    list.setListFileName(folder.filePath("hold.ebx").toStdString());
    ASSERT_TRUE(list.writeFile());
    editor->effectListPanel()->loadAtStartUp(folder.filePath("hold.ebx"));
    editor->effectListPanel()->listBox()->setCurrentRow(0);
    place(4, 50, 5);
    click(4, 10);
    EXPECT_EQ(dialogs.texts(), QStringList{kConflict});
    EXPECT_EQ(seq().count(), 1);
    click(4, 70);
    EXPECT_EQ(seq().count(), 2);
}

// The grab at 25 is 5 ticks into 1@20+10, so the wanted start is the pointer less 5. For 70 that
// is 65, cut to 60 - 10 = 50; for 2 it is -3, raised to 10; for 27 it is 22 and free.
TEST_F(EditorTest, DragStopsAgainstNeighboursAndTheSequenceEnd) {
    struct Case {
        int from, to;
        int start;
    } cases[] = {
        {25, 70, 50}, // the record after starts at 60: they touch
        {25, 2, 10},  // the record before ends at 10
        {25, 27, 22}, // a free move keeps the grab offset
    };
    for (const auto& c : cases) {
        makeEditor();
        place(1, 0, 10);
        TEffect& moved = place(1, 20, 10);
        place(1, 60, 10);
        press(1, c.from);
        moveTo(1, c.to);
        release(1, c.to);
        EXPECT_EQ(moved.StartT(), c.start) << c.from << "->" << c.to;
    }
    makeEditor();
    TEffect& alone = place(2, 40, 30);
    // Scrolled to the right end for the drag to tick 98. The wanted start there is 98 - 5 = 93,
    // and the limit is 100 - 30 = 70.
    grid().horizontalScrollBar()->setValue(grid().horizontalScrollBar()->maximum());
    press(2, 45);
    moveTo(2, 98);
    release(2, 98);
    EXPECT_EQ(alone.StartT(), 70) << "ends at the sequence's last tick";
}

// Unlike a move, a stretch does not keep the grab offset. With the pointer at 25 the length is 17,
// covering ticks 10 to 26. At 80 the next record, at 50, limits it to 40.
TEST_F(EditorTest, StretchWithTheRightButton) {
    struct Case {
        int to;
        int dur;
    } cases[] = {
        {12, 5},  // below the least length
        {25, 17}, // the record reaches one column past the pointer
        {80, 40}, // stops at the next record's start
    };
    for (const auto& c : cases) {
        makeEditor();
        TEffect& e = place(1, 10, 10);
        place(1, 50, 10);
        click(1, 12);
        drag(1, 15, c.to, Qt::RightButton);
        EXPECT_EQ(e.Dur(), c.dur) << "stretched to " << c.to;
    }
}

// Ctrl+click on a unit that is already in the selection drops all of the old selection, unit 1's
// record included.
TEST_F(EditorTest, CtrlClickRules) {
    place(1, 0, 10);
    place(2, 20, 10);
    place(2, 40, 10);
    click(1, 5);
    click(2, 25, Qt::ControlModifier);
    EXPECT_EQ(selection(), (QStringList{"1@0+10", "2@20+10"})) << "a second unit extends the selection";
    click(2, 45, Qt::ControlModifier);
    EXPECT_EQ(selection(), QStringList{"2@40+10"}) << "another record of a selected unit starts afresh";
}

TEST_F(EditorTest, DeleteAndEraseAll) {
    place(1, 0, 10);
    place(2, 0, 10);
    place(3, 30, 10);
    click(2, 3);
    QTest::keyClick(&grid(), Qt::Key_Delete);
    EXPECT_EQ(records(), (QStringList{"1@0+10", "3@30+10"}));
    EXPECT_EQ(selection(), QStringList{"3@30+10"}) << "the last record is selected";
    button("BSeqEraseAll")->click();
    EXPECT_EQ(seq().count(), 0);
    EXPECT_EQ(editor->anchorEffect(), nullptr);
    EXPECT_FALSE(button("BSeqExtend")->isEnabled());
}

class PasteTest : public EditorTest {
protected:
    // Copies the records at the given cells (Ctrl+click) and pastes at an anchor.
    void copyThenPasteAt(std::initializer_list<std::pair<int, int>> cells, int unit, int tick) {
        // The first click is plain, to start a new selection, and the others add to it. The anchor
        // cell must lie in an existing record, since a plain click on an empty cell would add one.
        // Messages are cleared after that click, so just those of the paste remain.
        bool first = true;
        for (auto [u, t] : cells) {
            click(u, t, first ? Qt::NoModifier : Qt::ControlModifier);
            first = false;
        }
        QTest::keyClick(&grid(), Qt::Key_C, Qt::ControlModifier);
        click(unit, tick);
        dialogs.messages.clear();
        QTest::keyClick(&grid(), Qt::Key_V, Qt::ControlModifier);
    }
};

// The copies are 10 ticks long. Anchored at 95 they would end at 105 of 100. At 6/50 the second
// copy would start inside 7@45+20; at 8/50 its start is free, but its ticks 50 to 59 run into
// 9@55+5, hence the other message.
TEST_F(PasteTest, RefusalsChangeNothing) {
    struct Case {
        int anchorUnit, anchorTick;
        const char* message;
    } cases[] = {
        {16, 50, "Paste out of range"},                   // unit 16 + 1 does not exist
        {10, 95, "Paste out of range"},                   // past the sequence's end
        {6, 50, "Can't Paste on existing effect"},        // unit 7 has a record at 50
        {8, 50, "Time conflict with an existing effect"}, // unit 9 has one at 55
    };
    for (const auto& c : cases) {
        makeEditor();
        place(3, 10, 10, tEffType::FADDING);
        place(4, 10, 10, tEffType::FADDING);
        place(7, 45, 20);
        place(9, 55, 5);
        place(c.anchorUnit, c.anchorTick, 5, tEffType::CUT);
        const QString before = text();
        copyThenPasteAt({{3, 12}, {4, 12}}, c.anchorUnit, c.anchorTick + 1);
        EXPECT_EQ(dialogs.texts(), QStringList{c.message}) << c.anchorUnit;
        EXPECT_EQ(text(), before);
    }
}

// The copies keep their offsets from the first (lowest unit) copy; one that
// would start before the sequence is out of range too.
TEST_F(PasteTest, ACopyThatWouldStartBeforeTheSequenceIsOutOfRange) {
    place(3, 30, 10);
    place(4, 10, 10);
    place(6, 5, 5, tEffType::CUT);
    const QString before = text();
    // The first copy goes from 30 to 5, a shift of -25, so the second would go from 10 to -15.
    copyThenPasteAt({{3, 32}, {4, 12}}, 6, 6);
    EXPECT_EQ(dialogs.texts(), QStringList{"Paste out of range"});
    EXPECT_EQ(text(), before);
}

// The first copy goes into the anchor record itself, which takes over type, length and picture
// values but keeps its name and start. The second becomes a new record on unit 7, the fourth of
// the sequence, and is selected.
TEST_F(PasteTest, AGoodPasteFillsTheAnchorAndAddsTheRest) {
    TEffect& a = place(3, 10, 10, tEffType::PIP);
    a.setHSIZE(66);
    place(4, 10, 10, tEffType::PIP);
    TEffect& anchor = place(6, 40, 5, tEffType::CUT);
    anchor.setName("kept");
    copyThenPasteAt({{3, 12}, {4, 12}}, 6, 41);
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(records(), (QStringList{"3@10+10", "4@10+10", "6@40+10", "7@40+10"}));
    EXPECT_EQ(anchor.EffType(), tEffType::PIP);
    EXPECT_EQ(anchor.HSIZE(), 66);
    EXPECT_EQ(anchor.Name(), "kept");
    EXPECT_TRUE(seq().isSelected(4));
}

// Address 0 means not grouped; a pair gets 1 and 2, a trio 3, 4 and 5, in unit order. Units 5 and
// 6 are refused because their lengths differ, 10 against 12. The steps after the loop use the last
// case's editor, so the group of three must stay last.
TEST_F(EditorTest, GroupingMessagesAndAddresses) {
    struct Case {
        std::vector<std::pair<int, int>> cells; // unit, tick to Ctrl+click
        QStringList messages;
        std::vector<int> addresses;
    } cases[] = {
        {{{2, 12}}, {"Select 2 or 3 effects to group !"}, {0}},
        {{{2, 12}, {4, 12}}, {"Can only group contigus device !"}, {0, 0}},
        {{{5, 12}, {6, 12}}, {"Can only group same effect !"}, {0, 0}},
        {{{2, 12}, {3, 12}}, {}, {1, 2}},
        {{{2, 12}, {3, 12}, {4, 12}}, {}, {3, 4, 5}},
    };
    for (const auto& c : cases) {
        makeEditor();
        for (int u : {2, 3, 4, 5}) place(u, 10, 10);
        place(6, 10, 12);
        bool first = true;
        for (auto [u, t] : c.cells) {
            click(u, t, first ? Qt::NoModifier : Qt::ControlModifier);
            first = false;
        }
        dialogs.messages.clear();
        button("BSeqExtend")->click();
        EXPECT_EQ(dialogs.texts(), c.messages);
        std::vector<int> got;
        for (const TEffect* s : seq().SelectionList()) got.push_back(s->EFFADR());
        EXPECT_EQ(got, c.addresses);
    }
    // A click on one member of the group of three selects all three; Split
    // takes them apart.
    click(3, 15);
    EXPECT_EQ(selection().size(), 3);
    button("BSeqSplitEffect")->click();
    for (const TEffect* s : seq().SelectionList()) EXPECT_EQ(s->EFFADR(), 0);
}

// A length that would cut off a record is refused, not adjusted: 4 s is 40 ticks, and the box goes
// back to 10, not to the 5 s that would still fit. The grid has one column more than the sequence
// has ticks, 51 for 5 s.
TEST_F(EditorTest, DurationCannotCutOffRecords) {
    place(1, 40, 10); // last used tick 49
    auto* spin = editor->findChild<QSpinBox*>("SpSeqDuration");
    spin->setValue(4);
    EXPECT_EQ(spin->value(), 10);
    EXPECT_EQ(seq().Dur(), 10);
    spin->setValue(5);
    EXPECT_EQ(seq().Dur(), 5);
    EXPECT_EQ(grid().columnCount(), 51);
    spin->setValue(0);
    EXPECT_EQ(spin->value(), 5);
}

TEST_F(EditorTest, NameTypedIntoTheEditBecomesTheName) {
    auto* name = editor->findChild<QLineEdit*>("ESeqName");
    name->selectAll();
    QTest::keyClicks(name, "Show");
    EXPECT_EQ(seq().Name(), "Show");
    name->clear();
    EXPECT_EQ(seq().Name(), "Show") << "an empty name is not taken";
}

// The answer has no extension, so .seq is added, and the file's base name becomes the sequence's
// name. A finished save also refreshes the playlist once and clears the modified mark.
TEST_F(EditorTest, SaveOfANeverSavedSequenceOpensSaveAs) {
    place(1, 0, 10);
    const QString path = folder.filePath("first.seq");
    dialogs.fileAnswers = {folder.filePath("first")};
    int refreshed = 0;
    editor->refreshPlaylist = [&] { ++refreshed; };
    editor->findChild<QToolButton*>("TBSeqSave")->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, ScriptedDialogs::Kind::SaveFile);
    EXPECT_EQ(dialogs.fileDialogFolders, QStringList{"No Name.seq"});
    EXPECT_EQ(QString::fromStdString(seq().SeqFileName()), path) << "the default extension";
    EXPECT_EQ(seq().Name(), "first");
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(refreshed, 1);
    EXPECT_FALSE(editor->modified());
}

TEST_F(EditorTest, SaveAsThatFailsKeepsTheOldNameAndFile) {
    place(1, 0, 10);
    const QString first = folder.filePath("first.seq");
    dialogs.fileAnswers = {first};
    ASSERT_TRUE(editor->TBSeqSaveAsClick());
    // The folder "removed" is never created, so the write fails with ENOENT once the file dialog
    // is answered. Message 0 is that dialog and message 1 the error.
    const QString gone = folder.filePath("removed/second.seq");
    dialogs.fileAnswers = {gone};
    dialogs.messages.clear();
    EXPECT_FALSE(editor->TBSeqSaveAsClick());
    EXPECT_EQ(seq().Name(), "first");
    EXPECT_EQ(QString::fromStdString(seq().SeqFileName()), first);
    EXPECT_EQ(editor->findChild<QLineEdit*>("ESeqName")->text(), "first");
    ASSERT_EQ(dialogs.messages.size(), 2u);
    // The message names the file chosen, with the system's reason.
    EXPECT_EQ(dialogs.messages[1].kind, ScriptedDialogs::Kind::Error);
    EXPECT_EQ(dialogs.messages[1].text, "cannot write " + gone + "\r" + QString::fromLocal8Bit(std::strerror(ENOENT)));
}

// Both opens leave two messages, the file dialog and then the refusal, so the refusals are at 1
// and 3. The folder's name ends in .seq as well, so the name does not tell it from a file.
TEST_F(EditorTest, OpenRejectsWhatIsNotASequenceAndKeepsItsFileName) {
    const QString bad = folder.filePath("notes.seq");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello\r\n");
    f.close();
    const QString dir = folder.filePath("a folder.seq");
    QDir().mkpath(dir);
    place(1, 0, 10);
    dialogs.fileAnswers = {bad, dir};
    editor->TBSeqOpenClick();
    editor->TBSeqOpenClick();
    ASSERT_EQ(dialogs.messages.size(), 4u);
    EXPECT_EQ(dialogs.messages[1].text, bad + " Not a valid sequence file");
    EXPECT_EQ(dialogs.messages[3].kind, ScriptedDialogs::Kind::Error) << "a folder is no file";
    EXPECT_EQ(seq().SeqFileName(), "No Name");
    EXPECT_EQ(seq().count(), 1);
}

// Addresses 1 and 2 make the two records a group, so selecting the first brings in the second.
// Filling the name and duration boxes must not count as an edit, so modified() stays false.
TEST_F(EditorTest, OpenShowsTheFileAndSelectsTheFirstRecordWithItsGroup) {
    TSequence file;
    file.setName("Gala");
    file.setDur(20);
    for (int u : {5, 6}) {
        auto e = std::make_unique<TEffect>();
        e->setDevice(u);
        e->setStartT(30);
        e->setEFFADR(u - 4);
        file.addEffect(std::move(e));
    }
    file.setSeqFileName(folder.filePath("gala.seq").toStdString());
    file.writeFile();
    dialogs.fileAnswers = {folder.filePath("gala.seq")};
    editor->TBSeqOpenClick();
    EXPECT_EQ(editor->findChild<QLineEdit*>("ESeqName")->text(), "Gala");
    EXPECT_EQ(editor->findChild<QSpinBox*>("SpSeqDuration")->value(), 20);
    EXPECT_EQ(grid().columnCount(), 201);
    EXPECT_EQ(selection(), (QStringList{"5@30+5", "6@30+5"}));
    EXPECT_TRUE(button("BSeqEffErase")->isEnabled());
    EXPECT_FALSE(editor->modified());
}

// The result goes to the whole group or to none of it. Length 20 would end unit 2's record at 30,
// past the next start at 25, so unit 1's record stays at 10 too, although nothing follows it.
// Length 15 ends at 25 and just touches.
TEST_F(EditorTest, DoubleClickAppliesTheResultUnlessItRunsIntoTheNextRecord) {
    TEffect& a = place(1, 10, 10);
    a.setEFFADR(1);
    TEffect& b = place(2, 10, 10);
    b.setEFFADR(2);
    place(2, 25, 10);
    // Longer than the gap before unit 2's next record: refused.
    doubleClick(1, 12, [](TEditEffectForm& f) {
        f.durationBar()->setValue(20);
        f.okButton()->click();
    });
    EXPECT_EQ(form.Mode(), tMode::EDIT) << "no unit is live";
    EXPECT_EQ(dialogs.texts(), QStringList{kConflict});
    EXPECT_EQ(a.Dur(), 10);
    dialogs.messages.clear();
    doubleClick(1, 12, [](TEditEffectForm& f) {
        f.durationBar()->setValue(15);
        f.inputSelector()->setCurrentIndex(6);
        // Qt emits activated when a user picks an entry, not on setCurrentIndex, so it is emitted
        // by hand.
        emit f.inputSelector()->activated(6);
        f.okButton()->click();
    });
    EXPECT_TRUE(dialogs.texts().isEmpty());
    for (const TEffect* s : {&a, &b}) {
        EXPECT_EQ(s->Dur(), 15);
        EXPECT_EQ(s->PrevC(), 6);
        EXPECT_EQ(s->StartT(), 10);
    }
    EXPECT_EQ(a.Device(), 1);
    EXPECT_EQ(b.EFFADR(), 2) << "each keeps its place in the group";
    // Cancel changes no record, neither the first nor the rest of the group.
    b.setPrevC(9);
    // b now differs from a, so a Cancel that still copied a's values over the group would show as
    // input 6.
    doubleClick(1, 12, [](TEditEffectForm& f) {
        f.durationBar()->setValue(18);
        f.cancelButton()->click();
    });
    EXPECT_EQ(a.Dur(), 15);
    EXPECT_EQ(b.PrevC(), 9);
    click(1, 12);
    EXPECT_EQ(seq().count(), 3) << "the next press after a double click is not swallowed";
}

TEST_F(EditorTest, LiveDoubleClickSendsTheWholeEffectToTheSelectedUnits) {
    liveUnits = {1, 2};
    TEffect& a = place(1, 10, 10, tEffType::PIP, 1);
    a.setPrevC(3);
    place(2, 10, 10, tEffType::PIP, 2).setPrevC(3);
    // The strings below are compared whole, so whatever went out earlier is taken off first.
    bench.takeAllSent();
    std::string sent1, sent2;
    doubleClick(1, 12, [&](TEditEffectForm& f) {
        EXPECT_EQ(f.Mode(), tMode::EDIT_SYNC);
        f.displayButton()->click();
        sent1 = bench.sent(1);
        sent2 = bench.sent(2);
        f.cancelButton()->click();
    });
    // The picture goes out as a holding PIP (17), each unit with its own
    // group address.
    EXPECT_EQ(sent1, "17E1l3c3c10ed128eh128ev100es100eH128ex128ey200eX200eY");
    EXPECT_EQ(sent2, "17E2l3c3c10ed128eh128ev100es100eH128ex128ey200eX200eY");
}

// Unit 2's report reaches the button although the double click was on unit 1, as both records are
// selected. Unit 3 is live but not selected, so its report must change nothing.
TEST_F(EditorTest, TheLiveDialogFollowsTheTakeStateOfTheSelectedUnits) {
    liveUnits = {1, 2, 3};
    place(1, 10, 10, tEffType::HOLDING_PIP, 1);
    place(2, 10, 10, tEffType::HOLDING_PIP, 2);
    // The flags start as the opposite of what is expected, so the test fails if the dialog steps
    // never run.
    bool before = true, afterTake = false, afterOther = true;
    doubleClick(1, 12, [&](TEditEffectForm& f) {
        before = f.takeButton()->isChecked();
        bench.report(3, "TAKE1"); // not a selected record's unit
        afterOther = f.takeButton()->isChecked();
        bench.report(2, "TAKE1");
        afterTake = f.takeButton()->isChecked();
        f.cancelButton()->click();
    });
    EXPECT_FALSE(before);
    EXPECT_FALSE(afterOther);
    EXPECT_TRUE(afterTake);
    EXPECT_FALSE(bench.link(2)->OnTAKEchange) << "the unit's event is given back";
}

// With unit 2 not live, or with the player loaded, the group opens in plain EDIT. The option value
// is reported for unit 1 alone, and a 1 there is enough for the soft-edge mode.
TEST_F(EditorTest, LiveNeedsEveryUnitLiveAndPicksSoftEdgeByTheFirstUnit) {
    struct Case {
        std::set<int> live;
        std::uint32_t options;
        bool playerLoaded;
        tMode mode;
    } cases[] = {
        {{1, 2}, 0, false, tMode::EDIT_SYNC},
        {{1, 2}, 1, false, tMode::EDIT_SYNC_SE},
        {{1}, 0, false, tMode::EDIT},
        {{1, 2}, 0, true, tMode::EDIT},
    };
    for (const auto& c : cases) {
        makeEditor();
        liveUnits = c.live;
        editor->playerLoaded = [&c] { return c.playerLoaded; };
        bench.report(1, "OPT" + std::to_string(c.options));
        place(1, 10, 10, tEffType::FADDING, 1);
        place(2, 10, 10, tEffType::FADDING, 2);
        tMode seen{};
        doubleClick(1, 12, [&](TEditEffectForm& f) {
            seen = f.Mode();
            f.cancelButton()->click();
        });
        EXPECT_EQ(seen, c.mode);
    }
}

} // namespace
} // namespace brv::test
