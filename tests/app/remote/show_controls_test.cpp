// The show lock and the live surface's keyboard shortcuts on the real
// window, under virtual time on emulated units.
#include "app/input_label_editor.h"
#include "app/remote/show_controls.h"
#include "app/window_menus.h"
#include "control/effect_panel.h"
#include "tests/gui_support/remote_bench.h"
#include "ui/surface_style.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

namespace brv {
namespace {

struct ShowBench : test::RemoteBench {
    // The base class is built first and destroyed last, so the loop, window, dialogs and folder
    // handed over here outlive the controls that use them.
    ShowControls show{loop, *window, dialogs, folder.path(), RemoteListen{}};
    explicit ShowBench(bool start = true) {
        if (!start) return;
        window->show();
        window->activateWindow();
        // Qt delivers window shortcuts only in an active window, so the key presses in the tests
        // would do nothing before this.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    QAction* entry(const char* name) const { return window->findChild<QAction*>(name); }
};

TEST(ShowLock, LockedTheShowCannotBeChangedButStillRuns) {
    ShowBench b;
    QAction* exit = b.window->exitAction();
    QAction* shortcuts = b.entry("KeyboardShortcutsAction");
    QAction* remote = b.entry("RemoteAccessAction");
    QAction* rename = b.window->windowMenus()->labelEditor().chanButtonPopupMenu()->actions().front();
    QAction* demo = nullptr; // an entry of the context menu
    // The loop keeps the last match. Exit is left out because it stays enabled under the lock, and
    // entries that are already disabled because they would pass without any lock. If nothing
    // matches, demo stays null and its check is skipped.
    for (QAction* a : b.window->contextMenu()->actions())
        if (a != exit && !a->menu() && !a->isSeparator() && a->isEnabled()) demo = a;

    // Locking takes effect on the key press alone; only the way back asks for confirmation.
    QTest::keyClick(b.window.get(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(b.show.lock().locked());
    EXPECT_TRUE(b.window->windowTitle().endsWith(ShowLock::kTitleMark));
    // isHidden() tells whether the mark itself was hidden, whatever the visibility of its parents.
    EXPECT_FALSE(b.show.lock().mark()->isHidden());
    EXPECT_FALSE(b.window->pageControl()->widget(Tmainfich::TabConfiguration)->isEnabled());
    EXPECT_FALSE(b.window->pageControl()->widget(Tmainfich::TabSequences)->isEnabled());
    EXPECT_FALSE(shortcuts->isEnabled());
    EXPECT_FALSE(rename->isEnabled()); // the input buttons' pop-up
    if (demo) {
        EXPECT_FALSE(demo->isEnabled());
    }
    EXPECT_TRUE(exit->isEnabled());
    EXPECT_TRUE(remote->isEnabled());
    // The live surface still answers, by click and by key.
    EXPECT_TRUE(b.window->pageControl()->widget(Tmainfich::TabSettings)->isEnabled());
    QTest::keyClick(b.window.get(), Qt::Key_3);
    b.loop.advance(10);
    // Both units get the preview of input 3, so neither the shortcut nor the desk is stopped by
    // the lock.
    EXPECT_EQ(b.wire(), "COM5:3c COM6:3c");

    // Unlocking asks first.
    b.dialogs.confirmAnswers = {false};
    QTest::keyClick(b.window.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(b.show.lock().locked());
    // The scripted answer is set anew before each press: the refusal above leaves the lock on, and
    // this one lifts it.
    b.dialogs.confirmAnswers = {true};
    QTest::keyClick(b.window.get(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_FALSE(b.show.lock().locked());
    EXPECT_TRUE(shortcuts->isEnabled());
    EXPECT_TRUE(rename->isEnabled());
    EXPECT_TRUE(b.window->pageControl()->widget(Tmainfich::TabConfiguration)->isEnabled());
    EXPECT_FALSE(b.window->windowTitle().endsWith(ShowLock::kTitleMark));
    EXPECT_TRUE(b.show.lock().mark()->isHidden());
}

// Under the lock the Configuration tab is greyed, but what its rows say of
// the units keeps its colours.
TEST(ShowLock, StatusTextsKeepTheirColoursUnderTheLock) {
    ShowBench b;
    QTest::keyClick(b.window.get(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(b.show.lock().locked());
    struct Case {
        int row;
        const char* text;
        // The bench emulates units 1 and 2 only, so row 1 reads as connected and row 3 as not
        // connected.
        QColor colour;
    } cases[] = {{1, "connected", normalColour()}, {3, "not connected", kRed}};
    for (const Case& c : cases) {
        auto* status = b.window->findChild<QLabel*>(QStringLiteral("LvxConnection%1").arg(c.row));
        ASSERT_NE(status, nullptr);
        ASSERT_EQ(status->text(), c.text);
        EXPECT_FALSE(status->isEnabled()); // the page is greyed
        // A disabled label is drawn from the palette's Disabled group, so the colour has to be set
        // there too. Setting only the active group would leave the text grey under the lock.
        EXPECT_EQ(status->palette().color(QPalette::Disabled, QPalette::WindowText), c.colour) << c.text;
    }
}

struct KeyCase {
    QKeySequence keys;
    std::function<void(test::RemoteBench&)> click;
};

TEST(LiveShortcuts, EachKeySendsWhatItsButtonSends) {
    // Digits select the input of the same number, B is input button 0, and Shift+2 reaches button
    // 12. Ctrl with a digit goes to the effect panel, where 5 is the extended button.
    const KeyCase cases[] = {
        {QKeySequence(Qt::Key_5), [](test::RemoteBench& b) { b.desk().inputButton(5)->click(); }},
        {QKeySequence(Qt::Key_B), [](test::RemoteBench& b) { b.desk().inputButton(0)->click(); }},
        {QKeySequence(Qt::SHIFT | Qt::Key_2), [](test::RemoteBench& b) { b.desk().inputButton(12)->click(); }},
        {QKeySequence(Qt::Key_Space), [](test::RemoteBench& b) { b.desk().cutButton()->click(); }},
        {QKeySequence(Qt::Key_Return), [](test::RemoteBench& b) { b.desk().takeButton()->click(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_3),
         [](test::RemoteBench& b) { b.window->effectPanel()->findChild<QToolButton*>("SpeedButton_Effet3")->click(); }},
        {QKeySequence(Qt::CTRL | Qt::Key_5),
         [](test::RemoteBench& b) {
             b.window->effectPanel()->findChild<QToolButton*>("SpeedButton_extended")->click();
         }},
    };
    for (const KeyCase& c : cases) {
        // Fresh benches for each case start with an empty wire and the same state, so any
        // difference comes from the way the command was given.
        test::RemoteBench clicked;
        ShowBench pressed;
        c.click(clicked);
        EXPECT_NE(clicked.wire(), "COM5: COM6:") << c.keys.toString().toStdString() << ": the click sends at once";
        QTest::keySequence(pressed.window.get(), c.keys);
        // The steps add up: the wires are compared at 0, 450 and 3450 ms of virtual time, which
        // also covers what follows the first bytes.
        for (int ms : {0, 450, 3000}) {
            clicked.loop.advance(ms);
            pressed.loop.advance(ms);
            EXPECT_EQ(pressed.wire(), clicked.wire()) << c.keys.toString().toStdString() << " after " << ms;
        }
    }
}

TEST(LiveShortcuts, KeysAreRemappedKeptAndNeverGivenTwice) {
    const int take = 23; // the TAKE row: Black, 21 inputs, CUT, then TAKE
    // Stops the test if the row order changes; otherwise the remapping below would silently hit
    // another command.
    ASSERT_EQ(shortcutSpecs()[take].key, "TAKE");
    ShowBench b;
    LiveShortcuts& shortcuts = b.show.shortcuts();
    std::vector<QKeySequence> keys;
    // apply() takes the keys of all rows at once, so the current ones are copied first and a
    // single row is changed.
    for (int row = 0; row < static_cast<int>(shortcutSpecs().size()); ++row) keys.push_back(shortcuts.keys(row));
    keys[take] = QKeySequence(Qt::Key_3); // input 3's key
    // A key given twice refuses the whole set: one message is shown and TAKE keeps Return.
    EXPECT_FALSE(shortcuts.apply(keys));
    EXPECT_EQ(b.dialogs.messages.size(), 1u);
    EXPECT_EQ(shortcuts.keys(take), QKeySequence(Qt::Key_Return));

    keys[take] = QKeySequence(Qt::Key_T);
    EXPECT_TRUE(shortcuts.apply(keys));
    // apply() has already written the file by the time it returns, one name=key line per entry,
    // ended by CRLF.
    EXPECT_TRUE(QString::fromLatin1(b.readFile(LiveShortcuts::kFileName)).contains("TAKE=T\r\n"));
    // The old key must be released as well as the new one bound, so Return now sends nothing.
    QTest::keyClick(b.window.get(), Qt::Key_Return);
    b.loop.advance(10);
    EXPECT_EQ(b.wire(), "COM5: COM6:");
    QTest::keyClick(b.window.get(), Qt::Key_T);
    b.loop.advance(10);
    EXPECT_EQ(b.wire(), "COM5:1G COM6:1G");

    // The next start reads the file.
    QMenu menu;
    // Built on the same folder but with a menu of its own, it can know T only from the file.
    LiveShortcuts again(*b.window, *b.surface, b.dialogs, b.folder.path(), &menu);
    EXPECT_EQ(again.keys(take), QKeySequence(Qt::Key_T));
}

} // namespace
} // namespace brv
