// The soft and PIP demonstrations on units over fake ports, under virtual
// time.
#include "app/demo_modes.h"

#include "control/effect_panel.h"
#include "tests/gui_support/facade_bench.h"
#include "tests/gui_support/scripted_dialogs.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace brv {
namespace {

struct KeyState {
    int item;
    int bar; // the bar the demonstration uses on that key
    bool operator==(const KeyState&) const = default;
};

class DemoTest : public ::testing::Test {
protected:
    DemoTest() : bench(1) {
        panel = std::make_unique<TEffectPanel>(bench.facade, dialogs);
        panel->connectTo(bench.wiring);
        // The TAKE display's share: the keys are off while a take runs.
        bench.wiring.onFacadeChange(Reg::TAKE, [this](Tlvx7340r*, int) {
            const bool take = bench.facade.takeCtrl();
            if (bench.facade.AllSame()) panel->setEffectKeysEnabled(!take);
        });
        demo = std::make_unique<TDemoModes>(
            bench.facade, *panel, bench.loop,
            [this] {
                ++takes;
                bench.facade.setTakeCtrl(true);
            },
            &page,
            [this] {
                ++draws;
                const int v = randoms.empty() ? 0 : randoms.front();
                if (!randoms.empty()) randoms.pop_front();
                return v;
            });
        demo->connectTo(bench.wiring);
        bench.select({1});
    }

    KeyState keyState(int n) const {
        static constexpr int demoItems[] = {15, 12, 16, 1};
        return {panel->combo(n)->currentIndex(), panel->durationBar(n, demoItems[n - 1])->value()};
    }
    std::vector<KeyState> keys() const { return {keyState(1), keyState(2), keyState(3), keyState(4)}; }
    // One transition as the unit runs it: started, then over.
    void transitionRunsAndEnds() {
        bench.report(1, "TAKE1");
        bench.report(1, "TAKE0");
    }

    test::FacadeBench bench;
    test::ScriptedDialogs dialogs;
    QWidget page;
    std::unique_ptr<TEffectPanel> panel;
    std::unique_ptr<TDemoModes> demo;
    std::deque<int> randoms;
    int takes = 0;
    int draws = 0;
};

TEST_F(DemoTest, StartedWhileATransitionRunsItSetsUpTheKeysAndSendsNothing) {
    bench.report(1, "TAKE1");
    bench.takeAllSent();
    demo->soft.softDemoClick();

    EXPECT_TRUE(demo->soft.on());
    EXPECT_TRUE(demo->soft.entry()->isChecked());
    EXPECT_EQ(demo->soft.entry()->text(), QStringLiteral("&Confirm to quit demo mode"));
    EXPECT_FALSE(demo->soft.demo_mode()->isHidden());
    EXPECT_EQ(keys(), (std::vector<KeyState>{{15, 30}, {12, 30}, {16, 30}, {1, 30}}));
    EXPECT_EQ(panel->key(1)->text(), QStringLiteral("1\r\nDiamond Wipe\r\nfrom Center"));
    EXPECT_EQ(bench.sent(1), "");
    EXPECT_EQ(takes, 0);
    EXPECT_EQ(demo->soft.softDemoStep(), 1);

    // The transition ends: the key that is down loads its new effect, and
    // after the pause the demonstration takes it.
    bench.report(1, "TAKE0");
    EXPECT_EQ(bench.sent(1), "15E0l30ed");
    bench.advance(TSoftDemo::kPauseMs - 1);
    EXPECT_EQ(bench.sent(1), "");
    bench.advance(1);
    EXPECT_EQ(bench.sent(1), "15E1G");
    EXPECT_EQ(takes, 1);
    EXPECT_EQ(demo->soft.softDemoStep(), 2);
}

TEST_F(DemoTest, TheDemonstrationRunsTheFourKeysInTurnAfterEachTransition) {
    // Each step sets the effect number and takes it, nothing more.
    const std::string expected[] = {"12E1G", "16E1G", "1E1G", "15E1G", "12E1G"};
    demo->soft.softDemoClick();
    // Key 1 is down: its new item loads with its change handling, then the
    // first step sets its effect and takes it.
    EXPECT_EQ(bench.sent(1), "15E0l30ed15E1G");
    for (const std::string& bytes : expected) {
        SCOPED_TRACE(bytes);
        transitionRunsAndEnds();
        EXPECT_EQ(bench.sent(1), "");
        bench.advance(TSoftDemo::kPauseMs);
        EXPECT_EQ(bench.sent(1), bytes);
        EXPECT_TRUE(panel->key(demo->soft.softDemoStep() == 1 ? 4 : demo->soft.softDemoStep() - 1)->isChecked());
    }

    demo->soft.stop();
    transitionRunsAndEnds();
    bench.takeAllSent();
    bench.advance(10 * TSoftDemo::kPauseMs);
    EXPECT_EQ(bench.sent(1), "");
}

TEST_F(DemoTest, StoppingGivesTheKeysAndTheirBarsBackExactly) {
    panel->setEffectItem(1, 4);
    panel->setEffectItem(2, 7);
    panel->setEffectItem(3, 17);
    panel->setEffectItem(4, 2);
    panel->durationBar(1, 15)->setValue(55);
    panel->durationBar(2, 12)->setValue(66);
    panel->durationBar(3, 16)->setValue(77);
    panel->durationBar(4, 1)->setValue(88);
    panel->durationBar(2, 7)->setValue(40);
    const auto before = keys();

    demo->soft.softDemoClick();
    // The operator moves bars meanwhile, one of them a demonstration bar.
    panel->durationBar(2, 7)->setValue(99);
    panel->durationBar(3, 16)->setValue(20);
    demo->soft.stop();

    EXPECT_EQ(keys(), before);
    for (int n = 1; n <= 4; ++n) EXPECT_EQ(panel->previousEffectItem(n), before[n - 1].item);
    EXPECT_EQ(panel->key(2)->text(), QStringLiteral("2\r\nHor. Wipe\r\nRight to Left"));
    EXPECT_EQ(panel->durationBar(2, 7)->value(), 99); // not one of the four
    EXPECT_FALSE(demo->soft.on());
    EXPECT_FALSE(demo->soft.entry()->isChecked());
    EXPECT_EQ(demo->soft.entry()->text(), QStringLiteral("Confirm &demo mode"));
    EXPECT_TRUE(demo->soft.demo_mode()->isHidden());

    demo->soft.stop(); // already off: nothing changes
    EXPECT_EQ(keys(), before);
}

TEST_F(DemoTest, StoppingPutsTheKeyThatWasDownBeforeDownAgainAndLoadsIt) {
    struct Case {
        int down; // 1 to 4, 0 Extended
        std::string sentFirst;
    };
    // Keys 1 to 4 stand on items 1, 6, 12 and 16 before the demonstration.
    const Case cases[] = {{3, "12E0l"}, {1, "1E0l"}, {0, ""}, {4, "16E0l"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.down);
        panel->keyGroup()->button(c.down)->click();
        demo->soft.softDemoClick();
        transitionRunsAndEnds();
        bench.advance(TSoftDemo::kPauseMs); // key 2 is down now
        bench.takeAllSent();
        demo->soft.stop();
        EXPECT_EQ(panel->keyGroup()->checkedId(), c.down);
        const std::string sent = bench.sent(1);
        EXPECT_EQ(sent.substr(0, c.sentFirst.size()), c.sentFirst) << sent;
    }
}

TEST_F(DemoTest, ThePipStepMovesOneStepTowardTheTargetsFromTheReportedPositions) {
    randoms = {10, 20, 100, 200};
    demo->pip.PIPrandomClick();
    EXPECT_TRUE(demo->pip.pipDemoOn());
    EXPECT_EQ(demo->pip.PIPrandom()->text(), QStringLiteral("Confirm to quit PIP demo"));

    // Reported 0 and 0, targets 0 and 0: new targets and nothing sent.
    bench.advance(TPipDemo::kStepMs);
    EXPECT_EQ(bench.sent(1), "");
    EXPECT_EQ(demo->pip.pipTargetH(), 10);
    EXPECT_EQ(demo->pip.pipTargetV(), 20);

    bench.report(1, "EFH12");
    bench.report(1, "EFV18");
    bench.advance(TPipDemo::kStepMs - 1);
    EXPECT_EQ(bench.sent(1), "");
    bench.advance(1);
    EXPECT_EQ(bench.sent(1), "11eh19ev");
    bench.advance(TPipDemo::kStepMs); // the units have not moved: the same step again
    EXPECT_EQ(bench.sent(1), "11eh19ev");
    EXPECT_EQ(draws, 2);

    bench.report(1, "EFH10");
    bench.report(1, "EFV20");
    bench.advance(TPipDemo::kStepMs);
    EXPECT_EQ(bench.sent(1), "");
    EXPECT_EQ(demo->pip.pipTargetH(), 100);
    EXPECT_EQ(demo->pip.pipTargetV(), 200);

    demo->pip.PIPrandomClick();
    EXPECT_FALSE(demo->pip.timerRunning());
    EXPECT_EQ(demo->pip.PIPrandom()->text(), QStringLiteral("Confirm PIP demo"));
    bench.advance(10 * TPipDemo::kStepMs);
    EXPECT_EQ(bench.sent(1), "");
}

TEST_F(DemoTest, LeavingTheSoftDemonstrationEndsThePipDemonstrationAtItsNextTick) {
    demo->soft.softDemoClick();
    demo->pip.PIPrandomClick();
    bench.advance(TPipDemo::kStepMs);
    bench.report(1, "EFH200");
    demo->soft.stop();
    bench.takeAllSent();
    EXPECT_FALSE(demo->pip.pipDemoOn());
    bench.advance(TPipDemo::kStepMs);
    EXPECT_FALSE(demo->pip.timerRunning());
    EXPECT_EQ(bench.sent(1), "");
    EXPECT_EQ(demo->pip.PIPrandom()->text(), QStringLiteral("Confirm PIP demo"));
}

TEST_F(DemoTest, TheModeDemoMenuAndTheLabel) {
    QMenu menu;
    QMenu* modeDemo = demo->addModeDemoMenu(&menu);
    EXPECT_EQ(modeDemo->title(), QStringLiteral("&Mode demo"));
    ASSERT_EQ(modeDemo->actions().size(), 2);
    QAction* soft = modeDemo->actions()[0];
    QAction* pip = modeDemo->actions()[1];
    EXPECT_EQ(soft->text(), QStringLiteral("Confirm &soft demo"));
    EXPECT_TRUE(soft->isCheckable());
    EXPECT_EQ(pip->text(), QStringLiteral("Confirm &PIP demo"));
    EXPECT_FALSE(pip->isVisible());

    // Radio-style entries: the menu draws an entry of an exclusive group as
    // a radio item. Each has a group of its own, so both can be on.
    for (QAction* entry : {soft, pip}) {
        EXPECT_TRUE(entry->isCheckable());
        ASSERT_NE(entry->actionGroup(), nullptr);
        EXPECT_TRUE(entry->actionGroup()->isExclusive());
    }
    soft->trigger();
    EXPECT_TRUE(demo->soft.on());
    EXPECT_TRUE(soft->isChecked());
    EXPECT_TRUE(pip->isVisible());
    pip->trigger();
    EXPECT_TRUE(demo->pip.pipDemoOn());
    EXPECT_TRUE(pip->isChecked());
    EXPECT_TRUE(soft->isChecked());

    QLabel* label = demo->soft.demo_mode();
    EXPECT_EQ(label->objectName(), QStringLiteral("demo_mode"));
    EXPECT_EQ(label->text(), QStringLiteral("Veltrane            Brelvana Demo mode"));
    EXPECT_TRUE(label->font().bold());
    EXPECT_EQ(label->font().pixelSize(), 24);
    EXPECT_EQ(label->toolTip(),
              QStringLiteral("to quit the mode demo, click right of mouse and select the mode demo."));
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_FALSE(demo->soft.on());
    EXPECT_FALSE(soft->isChecked());
    EXPECT_FALSE(pip->isVisible());
    EXPECT_FALSE(pip->isChecked()); // leaving the soft demonstration ends the PIP one
    soft->trigger();
    EXPECT_TRUE(demo->soft.on());
}

} // namespace
} // namespace brv
