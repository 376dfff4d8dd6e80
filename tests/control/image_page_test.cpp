// The "Image Main" and "Image Preview" pages and the measurements of the
// "Input Status" box on two selected units over fake ports.
#include "control/image_page.h"
#include "control/input_status.h"
#include "tests/control/desk_fixture.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace brv {
namespace {

using test::DeskTest;
using Kind = test::ScriptedDialogs::Kind;

class ImagePageTest : public DeskTest {
protected:
    TImagePage* page(ImageChannel c) {
        return c == ImageChannel::Main ? surface->imageMainPage() : surface->imagePreviewPage();
    }
    TImagePage* mainPage() { return page(ImageChannel::Main); }
    TInputStatus* status() { return surface->inputStatus(); }
    QString statusText(TInputStatus::Channel c, TInputStatus::Field f) { return status()->label(c, f)->text(); }
    bool shown(const QWidget* w) { return !w->isHidden(); }
};

TEST_F(ImagePageTest, AdjustmentLabelsShowTheValueAroundTheMiddleOnEveryTwin) {
    struct Case {
        const char* line;
        const char* bar;
        const char* text;
        int position;
    };
    const Case cases[] = {
        {"BRG0", "brightness_main", "Brightness.-128", 0},
        {"BRG128", "brightness_main", "Brightness.0", 128},
        {"BRG255", "brightness_main", "Brightness.127", 255},
        {"brg0", "brightness_prev", "Brightness.-128", 0},
        {"con129", "contraste_prev", "Contrast.1", 129},
        {"HUE10", "Hue_main", "Hue.-118", 10},
        {"blk127", "black_level_prev", "Black Level.-1", 127},
        {"QF200", "optimize_main", "Optimize.200", 200},
        {"HP100", "position_horizontale_main", "Position.-28", 100},
        {"HP100", "position_horizontale_main_info", "Position.-28", 100},
        {"vs255", "verticale_size_prev", "Size.127", 255},
        {"vs255", "verticale_size_prev_info", "Size.127", 255},
        {"BRG300", "brightness_main", "Brightness.172", 255}, // out of range: the bar stops at its end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + std::string(" ") + c.bar);
        reportSelected(c.line);
        auto* label = find<QLabel>((std::string("Label_") + c.bar).c_str());
        auto* bar = find<QScrollBar>(c.bar);
        ASSERT_TRUE(label && bar);
        EXPECT_EQ(label->text(), c.text);
        EXPECT_EQ(textColour(label), normalColour());
        EXPECT_EQ(bar->value(), c.position);
    }
    EXPECT_EQ(sentTo(1) + sentTo(2), "");
}

TEST_F(ImagePageTest, DisagreeingUnitsShowTheBareCaptionInTheMixedColourAndTheFirstUnitsValue) {
    report(1, "CON200");
    report(2, "CON100");
    QLabel* label = mainPage()->barLabel(Reg::CONTRM);
    EXPECT_EQ(label->text(), "Contrast.");
    EXPECT_EQ(textColour(label), kMixed);
    EXPECT_EQ(mainPage()->bar(Reg::CONTRM)->value(), 200);
    report(1, "QF9");
    report(2, "QF8");
    EXPECT_EQ(mainPage()->barLabel(Reg::OPTIM)->text(), "Optimize");
    reportSelected("VP128");
    report(2, "VP7");
    for (bool computer : {false, true}) {
        EXPECT_EQ(mainPage()->barLabel(Reg::VPOSM, computer)->text(), "Position.");
        EXPECT_EQ(mainPage()->bar(Reg::VPOSM, computer)->value(), 128);
    }
    report(2, "CON200");
    EXPECT_EQ(label->text(), "Contrast.72");
    EXPECT_EQ(textColour(label), normalColour());
}

TEST_F(ImagePageTest, APositionOrSizeBarWritesOnlyWhileItsGroupShows) {
    struct Case {
        const char* family;
        Reg reg;
        bool computerBar;
        std::string bytes;
    };
    const Case cases[] = {
        // clang-format off
        {"IFA18", Reg::HPOSM, false, ""},      // video bar, computer group shown
        {"IFA18", Reg::HPOSM, true, "162H"},   // its computer twin writes
        {"IFA9", Reg::VSIZM, true, ""},        // computer bar, video group shown
        {"IFA9", Reg::VSIZM, false, "162S"},
        {"IFA0", Reg::HSIZM, false, ""},       // black panel: neither writes
        {"IFA0", Reg::HSIZM, true, ""},
        {"IFA0", Reg::BRGTM, false, "162B"},   // a picture bar always writes
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family + std::string(" ") + (c.computerBar ? "computer" : "video"));
        reportSelected(c.family);
        QScrollBar* bar = mainPage()->bar(c.reg, c.computerBar);
        bar->setValue(128);
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        EXPECT_EQ(sentTo(1), c.bytes);
        EXPECT_EQ(sentTo(2), c.bytes);
    }
}

TEST_F(ImagePageTest, TheFamilyChoosesTheGroupTheHueBarTheAspectCaptionsAndTheStatusText) {
    struct Case {
        const char* line;
        TImagePage::Group group;
        bool hue;
        bool aspect;
        QString standardCaption;
        QString familyText;
    };
    const Case cases[] = {
        {"IFA0", TImagePage::Black, false, false, "4/3 standard", "        no signal"},
        {"IFA1", TImagePage::Black, false, false, "4/3 standard", "incompatible signal"},
        {"IFA5", TImagePage::VideoGroup, true, true, "4/3 standard", "        NTSC"},
        {"IFA6", TImagePage::VideoGroup, false, true, "4/3 standard", "        PAL"},
        {"IFA17", TImagePage::ComputerGroup, false, true, "4/3", "        VGA1"},
        {"IFA32", TImagePage::Black, false, false, "4/3", "        VGA1"}, // the family text stays
        {"IFA40", TImagePage::Black, false, false, "4/3", "        VGA1"},
        {"IFA11", TImagePage::VideoGroup, false, true, "4/3 standard", "        B&W"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        reportSelected(c.line);
        for (auto g : {TImagePage::Black, TImagePage::VideoGroup, TImagePage::ComputerGroup})
            EXPECT_EQ(shown(mainPage()->group(g)), g == c.group) << g;
        EXPECT_EQ(shown(mainPage()->bar(Reg::HUEM)), c.hue);
        EXPECT_EQ(shown(mainPage()->barLabel(Reg::HUEM)), c.hue);
        EXPECT_EQ(shown(mainPage()->aspectGroup()), c.aspect);
        EXPECT_EQ(find<QRadioButton>("standard_main")->text(), c.standardCaption);
        EXPECT_EQ(statusText(TInputStatus::Main, TInputStatus::Family), c.familyText);
    }
    // The computer captions in full, and the preview page on its own family.
    reportSelected("IFA20");
    EXPECT_EQ(find<QRadioButton>("letterbox_main")->text(), "lettebox");
    EXPECT_EQ(find<QRadioButton>("anamorphic_main")->text(), "16/9");
    EXPECT_TRUE(shown(page(ImageChannel::Preview)->group(TImagePage::Black)));
    reportSelected("ifa3");
    EXPECT_TRUE(shown(page(ImageChannel::Preview)->group(TImagePage::VideoGroup)));
    EXPECT_EQ(statusText(TInputStatus::Preview, TInputStatus::Family), "        NTSC");
}

TEST_F(ImagePageTest, TheFamilyAndSyncKindShowOrHideTheStatusMeasurements) {
    using F = TInputStatus::Field;
    auto visible = [&](F f) { return shown(status()->label(TInputStatus::Main, f)); };
    reportSelected("IST0");
    reportSelected("IFA0");
    for (F f : {F::SyncCaption, F::HPolarity, F::VPolarity, F::LineRate, F::FrameRate, F::Interlace})
        EXPECT_FALSE(visible(f)) << f;
    reportSelected("IFA18");
    for (F f : {F::SyncCaption, F::HPolarity, F::VPolarity, F::LineRate, F::FrameRate, F::Interlace})
        EXPECT_TRUE(visible(f)) << f;
    reportSelected("IST2"); // SOG: no polarities
    EXPECT_FALSE(visible(F::HPolarity));
    reportSelected("IFA9");
    EXPECT_FALSE(visible(F::VPolarity));
    reportSelected("IFA40"); // unknown: no rates, the sync caption stays
    EXPECT_FALSE(visible(F::LineRate));
    EXPECT_FALSE(visible(F::Interlace));
    EXPECT_TRUE(visible(F::SyncCaption));
}

TEST_F(ImagePageTest, SyncKindsNameTheSyncAndShowPolaritiesOnlyForSeparateSync) {
    using F = TInputStatus::Field;
    reportSelected("IFA18");
    struct Case {
        const char* line;
        QString caption, word;
        bool polarity;
    };
    const Case cases[] = {
        {"IST1", "Composite TTL", "Composite TTL", false},
        {"IST0", "Sync H&V Polarity :", "H & V", true},
        {"IST2", "Sync (SOG)", "SOG", false},
        {"IST3", "Composite Analog", "Composite Analog", false},
        {"IST7", "Composite Analog", "", false}, // an unknown kind clears the word only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        reportSelected(c.line);
        EXPECT_EQ(statusText(TInputStatus::Main, F::SyncCaption), c.caption);
        EXPECT_EQ(statusText(TInputStatus::Main, F::SyncWord), c.word);
        EXPECT_EQ(shown(status()->label(TInputStatus::Main, F::HPolarity)), c.polarity);
    }
    reportSelected("IHP1");
    reportSelected("IVP0");
    EXPECT_EQ(statusText(TInputStatus::Main, F::HPolarity), "H+");
    EXPECT_EQ(statusText(TInputStatus::Main, F::VPolarity), "V-");
    reportSelected("ihp0");
    EXPECT_EQ(statusText(TInputStatus::Preview, F::HPolarity), "H-");
}

TEST_F(ImagePageTest, LineAndFrameRatesFollowTheClockAndDurations) {
    using F = TInputStatus::Field;
    struct Case {
        std::vector<const char*> lines;
        QString mainLine, mainFrame, prevLine, prevFrame;
    };
    const Case cases[] = {
        {{"UNIT27000", "ILD560", "IFD804"}, "48.2kHz /", "60Hz", "", ""},
        {{"ild1728", "ifd313"}, "48.2kHz /", "60Hz", "15.6kHz /", "50Hz"},
        {{"ILD30000", "IFD15"}, "900.0Hz /", "60Hz", "15.6kHz /", "50Hz"},
        {{"ILD0"}, "900.0Hz /", "60Hz", "15.6kHz /", "50Hz"},           // no line duration: both labels stay
        {{"IFD0", "ILD600"}, "45.0kHz /", "60Hz", "15.6kHz /", "50Hz"}, // no frame duration: the frame rate stays
        {{"UNIT13500"}, "22.5kHz /", "60Hz", "7.8kHz /", "25Hz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front());
        for (const char* line : c.lines) reportSelected(line);
        EXPECT_EQ(statusText(TInputStatus::Main, F::LineRate), c.mainLine);
        EXPECT_EQ(statusText(TInputStatus::Preview, F::LineRate), c.prevLine);
        EXPECT_EQ(statusText(TInputStatus::Preview, F::FrameRate), c.prevFrame);
        EXPECT_EQ(statusText(TInputStatus::Main, F::FrameRate), c.mainFrame);
    }
}

TEST(FrameRate, RoundsTheLinesPerSecondOverTheLinesOfAFrame) {
    EXPECT_EQ(frameRateText(15734.0, 262), "60Hz"); // 60.05
    EXPECT_EQ(frameRateText(15560.0, 262), "59Hz"); // 59.39, not pushed up
    EXPECT_EQ(frameRateText(12000.0, 500), "24Hz"); // exactly 24
}

TEST_F(ImagePageTest, SignalAndInterlaceReportsFillTheirLabels) {
    using F = TInputStatus::Field;
    reportSelected("IPS0");
    EXPECT_EQ(mainPage()->blackLabel()->text(), " NO INPUT ");
    EXPECT_EQ(statusText(TInputStatus::Main, F::SignalWord), "FALSE");
    reportSelected("IOO1");
    EXPECT_EQ(mainPage()->blackLabel()->text(), " OUT OF RANGE ");
    EXPECT_EQ(statusText(TInputStatus::Main, F::OutOfRangeWord), " TRUE ");
    reportSelected("IPS1");
    reportSelected("IOO0");
    EXPECT_EQ(mainPage()->blackLabel()->text(), " OUT OF RANGE ");
    EXPECT_EQ(statusText(TInputStatus::Main, F::SignalWord), "TRUE");
    EXPECT_EQ(statusText(TInputStatus::Main, F::OutOfRangeWord), " FALSE ");
    reportSelected("ips0");
    EXPECT_EQ(page(ImageChannel::Preview)->blackLabel()->text(), " NO INPUT ");

    struct Case {
        const char* family;
        const char* interlace;
        QString mark;
    };
    const Case cases[] = {{"IFA20", "IIN1", "i"}, {"IFA5", "IIN0", " "},  {"IFA5", "IIN1", " "},
                          {"IFA28", "IIN1", "i"}, {"IFA30", "IIN0", " "}, {"IFA30", "IIN1", " "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family + std::string(" ") + c.interlace);
        reportSelected(c.family);
        reportSelected(c.interlace);
        EXPECT_EQ(statusText(TInputStatus::Main, F::Interlace), c.mark);
    }
}

TEST_F(ImagePageTest, PresetStoreAndRecallAskWhereTheyMustAndWriteTheAnswer) {
    struct Case {
        ImageChannel channel;
        TImagePage::Group group;
        char button; // p preset, s store, r recall
        std::deque<bool> answers;
        std::string bytes;
        QStringList questions;
    };
    const QString preset = "Are you sure that you want to recall all of image parameters to the factory settings ?";
    const QString recall = "Are you sure you want to recall the last image settings stored ?";
    const Case cases[] = {
        {ImageChannel::Main, TImagePage::Black, 'p', {false}, "0ym", {preset}},
        {ImageChannel::Main, TImagePage::VideoGroup, 'p', {true}, "1ym", {preset}},
        {ImageChannel::Preview, TImagePage::ComputerGroup, 'p', {false}, "0yp", {preset}},
        {ImageChannel::Main, TImagePage::ComputerGroup, 'r', {false}, "", {recall}},
        {ImageChannel::Preview, TImagePage::Black, 'r', {true}, "1r", {recall}},
        {ImageChannel::Main, TImagePage::VideoGroup, 's', {}, "1M", {}},
        {ImageChannel::Preview, TImagePage::VideoGroup, 's', {}, "1m", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        dialogs.messages.clear();
        dialogs.confirmAnswers = c.answers;
        TImagePage* p = page(c.channel);
        QPushButton* button = c.button == 'p'   ? p->presetButton(c.group)
                              : c.button == 's' ? p->storeButton(c.group)
                                                : p->recallButton(c.group);
        button->click();
        EXPECT_EQ(sentTo(1), c.bytes);
        EXPECT_EQ(sentTo(2), c.bytes);
        EXPECT_EQ(dialogs.texts(), c.questions);
        for (const auto& m : dialogs.messages) EXPECT_EQ(m.kind, Kind::Confirm);
    }
    EXPECT_EQ(mainPage()->presetButton(TImagePage::Black)->text(), "Factoy preset");
}

TEST_F(ImagePageTest, RadioChoicesWriteAsEachOneMustAndShowTheFirstUnitsValue) {
    reportSelected("OVR0");
    reportSelected("ASP0");
    const ClickCase clicks[] = {
        {"under_scan_main", ""}, // the units already underscan
        {"over_scan_main", "1QO"},
        {"letterbox_main", "1A"},
        {"standard_main", ""}, // standard is what the units hold
        {"anamorphic_prev", "2a"},
        {"yes_Lissage_horizontale_main_info", "1QH"}, // smoothing writes on every press
        {"yes_Lissage_horizontale_main_info", "1QH"},
        {"no_Lissage_verticale_prev_info", "0qv"},
    };
    expectClicks(clicks);
    const CheckedCase reports[] = {
        {"ASP2", "anamorphic_main"},
        {"ASP7", "standard_main"},
        {"ASP1", "letterbox_main"},
        {"OVR1", "over_scan_main"},
        {"OVR0", "under_scan_main"},
        {"QH0", "no_Lissage_horizontale_main_info"},
        {"QH9", "yes_Lissage_horizontale_main_info"},
    };
    expectChecked(reports);
    reportSelected("QV1");
    report(2, "QV0");
    EXPECT_EQ(textColour(find("yes_Lissage_verticale_main_info")), kMixed);
    EXPECT_EQ(textColour(find("Label_Lissage_verticale_main_info")), kMixed);
    EXPECT_EQ(sentTo(1) + sentTo(2), "");
}

TEST_F(ImagePageTest, ProcessingWritesItsItemAndShowsTheFirstUnitsValue) {
    QComboBox* combo = mainPage()->processing();
    combo->setCurrentIndex(5);
    emit combo->activated(5);
    EXPECT_EQ(sentTo(1), "5QP");
    EXPECT_EQ(sentTo(2), "5QP");
    reportSelected("PRO3");
    EXPECT_EQ(combo->currentText(), "processing level 3 ");
    report(2, "PRO0");
    EXPECT_EQ(combo->currentIndex(), 3);
    EXPECT_EQ(textColour(mainPage()->processingLabel()), kMixed);
    reportSelected("PRO12");
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(textColour(combo), normalColour());
    EXPECT_EQ(sentTo(1) + sentTo(2), "");
}

TEST_F(ImagePageTest, APreviewOfBlackHidesThePreviewPolaritiesOnly) {
    reportSelected("ifa18");
    reportSelected("ist0");
    reportSelected("IFA18");
    reportSelected("ch0");
    EXPECT_FALSE(shown(status()->label(TInputStatus::Preview, TInputStatus::HPolarity)));
    EXPECT_TRUE(shown(status()->label(TInputStatus::Main, TInputStatus::HPolarity)));
}

} // namespace
} // namespace brv
