// The "Extended" page in the settings surface, with the effect panel's
// Extended key, on units over fake ports: walls of the selected screens,
// the preset keys, and what the Extended key loads into each unit.
#include "control/extended_page.h"

#include "tests/control/wall_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brv {
namespace {

// The page, the effect panel and the fake units come from WallBench. Grid columns count from 0 but
// the page's positions from 1, so column 0 is position 1 in unitAt() and positionEffect().
class ExtendedPageTest : public ::testing::Test, protected test::WallBench {
protected:
    // Static because it is passed to the base class before any member of this class exists.
    static constexpr int kUnits = 4;

    ExtendedPageTest() : WallBench(kUnits) {}

    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    QPoint centre(int column) const { return page->grid()->cellRect(column).center(); }
    // Reads the addresses by unit number, not by column. A unit outside a wall reads 0.
    std::vector<int> addresses() const {
        std::vector<int> a;
        for (int i = 1; i <= kUnits; ++i) a.push_back(page->unitEffectAddress(i));
        return a;
    }
};

TEST_F(ExtendedPageTest, TheGridShowsTheSelectedUnitsInUnitOrder) {
    EXPECT_TRUE(page->errorPanel()->isVisible());
    EXPECT_EQ(page->errorPanel()->text(), QStringLiteral("No Lumivex Selected"));
    EXPECT_FALSE(page->mergeButton()->isEnabled());
    EXPECT_FALSE(page->splitButton()->isEnabled());

    // Given as 3, 1 on purpose: the columns must come out in unit order, not in order of
    // selection.
    selectUnits({3, 1});
    EXPECT_FALSE(page->errorPanel()->isVisible());
    EXPECT_TRUE(page->grid()->isVisible());
    EXPECT_TRUE(page->mergeButton()->isEnabled());
    EXPECT_EQ(page->grid()->columnCount(), 2);
    // The second column starts where the first ends, at 150.
    EXPECT_EQ(page->grid()->cellRect(1), QRect(150, 0, 150, 120));
    EXPECT_EQ(page->unitAt(1), 1);
    EXPECT_EQ(page->unitAt(2), 3);
    EXPECT_EQ(surface->pageControl1()->tabText(surface->pageControl1()->indexOf(page)), QStringLiteral("Extended"));
    // The starting presets are effects 1, 12, 6 and 19, not the items the effect panel starts its
    // own keys on.
    const char* captions[] = {"1\r\nFading", "2\r\nVertical Wipe\r\nto Center", "3\r\nHor. Wipe\r\nLeft to Right",
                              "4\r\nHolding\r\nPIP Fade"};
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(page->effectKey(n)->text(), QString::fromLatin1(captions[n - 1]));
}

TEST_F(ExtendedPageTest, WallsOfTwoOrThreeAreKeptAndWiderOnesLeftSingle) {
    selectUnits({1, 2, 3, 4});
    struct Step {
        const char* what;
        int left;
        int right;
        bool merge;
        std::vector<int> addresses;
    };
    // Each step works on the walls the last one left. A wall of two gets addresses 1 and 2, a wall
    // of three 3, 4 and 5, a single screen 0. Merging four dissolves the wall of three already
    // there, and splitting one screen of a pair frees its partner too.
    const Step steps[] = {
        {"a wall of three", 1, 3, true, {0, 3, 4, 5}},  {"four leave all single", 0, 3, true, {0, 0, 0, 0}},
        {"a wall of two", 2, 3, true, {0, 0, 1, 2}},    {"split one screen of it", 3, 3, false, {0, 0, 0, 0}},
        {"two walls of two", 0, 1, true, {1, 2, 0, 0}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        selectScreens(s.left, s.right);
        click(s.merge ? page->mergeButton() : page->splitButton());
        EXPECT_EQ(addresses(), s.addresses);
    }
    // The walls live while the program runs: a new selection keeps them.
    facade.RemoveUnit(link(4));
    // Adds no unit but brings the page up to date. The three remaining units stay selected, so the
    // grid keeps three columns.
    selectUnits({});
    EXPECT_EQ(page->grid()->columnCount(), 3);
    // Positions 1 and 2 both belong to wall 1.
    EXPECT_EQ(page->walls().group(1), 1);
    EXPECT_EQ(page->walls().group(2), 1);
    EXPECT_EQ(addresses(), (std::vector<int>{1, 2, 0, 0}));
    EXPECT_EQ(sentToAll(), std::vector<std::string>(kUnits, "")); // the Extended key is up
}

TEST_F(ExtendedPageTest, WithTheExtendedKeyDownAMergeCopiesThePreviewAndLoadsEveryUnit) {
    selectUnits({1, 2, 3});
    // The two units get different previews, so a copy from one to the other can be seen in the
    // bytes.
    report(1, "ch3");
    report(2, "ch5");
    click(panel->extendedKey());
    // The key's own click loads each unit's own effect: single screens so far.
    EXPECT_EQ(sentToAll(), (std::vector<std::string>{"0l0E5ed", "0l0E5ed", "0l0E5ed", ""}));

    selectScreens(0, 1);
    click(page->mergeButton());
    // Unit 2 first takes over input 3, the preview of the wall's first screen, as 3c. Unit 1 is on
    // it already and gets no c. Unit 3 is outside the wall but is loaded again with the others.
    EXPECT_EQ(sentToAll(), (std::vector<std::string>{"1l0E5ed", "3c2l0E5ed", "0l0E5ed", ""}));

    // A preset key gives the whole wall the preset, in the register order of
    // the load.
    selectScreens(1, 1);
    click(page->effectKey(4));
    const std::string pip = "19E20ed128eh128ev100es100eH128ex128ey200eX200eY";
    EXPECT_EQ(sentToAll(), (std::vector<std::string>{"1l" + pip, "2l" + pip, "0l0E5ed", ""}));
    EXPECT_EQ(page->unitEffect(1).EffType(), tEffType::HOLDING_PIP_FADE);

    click(page->effectKey(2));
    EXPECT_EQ(sentToAll(), (std::vector<std::string>{"1l12E20ed", "2l12E20ed", "0l0E5ed", ""}));
    selectScreens(2, 2);
    click(page->effectKey(1));
    // Column 2 is unit 3, a single screen, so its address stays 0 and the wall keeps effect 12.
    EXPECT_EQ(sent(3), "0l1E20ed");
    takeAllSent();

    // The Extended key's caption compares each unit's report with its own effect.
    report(1, "EFF12");
    report(2, "EFF12");
    report(3, "EFF1");
    EXPECT_EQ(panel->extendedKey()->text(), QStringLiteral("Extended Effect"));
    // 12 would be right for units 1 and 2, but unit 3's own effect is 1, so one mismatch turns the
    // caption to "?".
    report(3, "EFF12");
    EXPECT_EQ(panel->extendedKey()->text(), QStringLiteral("?"));

    click(page->splitButton()); // column 2 is single: nothing changes, all load again
    EXPECT_EQ(sentToAll(), (std::vector<std::string>{"1l12E20ed", "2l12E20ed", "0l1E20ed", ""}));
}

TEST_F(ExtendedPageTest, WithTheKeyUpNothingIsSentUntilTheKeyIsPressed) {
    selectUnits({1, 2});
    report(1, "ch3");
    // Both changes are made while the key is up, so they alter the page's state and nothing else.
    selectScreens(0, 1);
    click(page->mergeButton());
    click(page->effectKey(3));
    EXPECT_EQ(sentToAll(), std::vector<std::string>(kUnits, ""));
    click(panel->extendedKey());
    // The key loads the state as it now stands, in one go. There is no 3c for unit 2, since the
    // preview is copied by a merge with the key down and not by the key itself. Units 3 and 4 are
    // not selected and get nothing.
    EXPECT_EQ(sentToAll(), (std::vector<std::string>{"1l6E20ed", "2l6E20ed", "", ""}));
}

// The edit-effect dialog stands in as a script: it records what it was
// asked and edits the effect as the operator would.
struct EditScript {
    // What one call of the dialog was given, copied before the scripted edit changes the effect.
    struct Seen {
        tEffType kind;
        int prevC;
        bool live;
        bool softEdge;
        bool take;
        std::vector<int> targets;
    };
    std::vector<Seen> seen;
    // Does nothing by default, so a test that sets no edit leaves the effect as it was.
    std::function<void(TEffect&)> operatorEdits = [](TEffect&) {};
};

class ExtendedEditTest : public ExtendedPageTest {
protected:
    ExtendedEditTest() {
        // Takes the place of the dialog. The request is const but its effect can still be changed,
        // and that is how the edit gets back to the page.
        page->editEffect = [this](const TExtendedPage::EffectEditRequest& r) {
            std::vector<int> targets;
            for (Tlvx7340r* link : page->liveTargets()) targets.push_back(link->Tag());
            // Must stay ahead of operatorEdits, or the record would show the edited kind.
            script.seen.push_back({r.effect.EffType(), r.effect.PrevC(), r.live, r.softEdge, r.take, targets});
            script.operatorEdits(r.effect);
        };
    }
    void doubleClick(int column) { QTest::mouseDClick(page->grid(), Qt::LeftButton, {}, centre(column)); }
    // Sends no release: the edit has to start on the press.
    void rightPress(QToolButton* key) { QTest::mousePress(key, Qt::RightButton); }

    EditScript script;
};

TEST_F(ExtendedEditTest, TheRightButtonEditsAPresetForLaterClicks) {
    selectUnits({1, 2});
    script.operatorEdits = [](TEffect& e) {
        e.setEffType(tEffType::DIAMOND_TC);
        e.setDur(33);
    };
    rightPress(page->effectKey(1));
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_EQ(script.seen[0].kind, tEffType::FADDING);
    EXPECT_FALSE(script.seen[0].live);
    EXPECT_FALSE(script.seen[0].softEdge);
    EXPECT_EQ(page->effectKey(1)->text(), QStringLiteral("1\r\nDiamond Wipe\r\nto Center"));
    EXPECT_EQ(page->positionEffect(1).EffType(), tEffType::CUT); // screens keep their copies

    // Gives unit 2 the soft edge option, so the edited preset, now a diamond, is refused there and
    // accepted on unit 1.
    report(2, "OPT3");
    struct Case {
        int column;
        tEffType kind;
        bool refused;
    };
    // The refused column comes first, so the accepted one is last and the check after the loop
    // finds no message left.
    for (const Case& c : {Case{1, tEffType::CUT, true}, Case{0, tEffType::DIAMOND_TC, false}}) {
        dialogs.messages.clear();
        selectScreens(c.column, c.column);
        click(page->effectKey(1));
        EXPECT_EQ(page->positionEffect(c.column + 1).EffType(), c.kind) << c.column;
        EXPECT_EQ(dialogs.texts().size(), c.refused ? 1 : 0) << c.column;
    }
    EXPECT_EQ(dialogs.texts(), QStringList{});
    // The duration edited into the preset reaches the screen along with the kind.
    EXPECT_EQ(page->unitEffect(1).Dur(), 33);

    // A merge from a diamond screen over a unit with the option is refused too.
    dialogs.messages.clear();
    selectScreens(0, 1);
    click(page->mergeButton());
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Diamond effect not available with softedge option")});
    // The refused merge must not leave a half-made wall, so unit 1 stays single.
    EXPECT_EQ(page->unitEffectAddress(1), 0);
}

TEST_F(ExtendedEditTest, ADoubleClickEditsTheScreensWallAndLiveWithTheKeyDown) {
    selectUnits({1, 2, 3});
    // Unit 2 gets the option and a preview, unit 1 the running take, so the request below shows
    // which unit each value is taken from.
    report(2, "OPT1");
    report(2, "ch7");
    report(1, "TAKE1");
    selectScreens(1, 2);
    click(page->mergeButton());

    script.operatorEdits = [](TEffect& e) { e.setEffType(tEffType::PIP); };
    // Unit 1 is a single screen and the Extended key is up: the edit is not live, has no targets
    // and sends nothing.
    doubleClick(0);
    ASSERT_EQ(script.seen.size(), 1u);
    EXPECT_FALSE(script.seen[0].live);
    EXPECT_FALSE(script.seen[0].softEdge);
    EXPECT_TRUE(script.seen[0].targets.empty());
    EXPECT_EQ(page->unitEffect(1).EffType(), tEffType::PIP);
    EXPECT_EQ(page->unitEffect(2).EffType(), tEffType::CUT);
    EXPECT_EQ(sentToAll(), std::vector<std::string>(kUnits, ""));

    click(panel->extendedKey());
    // Drops the load caused by pressing the key.
    takeAllSent();
    script.operatorEdits = [](TEffect& e) { e.setEffType(tEffType::HOR_WIPE_RL); };
    // Column 1 is unit 2, which shares a wall with unit 3, so the edit applies to both.
    doubleClick(1);
    ASSERT_EQ(script.seen.size(), 2u);
    const EditScript::Seen& live = script.seen[1];
    EXPECT_TRUE(live.live);
    EXPECT_TRUE(live.softEdge);
    EXPECT_TRUE(live.take);   // the facade's: the first selected unit's
    EXPECT_EQ(live.prevC, 7); // the screen's own preview input
    EXPECT_EQ(live.targets, (std::vector<int>{2, 3}));
    for (int unit : {2, 3}) EXPECT_EQ(page->unitEffect(unit).EffType(), tEffType::HOR_WIPE_RL) << unit;
    // After a live edit all three selected units are loaded again, including unit 1 with the PIP
    // it was given while the key was up. The edits changed just the kind, so the duration stays at
    // 5.
    EXPECT_EQ(sentToAll(),
              (std::vector<std::string>{"0l16E5ed128eh128ev100es100eH128ex128ey200eX200eY", "1l7E5ed", "2l7E5ed", ""}));
}

} // namespace
} // namespace brv
