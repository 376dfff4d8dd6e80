// The tally assignment of the "Output" page on two units.
#include "tests/control/desk_fixture.h"

#include <QComboBox>
#include <QTabWidget>

namespace brv {
namespace {

using test::DeskTest;
using test::pick;
using test::lookOf;

class TallyTest : public DeskTest {
protected:
    QComboBox* chosen() { return tally->choixTally(); }
    QComboBox* input() { return tally->choixTallyEntree(); }
};

TEST_F(TallyTest, ThePanelSitsOnTheOutputPageWithItsItems) {
    QTabWidget* pages = surface->pageControl1();
    const int output = pages->indexOf(surface->outputPage());
    ASSERT_GE(output, 0);
    EXPECT_EQ(pages->tabText(output), "Output");
    EXPECT_TRUE(surface->outputPage()->isAncestorOf(tally));
    EXPECT_EQ(chosen()->currentText(), "Tally 1");
    ASSERT_EQ(input()->count(), 21);
    EXPECT_EQ(input()->itemText(0), "RGB/YUV 1");
    EXPECT_EQ(input()->itemText(8), "Composite 9");
    EXPECT_EQ(input()->itemText(16), "S.Video 1");
    EXPECT_EQ(input()->itemText(20), "SDI");
    EXPECT_EQ(tally->tallySelection()->text(), "Tally selection:");
    for (int t = 1; t <= 4; ++t) EXPECT_EQ(tally->tallyState(t)->text(), "OFF");
}

TEST_F(TallyTest, ChoosingATallyShowsItsInputAndKeepsTheTextForNoInput) {
    reportSelected("TALA5");
    reportSelected("TALB0");
    reportSelected("TALC21");
    reportSelected("TALD99");
    struct Case {
        int tally; // item of choix_tally, -1 for none
        QString text;
    };
    const Case cases[] = {
        {0, "RGB/YUV 5"}, {1, "RGB/YUV 5"}, {2, "SDI"}, {1, "SDI"}, {3, ""}, {1, ""}, {0, "RGB/YUV 5"}, {-1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tally);
        pick(chosen(), c.tally);
        EXPECT_EQ(input()->currentText(), c.text);
    }
    EXPECT_EQ(sentTo(1) + sentTo(2), "");
}

TEST_F(TallyTest, PickingAnInputWritesTheChosenTally) {
    struct Case {
        int tally, item;
        std::string bytes;
    };
    const Case cases[] = {{0, 0, "1ja"}, {1, 20, "21jb"}, {2, 8, "9jc"}, {3, 16, "17jd"}, {-1, 3, "4ja"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        chosen()->setCurrentIndex(c.tally);
        pick(input(), c.item);
        EXPECT_EQ(sentTo(1), c.bytes);
        EXPECT_EQ(sentTo(2), c.bytes);
    }
}

TEST_F(TallyTest, AReportedTallyInputShowsWithoutWritingBack) {
    reportSelected("TALA7");
    EXPECT_EQ(input()->currentText(), "RGB/YUV 7");
    EXPECT_EQ(sentTo(1) + sentTo(2), "");
}

TEST_F(TallyTest, TallySelectionTurnsBlueWhileAnyTallyDisagrees) {
    for (const char* line : {"TALA1", "TALB2", "TALC3", "TALD4"}) reportSelected(line);
    EXPECT_EQ(textColour(tally->tallySelection()), normalColour());
    report(1, "TALB9"); // unit 2 still has 2
    EXPECT_EQ(textColour(tally->tallySelection()), kMixed);
    EXPECT_EQ(textColour(chosen()), kMixed);
    EXPECT_FALSE(tally->tallySame(2));
    report(1, "TALC3"); // another tally agreeing is not enough
    EXPECT_EQ(textColour(tally->tallySelection()), kMixed);
    report(2, "TALB9");
    EXPECT_EQ(textColour(tally->tallySelection()), normalColour());
    EXPECT_EQ(textColour(chosen()), normalColour());
    EXPECT_EQ(tally->tallySelection()->text(), "Tally selection:");
}

TEST_F(TallyTest, TallyStatesShowOnOffOrUnknown) {
    reportSelected("TALA3");
    reportSelected("TAON1");
    reportSelected("TCON1");
    const char* names[] = {"TAON", "TBON", "TCON", "TDON"};
    const bool on[] = {true, false, true, false};
    for (int t = 0; t < 4; ++t) {
        SCOPED_TRACE(names[t]);
        const auto look = lookOf(find<QLabel>(names[t]));
        EXPECT_EQ(look.text, on[t] ? "ON" : "OFF");
        EXPECT_EQ(look.colour, on[t] ? kRed : normalColour());
        EXPECT_EQ(look.bold, on[t]);
    }
    report(1, "TDON1"); // unit 2 still off
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const auto look = lookOf(find<QLabel>(name));
        EXPECT_EQ(look.text, "?");
        EXPECT_EQ(look.colour, kMixed);
        EXPECT_FALSE(look.bold);
    }
    EXPECT_EQ(input()->currentText(), "");
    EXPECT_EQ(textColour(input()), kMixed);
    report(2, "TDON1");
    EXPECT_EQ(find<QLabel>("TDON")->text(), "ON");
    EXPECT_EQ(textColour(input()), normalColour());
    // Agreeing again shows the chosen tally's input once more (tally 1 is on input 3).
    EXPECT_EQ(input()->currentText(), "RGB/YUV 3");
}

} // namespace
} // namespace brv
