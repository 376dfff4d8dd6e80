// Unit selection on the "&Settings" tab, the scan window and the tab changes.
#include "app/config_panel.h"
#include "app/selection_panel.h"
#include "app/update_form.h"
#include "control/switching_desk.h"
#include "tests/gui_support/shell_fixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <map>
#include <vector>

namespace brv {
namespace {

using test::ShellTest;

// Each test decides which ports exist before it calls start() itself or through startWith, since
// the window is not started for it. What is selected shows in three places that the tests compare:
// the boxes, the units held by multiLvx(), and which of the two widgets, surface or "none
// selected", is shown.
class SelectionTest : public ShellTest {
protected:
    // Units on ports COM5 upward: unitAt[i] true puts an emulated unit on
    // the port of unit i, the others are free ports with nothing behind.
    void startWith(std::vector<int> connected, int units = 5,
                   sim::UnitOptions options = test::EmulatedPorts::fastUnit()) {
        // Unit numbers and port names are four apart: unit 1 sits on COM5 and unit 5 on COM9. A
        // number in connected that is larger than units is never reached, so it gets no port.
        for (int i = 1; i <= units; ++i) {
            const QString name = QStringLiteral("COM%1").arg(4 + i);
            if (std::find(connected.begin(), connected.end(), i) != connected.end())
                emulated[i] = &ports.addUnit(name, options);
            else ports.addPort(name);
        }
        // The ports have to be in place before the start, and the time after it lets the emulated
        // units connect; tests look at the boxes directly after startWith returns.
        start();
        advance(4000);
    }

    // Filled by startWith alone and only for connected units. Reading it with [] for another
    // number would insert a null pointer.
    std::map<int, sim::EmulatedUnit*> emulated; // by unit number

    // Keeps the facade's own order instead of sorting, so that comparisons with {3, 1} or {1, 3}
    // also check the order in which units were taken in.
    std::vector<int> facadeUnits() {
        std::vector<int> numbers;
        for (int k = 0; k < window->multiLvx().UnitCount(); ++k) numbers.push_back(window->multiLvx().UnitNumberAt(k));
        return numbers;
    }
    TSelectionPanel& boxes() { return *window->selectionPanel(); }
    // A refused change can leave another tab current, so a test that expects a refusal has to read
    // currentIndex() afterwards.
    void showTab(Tmainfich::Tab tab) { window->pageControl()->setCurrentIndex(tab); }
    // isVisibleTo tells whether the widget itself is hidden within its parent. Plain isVisible
    // would also be false whenever the tab or the window around it is not on screen.
    bool surfaceShown() { return window->surfaceHolder()->isVisibleTo(window->surfaceHolder()->parentWidget()); }
    bool noneShown() { return window->noSelectedLvx()->isVisibleTo(window->noSelectedLvx()->parentWidget()); }
};

TEST_F(SelectionTest, BoxesFollowTheUsableUnitsAndStartUnchecked) {
    // Units 1, 3 and 4 have a port with nothing behind it and units 6 to 16 have no port at all;
    // both kinds must leave their box disabled.
    startWith({2, 5});
    for (int i = 1; i <= 16; ++i) {
        const bool usable = i == 2 || i == 5;
        EXPECT_EQ(boxes().enabled(i), usable) << "box " << i;
        EXPECT_FALSE(boxes().checked(i)) << "box " << i;
    }
    EXPECT_TRUE(noneShown());
    EXPECT_FALSE(surfaceShown());
    EXPECT_FALSE(window->blinking());
}

TEST_F(SelectionTest, SelectAllChecksTheUsableBoxesAndFillsTheFacadeInUnitOrder) {
    startWith({2, 5});
    boxes().selectAllButton()->click();
    EXPECT_EQ(facadeUnits(), (std::vector<int>{2, 5}));
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(boxes().checked(i), i == 2 || i == 5) << "box " << i;
    EXPECT_TRUE(surfaceShown());
    EXPECT_FALSE(noneShown());
    EXPECT_TRUE(window->blinking());
    // Everything is already selected here, so this click must neither append the units again nor
    // clear the boxes.
    boxes().selectAllButton()->click();
    EXPECT_EQ(facadeUnits(), (std::vector<int>{2, 5})) << "a second Select All adds nobody twice";
}

TEST_F(SelectionTest, UncheckingABoxTakesItsUnitOutAndGivesIdentificationBack) {
    startWith({1, 3});
    // Box 3 is clicked before box 1 on purpose: single clicks append in click order, which gives
    // {3, 1}, whereas Select All goes by unit number.
    boxes().box(3)->click();
    boxes().box(1)->click();
    EXPECT_EQ(facadeUnits(), (std::vector<int>{3, 1}));
    boxes().box(3)->click();
    EXPECT_EQ(facadeUnits(), (std::vector<int>{1}));
    // The two handlers tell who listens to the unit. After the untick the identification handler
    // must be set again, while the one used by the facade must be empty; a leftover would keep
    // feeding a facade that no longer holds the unit.
    EXPECT_TRUE(static_cast<bool>(window->unit(3)->OnVERIchange));
    EXPECT_FALSE(static_cast<bool>(window->unit(3)->OnICHPchange)) << "the facade let go of the link";
    boxes().box(1)->click();
    EXPECT_TRUE(facadeUnits().empty());
    EXPECT_TRUE(noneShown());
    EXPECT_FALSE(window->blinking());
}

TEST_F(SelectionTest, ASelectedUnitThatDisconnectsLeavesTheFacadeAndItsBox) {
    startWith({3});
    int stops = 0;
    // Replaces the hook that stops the player, so the test can count the calls without a player.
    window->stopSequencePlayer = [&] { ++stops; };
    boxes().box(3)->click();
    advance(2000);
    ASSERT_EQ(facadeUnits(), (std::vector<int>{3}));
    ASSERT_TRUE(surfaceShown());
    // A silent unit keeps its port but no longer answers, so the loss can only be noticed from
    // missing answers. The advance that follows has to be long enough for that.
    sim::Faults silent;
    silent.silent = true;
    emulated[3]->setFaults(silent);
    advance(6000);
    EXPECT_FALSE(window->unit(3)->Connected());
    EXPECT_TRUE(facadeUnits().empty());
    EXPECT_FALSE(boxes().enabled(3));
    EXPECT_FALSE(boxes().checked(3));
    EXPECT_TRUE(noneShown());
    EXPECT_FALSE(surfaceShown());
    // The show goes on for the other units: the player skips this one's
    // records until it is back.
    EXPECT_EQ(stops, 0) << "a connection change leaves the player alone";
    EXPECT_EQ(window->panelConfig()->connectionText(3), "not connected");
}

TEST_F(SelectionTest, TheScanWindowStaysWhileASecondUnitStillLoads) {
    // startWith gives all units the same options, and this test needs one quick and one slow unit,
    // so it adds the ports itself. The long advance lets the slow one become ready before anything
    // is selected.
    sim::UnitOptions slow = test::EmulatedPorts::fastUnit();
    ports.addUnit("COM5");
    slow.faults.slowDumpGapMs = 20;
    ports.addUnit("COM6", slow);
    start();
    advance(30000);
    ASSERT_TRUE(window->unit(2)->Ready());
    TUpdateForm* scan = window->updateForm();
    boxes().selectAllButton()->click();
    // Short enough that unit 2, with its gap of 20 ms in the dump, is still loading, yet long
    // enough for unit 1 to finish. The scan window must wait for the last unit, not the first.
    advance(5);
    EXPECT_FALSE(window->unit(1)->queryall()) << "unit 1 has finished its dump";
    EXPECT_TRUE(window->unit(2)->queryall()) << "unit 2 is still loading";
    EXPECT_TRUE(scan->isVisible());
    EXPECT_TRUE(scan->animation()->active());
    EXPECT_FALSE(window->pageControl()->isEnabled());
    EXPECT_EQ(scan->windowTitle(), "Update Lvx");
    advance(20000);
    EXPECT_FALSE(window->unit(2)->queryall());
    EXPECT_FALSE(scan->isVisible());
    EXPECT_FALSE(scan->animation()->active());
    EXPECT_TRUE(window->pageControl()->isEnabled());
}

// The units left after an untick are read again on the wire, but their
// mirrors are whole: the desk stays usable meanwhile. Only a unit that joins
// holds it, and the scan window says how far the reading is.
TEST_F(SelectionTest, UntickingOneUnitKeepsTheDeskUsableWhileTheOthersAreReadAgain) {
    // The gap makes a reading last long enough to be observed after advance(5), but still short
    // enough for all four units to connect within startWith.
    sim::UnitOptions slow = test::EmulatedPorts::fastUnit();
    slow.faults.slowDumpGapMs = 5;
    startWith({1, 2, 3, 4}, 4, slow);
    TUpdateForm* scan = window->updateForm();
    boxes().selectAllButton()->click();
    advance(5);
    ASSERT_TRUE(scan->isVisible());
    EXPECT_TRUE(scan->text().contains(" of 4: ")) << scan->text().toStdString();
    advance(30000);
    ASSERT_FALSE(scan->isVisible());

    boxes().box(2)->click(); // unticked
    advance(5);
    // The three remaining units really are being read, as queryall() shows, so the hidden scan
    // window and the enabled tabs below are not just the result of nothing going on.
    for (int n : {1, 3, 4}) EXPECT_TRUE(window->unit(n)->queryall()) << "unit " << n << " is read again";
    EXPECT_FALSE(scan->isVisible());
    EXPECT_TRUE(window->pageControl()->isEnabled());
    // Drops the traffic recorded so far, so that "6c" can only be found if it was sent after this
    // point.
    ports.sent.clear();
    window->findChild<TSwitchingDesk*>()->inputButton(6)->click();
    advance(200);
    for (const char* port : {"COM5", "COM7", "COM8"})
        EXPECT_NE(ports.sent[port].find("6c"), std::string::npos) << port << " " << ports.sent[port];
    // COM6 is the port of unit 2, which has just been unticked, so the input command must not
    // reach it.
    EXPECT_EQ(ports.sent["COM6"].find("6c"), std::string::npos);

    boxes().box(2)->click(); // joins again: held until it is read
    advance(5);
    EXPECT_TRUE(scan->isVisible());
    EXPECT_FALSE(window->pageControl()->isEnabled());
    advance(30000);
    EXPECT_FALSE(scan->isVisible());
    EXPECT_TRUE(window->pageControl()->isEnabled());
}

TEST_F(SelectionTest, AbortClosesTheScanWindowAndGivesTheTabsBack) {
    sim::UnitOptions slow = test::EmulatedPorts::fastUnit();
    slow.faults.slowDumpGapMs = 20;
    ports.addUnit("COM5", slow);
    start();
    advance(30000);
    boxes().box(1)->click();
    advance(100);
    TUpdateForm* scan = window->updateForm();
    ASSERT_TRUE(scan->isVisible());
    ASSERT_FALSE(window->pageControl()->isEnabled());
    // Clicked while the dump is still running, which the two assertions above make sure of. The
    // window must close and release the tabs at once, without waiting for the unit.
    scan->abortButton()->click();
    EXPECT_FALSE(scan->isVisible());
    EXPECT_FALSE(scan->animation()->active());
    EXPECT_TRUE(window->pageControl()->isEnabled());
    // Lets the dump that was under way at the abort run out. Its end arrives with the scan window
    // already closed and must leave the tabs enabled and the unit ready.
    advance(20000);
    EXPECT_TRUE(window->pageControl()->isEnabled()) << "the unit's end of dump closes nothing more";
    EXPECT_TRUE(window->unit(1)->Ready());
}

TEST_F(SelectionTest, PlayThenConfigurationThenSettingsRestoresTheSelectionInOrder) {
    startWith({1, 2, 4});
    boxes().box(4)->click();
    boxes().box(1)->click();
    ASSERT_EQ(facadeUnits(), (std::vector<int>{4, 1}));
    struct Step {
        Tmainfich::Tab tab;
        std::vector<int> facade;
    };
    // The steps run on one window, each starting from the tab the previous one left. Play empties
    // the facade, and it stays empty on Configuration or Sequences until Settings restores it. The
    // last step goes from Settings straight to Configuration and keeps {1, 4}, so leaving Settings
    // does not by itself empty the facade.
    const Step steps[] = {
        {Tmainfich::TabPlay, {}},
        {Tmainfich::TabConfiguration, {}},
        {Tmainfich::TabSettings, {1, 4}}, // restored in unit order
        {Tmainfich::TabPlay, {}},
        {Tmainfich::TabSequences, {}},
        {Tmainfich::TabPlay, {}},
        {Tmainfich::TabSettings, {1, 4}},
        {Tmainfich::TabConfiguration, {1, 4}},
    };
    for (const Step& s : steps) {
        showTab(s.tab);
        EXPECT_EQ(facadeUnits(), s.facade) << "tab " << s.tab;
        // Unit 2 is connected but was never ticked, so a restore that took all usable units would
        // show up here.
        EXPECT_TRUE(boxes().checked(1) && boxes().checked(4) && !boxes().checked(2)) << "the boxes keep their state";
    }
}

TEST_F(SelectionTest, AUnitLostDuringPlayIsNotRestored) {
    startWith({1, 4});
    boxes().box(1)->click();
    boxes().box(4)->click();
    showTab(Tmainfich::TabPlay);
    // Marks unit 4 invalid while Play has the facade empty. The return to Settings must then pass
    // over it, although its box was ticked when Play was entered.
    window->panelConfig()->validPair(4)->invalidButton()->click();
    showTab(Tmainfich::TabSettings);
    EXPECT_EQ(facadeUnits(), (std::vector<int>{1}));
    EXPECT_FALSE(boxes().checked(4));
}

TEST_F(SelectionTest, ATabChangeDuringPlaybackIsRefused) {
    startWith({1});
    boxes().box(1)->click();
    bool playing = false;
    int stops = 0;
    // The hook reads the local variable each time it is called, so the test switches playback on
    // and off by assigning to playing.
    window->sequencePlaying = [&] { return playing; };
    window->stopSequencePlayer = [&] { ++stops; };
    showTab(Tmainfich::TabPlay);
    playing = true;
    // Both tabs are tried from Play. The index must come back to Play, and exactly one message may
    // appear, so putting the tab back must not raise a second one.
    for (Tmainfich::Tab tab : {Tmainfich::TabSettings, Tmainfich::TabConfiguration}) {
        dialogs.messages.clear();
        showTab(tab);
        EXPECT_EQ(window->pageControl()->currentIndex(), Tmainfich::TabPlay);
        EXPECT_EQ(dialogs.texts(), QStringList{"Stop your sequence in play panel."});
        EXPECT_TRUE(facadeUnits().empty()) << "nothing else changes";
    }
    // Sequences is open during playback, unlike the two tabs above.
    showTab(Tmainfich::TabSequences);
    EXPECT_EQ(window->pageControl()->currentIndex(), Tmainfich::TabSequences);
    playing = false;
    // Counts from zero again, so that the single stop expected below belongs to the change to
    // Settings alone.
    stops = 0;
    showTab(Tmainfich::TabSettings);
    EXPECT_EQ(facadeUnits(), (std::vector<int>{1}));
    EXPECT_EQ(stops, 1) << "entering the settings stops the player";
}

TEST_F(SelectionTest, TheSettingsTabNamesTheBoxesAfterTheConfigurationRows) {
    startWith({1});
    window->panelConfig()->setName(1, "Left wall");
    // An empty name is kept as an empty caption; only row 3, which the test never names, shows its
    // default LVX03.
    window->panelConfig()->setName(2, "");
    showTab(Tmainfich::TabSettings);
    EXPECT_EQ(boxes().box(1)->text(), "Left wall");
    EXPECT_EQ(boxes().box(2)->text(), "");
    EXPECT_EQ(boxes().box(3)->text(), "LVX03");

    // An "&" in a name is text: shown as typed, and Alt+D ticks nothing.
    window->panelConfig()->setName(1, "R&D");
    // The boxes take their names when Settings is entered, so the tab has to be left and entered
    // again for the new name to show.
    showTab(Tmainfich::TabConfiguration);
    showTab(Tmainfich::TabSettings);
    EXPECT_EQ(boxes().box(1)->text(), "R&&D"); // drawn as "R&D"
    // Without the doubled "&", Qt would make D the shortcut of the box and Alt+D would toggle it.
    // The state is noted first and compared after the key press.
    const bool ticked = boxes().box(1)->isChecked();
    QTest::keyClick(window.get(), Qt::Key_D, Qt::AltModifier);
    advance(10);
    EXPECT_EQ(boxes().box(1)->isChecked(), ticked);
}

} // namespace
} // namespace brv
