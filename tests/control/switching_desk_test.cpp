// The switching desk on two or three units: what the operator's clicks send
// and what the units' reports show.
#include "tests/control/desk_fixture.h"

#include <QPushButton>
#include <QSlider>
#include <QToolButton>

namespace brv {
namespace {

using test::DeskTest;
using test::Look;
using test::lookOf;
using test::looks;

const QString kFreezeMain = QStringLiteral("FREEZE\r\nMain");

// --------------------------------------------------------- input buttons

TEST_F(DeskTest, AnInputClickSendsOnlyThePreviewSelectionAndChangesNothingShown) {
    struct Case {
        const char* button;
        std::string bytes;
    };
    const Case cases[] = {
        {"SpeedButton_black", "0c"},      {"SpeedButton_RGB_YUV3", "3c"},    {"SpeedButton_RGB_YUV8", "8c"},
        {"SpeedButton_composite1", "9c"}, {"SpeedButton_composite8", "16c"}, {"SpeedButton_Svideo1", "17c"},
        {"SpeedButton_Svideo4", "20c"},   {"SpeedButton_sdi", "21c"},
    };
    reportSelected("CH5");
    reportSelected("ch2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const auto before = looks(surface);
        click(c.button);
        EXPECT_EQ(sentTo(1), c.bytes);
        EXPECT_EQ(sentTo(2), c.bytes);
        EXPECT_EQ(sentTo(3), ""); // not selected
        EXPECT_EQ(looks(surface), before);
    }
}

// Expected look of one input button; the others are up, plain, normal.
struct ButtonLook {
    int input;
    bool down;
    bool bold;
    QColor colour;
};

TEST_F(DeskTest, TheInputButtonsShowMainAndPreviewAndWhetherTheUnitsAgree) {
    struct Case {
        const char* name;
        std::vector<std::string> unit1, unit2;
        std::vector<ButtonLook> shown;
        QString main, preview;
    };
    const Case cases[] = {
        {"both agree",
         {"CH5", "ch3"},
         {"CH5", "ch3"},
         {{5, true, true, kGreen}, {3, false, false, kGreen}},
         "RGB/YUV5",
         "RGB/YUV3"},
        {"preview differs",
         {"CH5", "ch3"},
         {"CH5", "ch4"},
         {{5, true, true, kGreen}, {3, false, false, kMixed}},
         "RGB/YUV5",
         "RGB/YUV3"},
        {"main differs",
         {"CH9", "ch21"},
         {"CH10", "ch21"},
         {{9, true, true, kMixed}, {21, false, false, kGreen}},
         "Composite9",
         "SDI"},
        {"preview is main", {"CH2", "ch2"}, {"CH2", "ch2"}, {{2, true, true, kGreen}}, "RGB/YUV2", "RGB/YUV2"},
        {"black on main",
         {"CH0", "ch17"},
         {"CH0", "ch17"},
         {{0, true, true, kGreen}, {17, false, false, kGreen}},
         "Black",
         "S. Video1"},
        {"out of range", {"CH40", "ch22"}, {"CH40", "ch22"}, {}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& line : c.unit1) report(1, line);
        for (const auto& line : c.unit2) report(2, line);
        for (int i = 0; i < TSwitchingDesk::kInputs; ++i) {
            SCOPED_TRACE(i);
            ButtonLook want{i, false, false, normalColour()};
            for (const ButtonLook& b : c.shown)
                if (b.input == i) want = b;
            const Look got = lookOf(desk->inputButton(i));
            EXPECT_EQ(got.down, want.down);
            EXPECT_EQ(got.bold, want.bold);
            EXPECT_FALSE(got.underline);
            EXPECT_EQ(got.colour, want.colour);
            EXPECT_EQ(got.text, labels[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(find<QLabel>("Label_ICHM")->text(), c.main);
        EXPECT_EQ(find<QLabel>("Label_ICHP")->text(), c.preview);
    }
}

// A dump repeats every register of a unit: while a selected unit's dump
// runs ("#1" to "#0") the input buttons and names wait, and show what the
// units reported once the last dump has ended, or at most kHeldRefreshMs
// later when an end never comes.
TEST_F(DeskTest, DumpsHoldTheInputButtonsUntilTheLastEnds) {
    struct Line {
        int unit; // 0: every selected unit
        std::string text;
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;
        int waitMs;
        bool shown;
    };
    const int held = TSwitchingDesk::kHeldRefreshMs;
    const Case cases[] = {
        {"no dump", {{0, "CH5"}, {0, "ch3"}}, 0, true},
        {"during a dump", {{1, "#1"}, {0, "CH5"}, {0, "ch3"}}, 0, false},
        {"at its end", {{1, "#1"}, {0, "CH5"}, {0, "ch3"}, {1, "#0"}}, 0, true},
        {"one of two ended", {{0, "#1"}, {0, "CH5"}, {0, "ch3"}, {1, "#0"}}, 0, false},
        {"both ended", {{0, "#1"}, {0, "CH5"}, {0, "ch3"}, {1, "#0"}, {2, "#0"}}, 0, true},
        {"end lost, just before the limit", {{1, "#1"}, {0, "CH5"}, {0, "ch3"}}, held - 1, false},
        {"end lost, at the limit", {{1, "#1"}, {0, "CH5"}, {0, "ch3"}}, held, true},
        {"a unit outside the selection dumps", {{3, "#1"}, {0, "CH5"}, {0, "ch3"}}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* line : {"#0", "CH1", "ch2"}) reportSelected(line);
        report(3, "#0");
        for (const Line& l : c.lines)
            if (l.unit == 0) reportSelected(l.text);
            else report(l.unit, l.text);
        advance(c.waitMs);
        const int main = c.shown ? 5 : 1, preview = c.shown ? 3 : 2;
        EXPECT_TRUE(desk->inputButton(main)->isChecked());
        EXPECT_EQ(lookOf(desk->inputButton(preview)).colour, kGreen);
        EXPECT_EQ(find<QLabel>("Label_ICHM")->text(), labels[static_cast<std::size_t>(main)]);
        EXPECT_EQ(find<QLabel>("Label_ICHP")->text(), labels[static_cast<std::size_t>(preview)]);
    }
}

TEST_F(DeskTest, RenamedInputsShowAtTheNextReport) {
    labels[4] = "Camera";
    reportSelected("ch4");
    EXPECT_EQ(desk->inputButton(4)->text(), "Camera");
    EXPECT_EQ(find<QLabel>("Label_ICHP")->text(), "Camera");
}

TEST_F(DeskTest, APreviewOfBlackHidesThePreviewPolarity) {
    int hidden = 0;
    desk->hidePreviewPolarity = [&] { ++hidden; };
    reportSelected("ch3");
    EXPECT_EQ(hidden, 0);
    report(1, "ch0");
    EXPECT_EQ(hidden, 1);
}

// --------------------------------------------------------- CUT and TAKE

TEST_F(DeskTest, CutAndTakeSendAtOnceOnlyWhenAllUnitsCanTake) {
    struct Case {
        const char* name;
        std::vector<std::string> unit1, unit2;
        const char* button;
        std::string bytes; // to each selected unit
        bool takePending, cutPending;
    };
    const Case cases[] = {
        {"take ready", {"tkev1"}, {"tkev1"}, "BitBtn_Take", "1G", false, false},
        {"take busy", {}, {}, "BitBtn_Take", "", true, false},
        {"take, one unit busy", {"tkev1"}, {}, "BitBtn_Take", "", true, false},
        {"take running on the first", {"TAKE1"}, {}, "BitBtn_Take", "0G", false, false},
        {"take running, units ready", {"TAKE1", "tkev1"}, {"TAKE1", "tkev1"}, "BitBtn_Take", "0G", false, false},
        {"take running on the second", {"tkev1"}, {"TAKE1", "tkev1"}, "BitBtn_Take", "0G", false, false},
        {"cut ready", {"tkev1"}, {"tkev1"}, "BitBtn_Cut", "1L", false, false},
        {"cut busy", {}, {}, "BitBtn_Cut", "", false, true},
        {"cut, one unit busy", {}, {"tkev1"}, "BitBtn_Cut", "", false, true},
        {"cut during a take", {"TAKE1"}, {"TAKE1"}, "BitBtn_Cut", "", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::DeskBench b;
        for (const auto& line : c.unit1) b.report(1, line);
        for (const auto& line : c.unit2) b.report(2, line);
        const Look take = lookOf(b.desk->takeButton());
        const Look cut = lookOf(b.desk->cutButton());
        b.click(c.button);
        EXPECT_EQ(b.sentTo(1), c.bytes);
        EXPECT_EQ(b.sentTo(2), c.bytes);
        EXPECT_EQ(b.desk->takePending(), c.takePending);
        EXPECT_EQ(b.desk->cutPending(), c.cutPending);
        // A waiting request is drawn green at size 10; otherwise the key
        // shows what it showed until the units report.
        auto waitingLook = [](Look l) {
            l.colour = kGreen;
            l.pointSize = 10;
            return l;
        };
        EXPECT_EQ(lookOf(b.desk->takeButton()), c.takePending ? waitingLook(take) : take);
        EXPECT_EQ(lookOf(b.desk->cutButton()), c.cutPending ? waitingLook(cut) : cut);
    }
}

TEST_F(DeskTest, AWaitingTakeGoesOutOnceWhenEveryUnitReportsItCanTake) {
    click("BitBtn_Take");
    EXPECT_EQ(sentTo(1) + sentTo(2), "");
    report(1, "tkev1"); // the second unit is still busy
    EXPECT_EQ(sentTo(1) + sentTo(2), "");
    EXPECT_TRUE(desk->takePending());
    report(2, "tkev1");
    EXPECT_EQ(sendsTo(1), std::vector<std::string>{"1G"});
    EXPECT_EQ(sendsTo(2), std::vector<std::string>{"1G"});
    EXPECT_FALSE(desk->takePending());
    reportSelected("tkev1");
    EXPECT_EQ(sentTo(1) + sentTo(2), "");
}

TEST_F(DeskTest, CutThenTakeWhileBusySendsBothTakeFirstWhenReady) {
    click("BitBtn_Cut");
    click("BitBtn_Take");
    click("BitBtn_Take"); // one of each at most
    EXPECT_EQ(sentTo(1) + sentTo(2), "");
    reportSelected("tkev0");
    EXPECT_EQ(sentTo(1) + sentTo(2), "");
    reportSelected("tkev1");
    EXPECT_EQ(sendsTo(1), (std::vector<std::string>{"1G", "1L"}));
    EXPECT_EQ(sendsTo(2), (std::vector<std::string>{"1G", "1L"}));
    EXPECT_FALSE(desk->takePending());
    EXPECT_FALSE(desk->cutPending());
}

TEST_F(DeskTest, ASecondTakeDuringARunningTakeStopsIt) {
    reportSelected("tkev1");
    click("BitBtn_Take");
    EXPECT_EQ(sentTo(1) + sentTo(2), "1G1G");
    reportSelected("TAKE1");
    reportSelected("tkev0");
    click("BitBtn_Take");
    EXPECT_EQ(sentTo(1), "0G");
    EXPECT_EQ(sentTo(2), "0G");
    EXPECT_FALSE(desk->takePending());
}

TEST_F(DeskTest, TheTakeKeyShowsTheUnitsTakeStateAndPassesItOn) {
    struct Case {
        const char* name;
        std::string unit1, unit2;
        QColor colour;
        int size;
        bool emphasis;
        std::vector<bool> effectKeys; // calls of the effect-key hook
    };
    const Case cases[] = {
        {"both taking", "TAKE1", "TAKE1", kRed, 10, true, {false}},
        {"one taking", "TAKE1", "TAKE0", kMixed, 10, true, {}},
        {"none taking", "TAKE0", "TAKE0", normalColour(), 8, false, {true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::DeskBench b;
        std::vector<bool> keys;
        b.desk->setEffectKeysEnabled = [&](bool enabled) { keys.push_back(enabled); };
        b.click("BitBtn_Take"); // waiting: green, size 10
        b.report(1, c.unit1);
        b.report(2, c.unit2);
        const Look take = lookOf(b.desk->takeButton());
        EXPECT_EQ(take.text, "TAKE");
        EXPECT_EQ(take.colour, c.colour);
        EXPECT_EQ(take.pointSize, c.size);
        EXPECT_EQ(take.bold, c.emphasis);
        EXPECT_EQ(take.underline, c.emphasis);
        EXPECT_EQ(keys, c.effectKeys);
    }
}

// The window's desk has no take-state hook yet (the edit-effect dialog takes
// it); a desk given one passes on the take state of each reporting unit.
TEST_F(DeskTest, TheTakeReportPassesEachUnitsTakeStateToTheHook) {
    std::vector<std::pair<int, bool>> states;
    TSwitchingDesk own(window->multiLvx(), labels, [&](int unit, bool take) { states.push_back({unit, take}); });
    report(1, "TAKE1");
    own.MultiLvxTAKEchange(link(1), 1);
    report(2, "TAKE0");
    own.MultiLvxTAKEchange(link(2), 2);
    EXPECT_EQ(states, (std::vector<std::pair<int, bool>>{{1, true}, {2, false}}));
}

TEST_F(DeskTest, TheCutKeyShowsARunningCut) {
    click("BitBtn_Cut");
    reportSelected("CUT1");
    Look cut = lookOf(desk->cutButton());
    EXPECT_EQ(cut.colour, kRed);
    EXPECT_EQ(cut.pointSize, 10);
    EXPECT_TRUE(cut.bold && cut.underline);
    reportSelected("CUT0");
    cut = lookOf(desk->cutButton());
    EXPECT_EQ(cut.colour, normalColour());
    EXPECT_EQ(cut.pointSize, 8);
    EXPECT_FALSE(cut.bold || cut.underline);
}

TEST_F(DeskTest, CutIsDisabledWhileAPictureInPictureEffectIsSet) {
    const std::pair<int, bool> cases[] = {{0, true},   {15, true},  {16, false}, {17, false},
                                          {18, false}, {20, false}, {21, true},  {3, true}};
    for (const auto& [effect, enabled] : cases) {
        SCOPED_TRACE(effect);
        reportSelected("EFF" + std::to_string(effect));
        EXPECT_EQ(desk->cutButton()->isEnabled(), enabled);
    }
    // The first unit's effect decides.
    report(1, "EFF16");
    report(2, "EFF2");
    EXPECT_FALSE(desk->cutButton()->isEnabled());
}

// --------------------------------------------------------- T-bar, freeze

TEST_F(DeskTest, TheTBarSendsTheOperatorsPositionsAndShowsTheUnitsWithoutSending) {
    QSlider* bar = find<QSlider>("TBar");
    EXPECT_EQ(bar->orientation(), Qt::Vertical);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 255);
    EXPECT_EQ(bar->tickPosition(), QSlider::TicksBothSides);
    EXPECT_EQ(bar->tickInterval(), 15);
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_PageUp);
    EXPECT_EQ(sentTo(1), "10N");
    QTest::keyClick(bar, Qt::Key_End);
    EXPECT_EQ(sentTo(2), "10N255N");
    QTest::keyClick(bar, Qt::Key_End); // already there: no change, nothing sent
    EXPECT_EQ(sentTo(1), "255N");
    for (const char* line : {"TBP40", "@12", "TBA1"}) reportSelected(line);
    EXPECT_EQ(bar->value(), 40) << "the bar shows where the units say it is";
    EXPECT_EQ(sentTo(1) + sentTo(2), "") << "and that is not sent back";
}

TEST_F(DeskTest, FreezeAsksForTheOppositeOfTheFirstUnitsState) {
    struct Case {
        const char* button;
        std::string unit1, unit2;
        std::string bytes;
    };
    const Case cases[] = {
        {"BitBtn_Freeze", "FRZ0", "FRZ0", "1Z"},         {"BitBtn_Freeze", "FRZ1", "FRZ1", "0Z"},
        {"BitBtn_Freeze", "FRZ1", "FRZ0", "0Z"},         {"BitBtn_Freeze", "FRZ0", "FRZ1", "1Z"},
        {"BitBtn_Freeze_preview", "frz0", "frz0", "1z"}, {"BitBtn_Freeze_preview", "frz1", "frz0", "0z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.unit1 + " " + c.unit2);
        report(1, c.unit1);
        report(2, c.unit2);
        QAbstractButton* b = find<QAbstractButton>(c.button);
        const bool wasDown = b->isChecked();
        click(c.button);
        EXPECT_EQ(sentTo(1), c.bytes);
        EXPECT_EQ(sentTo(2), c.bytes);
        EXPECT_EQ(b->isChecked(), wasDown); // shown as the units report, not as clicked
    }
}

TEST_F(DeskTest, TheFreezeButtonsShowTheUnitsStateAndDisagreement) {
    struct Case {
        std::string unit1, unit2;
        bool down;
        QString caption;
        QColor colour;
    };
    const Case cases[] = {
        {"FRZ1", "FRZ1", true, kFreezeMain, normalColour()},
        {"FRZ1", "FRZ0", true, kFreezeMain + "\r\n", kMixed},
        {"FRZ0", "FRZ1", false, kFreezeMain + "\r\n", kMixed},
        {"FRZ0", "FRZ0", false, kFreezeMain, normalColour()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit1 + " " + c.unit2);
        report(1, c.unit1);
        report(2, c.unit2);
        const Look freeze = lookOf(desk->freezeMainButton());
        EXPECT_EQ(freeze.down, c.down);
        EXPECT_EQ(freeze.text, c.caption);
        EXPECT_EQ(freeze.colour, c.colour);
    }
    reportSelected("frz1");
    EXPECT_EQ(lookOf(desk->freezePreviewButton()).text, "FREEZE\r\nPreview");
    EXPECT_TRUE(desk->freezePreviewButton()->isChecked());
}

// --------------------------------------------------------- blinking

TEST_F(DeskTest, ThePreviewButtonBlinksEverySecondEvenWhenTheUnitsDisagree) {
    report(1, "ch3");
    report(2, "ch4");
    QToolButton* preview = desk->inputButton(3);
    EXPECT_EQ(textColour(preview), kMixed);
    std::vector<bool> bold;
    for (int t = 0; t < 4; ++t) {
        advance(999);
        EXPECT_FALSE(preview->font().bold() != (bold.empty() ? false : bold.back())) << "early at " << loop.now();
        advance(1);
        bold.push_back(preview->font().bold());
    }
    EXPECT_EQ(bold, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(textColour(preview), kMixed);
    EXPECT_FALSE(desk->inputButton(4)->font().bold()); // the second unit's preview does not blink
}

TEST_F(DeskTest, AMainInputThatIsAlsoThePreviewBlinks) {
    reportSelected("CH6");
    reportSelected("ch6");
    QToolButton* main = desk->inputButton(6);
    EXPECT_TRUE(main->font().bold());
    advance(1000);
    EXPECT_FALSE(main->font().bold());
    advance(1000);
    EXPECT_TRUE(main->font().bold());
    EXPECT_TRUE(main->isChecked());
}

TEST_F(DeskTest, TheSequencedInputBlinksGreenUnlessItIsThePreview) {
    reportSelected("CH1");
    reportSelected("ch2");
    reportSelected("ICHS7");
    QToolButton* sequenced = desk->inputButton(7);
    advance(1000);
    EXPECT_EQ(textColour(sequenced), kGreen);
    EXPECT_TRUE(sequenced->font().bold());
    advance(1000);
    EXPECT_FALSE(sequenced->font().bold());

    reportSelected("ICHS2"); // the preview itself: one blink only
    advance(1000);
    const bool first = desk->inputButton(2)->font().bold();
    advance(1000);
    EXPECT_NE(desk->inputButton(2)->font().bold(), first);

    reportSelected("ICHS99"); // no such input: nothing to draw
    advance(1000);
}

TEST_F(DeskTest, ConnectionBlinksOnlyWhenTheFirstUnitIsNotIdentified) {
    QLabel* connection = desk->connection();
    EXPECT_EQ(connection->text(), "Device NOT connected");
    advance(2000);
    EXPECT_FALSE(connection->font().bold()); // DEV 12 on the first unit
    // A foreign type resets the unit's link at its next tick, and the window
    // then drops the unit from the selection; a blink step before that
    // sees the type.
    report(2, "DEV4");
    desk->clignotantTimer();
    EXPECT_FALSE(connection->font().bold());
    report(1, "DEV4");
    desk->clignotantTimer();
    EXPECT_TRUE(connection->font().bold());
    desk->clignotantTimer();
    EXPECT_FALSE(connection->font().bold());
}

TEST_F(DeskTest, FreezeButtonsBlinkWhileFrozenAndStayPlainOtherwise) {
    reportSelected("FRZ1");
    QPushButton* freeze = desk->freezeMainButton();
    QPushButton* preview = desk->freezePreviewButton();
    std::vector<bool> mainBold, previewBold;
    for (int t = 0; t < 3; ++t) {
        advance(1000);
        mainBold.push_back(freeze->font().bold());
        previewBold.push_back(preview->font().bold());
    }
    EXPECT_EQ(mainBold, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(previewBold, (std::vector<bool>{false, false, false}));
    reportSelected("FRZ0");
    advance(1000);
    EXPECT_FALSE(freeze->font().bold());
}

TEST_F(DeskTest, NothingBlinksOnceNoUnitIsSelected) {
    reportSelected("ch3");
    deselect(1);
    deselect(2);
    advance(3000);
    EXPECT_FALSE(desk->inputButton(3)->font().bold());
}

} // namespace
} // namespace brv
