// The context menu of the main window and its front-panel locking, on two
// emulated units.
#include "app/front_panel_locking.h"
#include "app/window_menus.h"
#include "tests/app/two_units_fixture.h"

#include <QAction>
#include <QMenu>

namespace brv {
namespace {

constexpr int kAll = 5; // the All pair

class WindowMenusTest : public test::TwoUnitsTest {
protected:
    // The base SetUp() runs first, as the menus are fetched from the window.
    void SetUp() override {
        TwoUnitsTest::SetUp();
        menus = window->windowMenus();
    }
    // One lockings value for each unit; equal values make the units agree, different ones make
    // them disagree.
    void reportLock(std::uint32_t first, std::uint32_t second) { report(Reg::LOCK, first, second); }
    // Gives the captions in menu order, so the tests compare order as well as marks. Separators
    // need no filter, since they are never checked.
    QStringList checkedItems() const {
        QStringList out;
        for (QAction* a : menus->lockingMenu()->actions())
            if (a->isChecked()) out << a->text();
        return out;
    }

    TWindowMenus* menus = nullptr;
};

// Captions are compared exactly, with their mnemonics and trailing spaces; a double ampersand
// shows as a single one. In the locking menu each pair has its lock item before its unlock item,
// and the All pair comes last. Before any report "&All unlock" is not checked, unlike after a
// reported 0.
TEST_F(WindowMenusTest, TheContextMenuListsItsEntriesInOrder) {
    QStringList entries;
    for (QAction* a : window->contextMenu()->actions()) entries << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(entries, (QStringList{"&Default value", "Erase Position && Size", "-", "&Front panel locking",
                                    "&Customize", "-", "&Mode demo", "&Exit", "-", "&About Brelvana"}));
    QStringList locking;
    for (QAction* a : menus->lockingMenu()->actions())
        if (!a->isSeparator()) locking << a->text();
    EXPECT_EQ(locking, (QStringList{"&Lock input select ", "U&nlock input select ", "Lo&ck adjust", "Unloc&k adjust",
                                    "Lock &effects", "Unlock e&ffects", "Lock con&trol", "Unlock cont&rol",
                                    "Lock free&ze", "&Unlock freeze", "All &lock", "&All unlock"}));
    // At start the five single unlock items are checked.
    EXPECT_EQ(checkedItems(), (QStringList{"U&nlock input select ", "Unloc&k adjust", "Unlock e&ffects",
                                           "Unlock cont&rol", "&Unlock freeze"}));
}

TEST_F(WindowMenusTest, UnitEntriesShowOnlyOnTheSettingsTabWithUnitsSelected) {
    // Emits the signal a menu sends before it opens, so the visibility can be read without popping
    // the menu up. The values are the four submenus in the order listed, then the about entry.
    auto shown = [this] {
        emit window->contextMenu()->aboutToShow();
        QList<bool> v;
        for (QMenu* m :
             {menus->defaultValueMenu(), menus->erasePosSizMenu(), menus->lockingMenu(), menus->modeDemoMenu()})
            v << m->menuAction()->isVisible();
        v << menus->aboutEntry()->isVisible();
        return v;
    };
    const QList<bool> hidden{false, false, false, false, false};
    EXPECT_EQ(shown(), hidden); // "&Configuration", nothing selected
    window->pageControl()->setCurrentIndex(Tmainfich::TabSettings);
    EXPECT_EQ(shown(), hidden); // "&Settings", nothing selected
    window->selectionPanel()->box(1)->click();
    EXPECT_EQ(shown(), (QList<bool>{true, true, true, true, true}));
    window->pageControl()->setCurrentIndex(Tmainfich::TabConfiguration);
    // The about entry follows the selection, which is still there.
    EXPECT_EQ(shown(), (QList<bool>{false, false, false, false, true}));
}

TEST_F(WindowMenusTest, LockReportsCheckTheirItems) {
    selectBoth();
    struct Case {
        std::uint32_t lockings;
        QStringList checked;
    };
    // Bit n of the lockings belongs to pair n. So 5 = 1 + 4 locks input select and effects, and 16
    // | 8 locks freeze and control. "All &lock" is checked only for 31, when all five bits are
    // set; the other values here check "&All unlock", even with some locks on.
    const Case cases[] = {
        {5,
         {"&Lock input select ", "Unloc&k adjust", "Lock &effects", "Unlock cont&rol", "&Unlock freeze",
          "&All unlock"}},
        {31, {"&Lock input select ", "Lo&ck adjust", "Lock &effects", "Lock con&trol", "Lock free&ze", "All &lock"}},
        {0,
         {"U&nlock input select ", "Unloc&k adjust", "Unlock e&ffects", "Unlock cont&rol", "&Unlock freeze",
          "&All unlock"}},
        {16 | 8,
         {"U&nlock input select ", "Unloc&k adjust", "Unlock e&ffects", "Lock con&trol", "Lock free&ze",
          "&All unlock"}},
    };
    for (const Case& c : cases) {
        reportLock(c.lockings, c.lockings);
        EXPECT_EQ(checkedItems(), c.checked) << c.lockings;
    }
}

TEST_F(WindowMenusTest, DisagreeingUnitsGiveQuestionMarksAndNoCheckUntilTheyAgree) {
    selectBoth();
    // The values differ only in bit 2, the effects lock, yet all twelve captions get the question
    // mark, including those of pairs on which the units agree.
    reportLock(5, 1);
    QStringList captions;
    for (QAction* a : menus->lockingMenu()->actions())
        if (!a->isSeparator()) captions << a->text();
    ASSERT_EQ(captions.size(), 12);
    for (const QString& c : captions) EXPECT_TRUE(c.startsWith('?')) << c.toStdString();
    EXPECT_EQ(captions.back(), "?&All unlock");
    EXPECT_TRUE(checkedItems().isEmpty());

    // Once both units report 1, the plain captions return and the marks follow the common value:
    // input select locked, and "&All unlock" checked because not all five are locked.
    reportLock(1, 1);
    EXPECT_EQ(menus->locking().item(0, true)->text(), "&Lock input select ");
    EXPECT_TRUE(menus->locking().item(0, true)->isChecked());
    EXPECT_TRUE(menus->locking().item(kAll, false)->isChecked());
}

TEST_F(WindowMenusTest, ALockItemWritesTheFirstUnitsLockingsWithItsBits) {
    selectBoth();
    reportLock(5, 5);
    struct Case {
        int pair;
        bool lock;
        std::uint32_t expected;
    };
    // Starting from 5, a lock item adds its bit and an unlock item takes it away: pair 1 gives 5 |
    // 2 = 7, unlocking pair 0 leaves 4, and locking pair 4 gives 21. The All pair ignores the
    // starting value and writes 31 or 0.
    const Case cases[] = {{1, true, 5 | 2}, {0, false, 4}, {kAll, true, 31}, {kAll, false, 0}, {4, true, 16 | 5}};
    for (const Case& c : cases) {
        // Puts the starting value back, since the case before left another one in the units.
        reportLock(5, 5);
        QAction* item = menus->locking().item(c.pair, c.lock);
        // Triggering a checkable action would normally change its mark at once, so the mark is
        // compared with its earlier state. It is not always off: at 5 "&All unlock" is already
        // checked.
        const bool before = item->isChecked();
        item->trigger();
        EXPECT_EQ(item->isChecked(), before) << "the mark waits for the units' report";
        // Virtual time for the write to reach both units and for their reports to come back and
        // set the mark.
        advance(100);
        EXPECT_EQ(unit1->value(Reg::LOCK), c.expected) << c.pair << c.lock;
        EXPECT_EQ(unit2->value(Reg::LOCK), c.expected) << c.pair << c.lock;
        EXPECT_TRUE(item->isChecked()) << c.pair << c.lock;
    }
}

TEST_F(WindowMenusTest, ConfirmEntriesResetTheSelectedUnits) {
    selectBoth();
    // A value other than 0, so that the 0 at the end can only come from the reset.
    unit1->setValue(Reg::LOCK, 7);
    // Both confirmations are one click further than their entries.
    ASSERT_EQ(menus->defaultValueMenu()->actions().size(), 1);
    EXPECT_EQ(menus->defaultValueMenu()->actions()[0]->text(), "&Confirm default value");
    EXPECT_EQ(menus->erasePosSizMenu()->actions()[0]->text(), "&Confirm erase position & size");
    // Only the default value entry is triggered; the erase entry is checked by its caption alone.
    menus->defaultValueMenu()->actions()[0]->trigger();
    advance(1000);
    EXPECT_EQ(unit1->value(Reg::LOCK), 0u); // a factory reset clears the locks
}

} // namespace
} // namespace brv
