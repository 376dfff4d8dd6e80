// The output controls of the "Output" page, the "Output Status:" box and the
// "Optional video output" page on two selected units over fake ports.
#include "control/optional_video_page.h"
#include "control/output_controls.h"
#include "tests/control/desk_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>

namespace brv {
namespace {

using test::DeskTest;
using test::pick;

class OutputTest : public DeskTest {
protected:
    TOutputControls* out() { return surface->outputControls(); }
    bool optionalTabShown() {
        QTabWidget* pages = surface->pageControl1();
        return pages->isTabVisible(pages->indexOf(surface->optionalVideoPage()));
    }
};

TEST_F(OutputTest, TheFormatShowsInTheComboOfTheActualReference) {
    struct Case {
        std::vector<const char*> lines;
        bool follow;
        int item;
        QString status;
    };
    const Case cases[] = {
        {{"REFA0", "OFMT11"}, false, -1, "HDTV 1080p 16/9"}, // the internal combo has no 1080p item
        {{"OFMT9"}, false, 9, "HDTV 480p  16/9"},
        {{"OFMT4"}, false, 4, "VGA"},
        {{"REFA1", "OFMT5"}, true, 1, "800  x 600   L"},
        {{"OFMT7"}, true, 4, "1365 x 1024  L"},
        {{"OFMT10"}, true, 7, "HDTV\t 720p"},
        {{"OFMT11"}, true, -1, "HDTV  1080p"},
        {{"OFMT12"}, true, -1, ""}, // a format no unit has: nothing shown, nothing breaks
        {{"REFA0"}, false, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        for (const char* line : c.lines) reportSelected(line);
        QComboBox* shown = c.follow ? out()->followFormats() : out()->internalFormats();
        QComboBox* other = c.follow ? out()->internalFormats() : out()->followFormats();
        EXPECT_FALSE(shown->isHidden());
        EXPECT_TRUE(other->isHidden());
        EXPECT_EQ(shown->currentIndex(), c.item);
        EXPECT_EQ(out()->formatStatus()->text(), c.status);
        EXPECT_EQ(textColour(out()->formatStatus()), normalColour());
    }
    EXPECT_EQ(out()->followFormats()->itemText(1), "800  x 600    L");
    EXPECT_EQ(out()->internalFormats()->count(), 11);
    EXPECT_EQ(sentTo(1) + sentTo(2), "");
}

TEST_F(OutputTest, DisagreeingFormatsEmptyTheComboAndStatusInTheMixedColour) {
    reportSelected("OFMT2");
    report(2, "OFMT3");
    EXPECT_EQ(textColour(out()->outputFormatLabel()), kMixed);
    EXPECT_EQ(out()->internalFormats()->currentIndex(), -1);
    EXPECT_EQ(textColour(out()->internalFormats()), kMixed);
    EXPECT_EQ(out()->formatStatus()->text(), "");
    EXPECT_EQ(textColour(out()->formatStatus()), kMixed);
    report(2, "OFMT2");
    EXPECT_EQ(textColour(out()->outputFormatLabel()), normalColour());
    EXPECT_EQ(out()->formatStatus()->text(), "XGA");
}

TEST_F(OutputTest, OperatorChoicesWriteTheirValues) {
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string bytes;
    };
    const Case cases[] = {
        {"internal item 10", [&] { pick(out()->internalFormats(), 10); }, "10F"},
        {"follow item 4", [&] { pick(out()->followFormats(), 4); }, "7F"},
        {"follow item 7", [&] { pick(out()->followFormats(), 7); }, "10F"},
        {"Internal Rate", [&] { pick(out()->outputRate(), 0); }, "0XR"},
        {"Composite 9", [&] { pick(out()->outputRate(), 2); }, "9XR"},
        {"S. Video  1", [&] { pick(out()->outputRate(), 3); }, "17XR"},
        {"SDI", [&] { pick(out()->outputRate(), 4); }, "21XR"},
        {"sync Comp", [&] { find<QRadioButton>("Radio_comp_main")->click(); }, "1fm"},
        {"sync SOG", [&] { find<QRadioButton>("Radio_sog_main")->click(); }, "2fm"},
        {"preview sync H&V", [&] { find<QRadioButton>("Radio_HV_prev")->click(); }, "0fp"},
        {"pattern ON", [&] { find<QRadioButton>("Radio_on_main")->click(); }, "1pm"},
        {"pattern OFF", [&] { find<QRadioButton>("Radio_off_prev")->click(); }, "0pp"},
        {"screen 16/9", [&] { find<QRadioButton>("Radio_seize_neuf")->click(); }, "1fs"},
        {"screen 4/3, held", [&] { find<QRadioButton>("Radio_screenquatre_tiers")->click(); }, ""},
        {"red level", [&] { out()->levelBar(Reg::ADJR)->triggerAction(QAbstractSlider::SliderSingleStepAdd); },
         "129ur"},
        {"blue level", [&] { out()->levelBar(Reg::ADJB)->triggerAction(QAbstractSlider::SliderSingleStepSub); },
         "127ub"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(sentTo(1), c.bytes);
        EXPECT_EQ(sentTo(2), c.bytes);
    }
}

TEST_F(OutputTest, ReferenceReportsNameTheRateAndItsFrequency) {
    struct Case {
        const char* line;
        QLabel* (TOutputControls::*label)() const;
        QString text;
    };
    const Case cases[] = {
        {"REFT999", &TOutputControls::frequencyStatus, "999 Hz"},
        {"REFT1000", &TOutputControls::frequencyStatus, "1.0 kHz"},
        {"REFT15625", &TOutputControls::frequencyStatus, "15.6 kHz"},
        {"REFA0", &TOutputControls::referenceStatus, "Internal Rate"},
        {"REFA17", &TOutputControls::referenceStatus, "S. Video 1"},
        {"REFA21", &TOutputControls::referenceStatus, "SDI"},
        {"REFA5", &TOutputControls::referenceStatus, "Internal Rate"},
        {"REFF20", &TOutputControls::referenceFamily, "PLASMA 42\" "},
        {"REFF40", &TOutputControls::referenceFamily, "PLASMA 42\" "}, // no such family: the name stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        reportSelected(c.line);
        EXPECT_EQ((out()->*c.label)()->text(), c.text);
    }
    report(2, "REFA9");
    EXPECT_EQ(out()->referenceStatus()->text(), "");
    EXPECT_EQ(textColour(out()->referenceStatus()), kMixed);

    for (auto [line, item] : {std::pair{"REFR17", 3}, std::pair{"REFR9", 2}, std::pair{"REFR4", 0}}) {
        reportSelected(line);
        EXPECT_EQ(out()->outputRate()->currentIndex(), item) << line;
    }
}

TEST_F(OutputTest, GroupReportsCheckTheFirstUnitsButtonAndColourTheCaptionOrButtons) {
    const CheckedCase reports[] = {{"OSYN2", "Radio_sog_main"},  {"OSYN7", "Radio_Hv_main"},
                                   {"osyn1", "Radio_comp_prev"}, {"osyn2", "Radio_HV_prev"},
                                   {"PAT3", "Radio_on_main"},    {"pat0", "Radio_off_prev"},
                                   {"SCRN2", "Radio_seize_neuf"}};
    expectChecked(reports);
    report(2, "OSYN1");
    QGroupBox* syncMain = out()->choiceBox(Reg::OSYNCM);
    EXPECT_EQ(syncMain->title(), "Main");
    EXPECT_EQ(textColour(syncMain), kMixed);
    EXPECT_EQ(textColour(find("Radio_sog_main")), normalColour());
    EXPECT_TRUE(find<QRadioButton>("Radio_Hv_main")->isChecked()); // the first unit still has 7
    report(2, "SCRN0");
    EXPECT_EQ(textColour(find("Radio_seize_neuf")), kMixed);
    EXPECT_EQ(textColour(find("Radio_screenquatre_tiers")), kMixed);
    EXPECT_EQ(sentTo(1) + sentTo(2), "");
}

TEST_F(OutputTest, LevelReportsShowTheOffsetOrTheBareCaption) {
    reportSelected("ADJG0");
    EXPECT_EQ(out()->levelLabel(Reg::ADJG)->text(), "Green.-128");
    EXPECT_EQ(out()->levelBar(Reg::ADJG)->value(), 0);
    report(1, "ADJR200");
    report(2, "ADJR100");
    EXPECT_EQ(out()->levelLabel(Reg::ADJR)->text(), "Red.");
    EXPECT_EQ(textColour(out()->levelLabel(Reg::ADJR)), kMixed);
    EXPECT_EQ(out()->levelBar(Reg::ADJR)->value(), 200);
}

TEST_F(OutputTest, TheOptionalVideoTabShowsOnlyWhileTheUnitsAgreeOnAVersion) {
    EXPECT_FALSE(optionalTabShown());
    reportSelected("VERV2");
    EXPECT_TRUE(optionalTabShown());
    report(2, "VERV3");
    EXPECT_FALSE(optionalTabShown());
    report(2, "VERV2");
    EXPECT_TRUE(optionalTabShown());
    reportSelected("VERV0");
    EXPECT_FALSE(optionalTabShown());
}

TEST_F(OutputTest, OptionalVideoButtonsWriteAndShowTheirGroupsValue) {
    const ClickCase clicks[] = {{"RBVideoOutPal", "1Qs"}, {"RBVideoOutNTSC", "0Qs"}, {"RBAntiFlickerL2", "2Qf"},
                                {"RBRefRateGen", "2Qr"},  {"RBRefRateInt", "0Qr"},   {"RBVideoOutUnder", "1Qo"},
                                {"RBVideoOutOver", "0Qo"}};
    expectClicks(clicks);
    const CheckedCase reports[] = {{"VSTD5", "RBVideoOutPal"},  {"VAF7", "RBAntiFlickerL0"},
                                   {"VAF1", "RBAntiFlickerL1"}, {"VREF2", "RBRefRateGen"},
                                   {"VREF9", "RBRefRateInt"},   {"VOVR1", "RBVideoOutUnder"}};
    expectChecked(reports);
    report(2, "VAF2");
    for (const char* name : {"RBAntiFlickerL0", "RBAntiFlickerL1", "RBAntiFlickerL2"})
        EXPECT_EQ(textColour(find(name)), kMixed) << name;
    EXPECT_EQ(sentTo(1) + sentTo(2), "");
}

} // namespace
} // namespace brv
