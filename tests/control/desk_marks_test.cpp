// What tells main from preview on the desk beyond the captions' colours,
// which units disagree, and a freeze that is on.
#include "app/config_panel.h"
#include "control/label_button.h"
#include "tests/control/desk_fixture.h"
#include "ui/clipped_lines_label.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

namespace brv {
namespace {

using test::DeskTest;
using Mark = TLabelButton::Mark;

// The cast is unchecked, so it holds only while the desk builds its input buttons as TLabelButton.
TLabelButton* inputOf(TSwitchingDesk* desk, int input) { return static_cast<TLabelButton*>(desk->inputButton(input)); }

// Relative luminance: each sRGB channel, 0 to 1, is made linear before it is weighted. Black gives
// 0, white 1 and pure green 0.7152.
double luminance(const QColor& c) {
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}
// The lighter colour goes on top, so the order of the arguments does not matter. The result runs
// from 1 for equal colours to 1.05 / 0.05 = 21 for black on white.
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST_F(DeskTest, MainAndPreviewAreFramedAndTheMainCaptionStaysReadable) {
    struct Case {
        const char* what;
        std::vector<std::string> unit1, unit2;
        int main, preview;
    } cases[] = {
        {"units agree", {"CH5", "ch3"}, {"CH5", "ch3"}, 5, 3},
        {"units disagree on main", {"CH5", "ch3"}, {"CH6", "ch3"}, 5, 3},
    };
    // The cases share one desk, so the second starts from the state the first left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& l : c.unit1) report(1, l);
        for (const std::string& l : c.unit2) report(2, l);
        for (int i = 0; i < TSwitchingDesk::kInputs; ++i) {
            // When the units disagree, the marks follow unit 1: with unit 1 on CH5 and unit 2 on
            // CH6, input 5 is Main and input 6 must stay None.
            const Mark expected = i == c.main ? Mark::Main : i == c.preview ? Mark::Preview : Mark::None;
            EXPECT_EQ(inputOf(desk, i)->mark(), expected) << "input " << i;
        }
        TLabelButton* main = inputOf(desk, c.main);
        const QImage shot = main->grab().toImage();
        // One pixel in from the left edge at mid-height lies within the frame and away from the
        // caption.
        EXPECT_EQ(QColor(shot.pixel(1, shot.height() / 2)), QColor(255, 0, 0)) << "the main frame";
        // One pixel past the frame's width, both across and down, is the first point that must
        // show the fill.
        EXPECT_EQ(QColor(shot.pixel(TLabelButton::kMainFrame + 1, TLabelButton::kMainFrame + 1)),
                  TLabelButton::kMainFill);
        // 4.5 is the usual WCAG minimum for normal text. The colour is read from the palette
        // because pixels of drawn text are blended with the fill.
        EXPECT_GE(contrast(main->palette().color(QPalette::Active, QPalette::ButtonText), TLabelButton::kMainFill),
                  4.5);
        const QImage preview = inputOf(desk, c.preview)->grab().toImage();
        EXPECT_EQ(QColor(preview.pixel(1, preview.height() / 2)), QColor(0, 128, 0)) << "the preview frame";
    }
}

TEST_F(DeskTest, UnitsThatDisagreeAreListedWithTheirInputs) {
    // Mirrors the name the desk should show: the configured one, or for unit 2 without a name
    // LVX02. The test thus holds whatever the configuration contains.
    auto nameOf = [this](int n) {
        const QString name = window->panelConfig()->name(n);
        return name.isEmpty() ? QStringLiteral("LVX0%1").arg(n) : name;
    };
    auto entry = [&](int n, int main, int preview) {
        return nameOf(n) + ": main " + labels[main] + ", preview " + labels[preview];
    };
    const QString one = nameOf(1), two = nameOf(2);
    reportSelected("CH3");
    reportSelected("ch4");
    EXPECT_TRUE(desk->unitsDiffer()->isHidden());
    EXPECT_FALSE(inputOf(desk, 3)->toolTip().contains("Main on"));
    // Unit 1 stays on main 3 and unit 2 goes to main 2, while both keep preview 4. That gives
    // input 4 a tool tip with both names, and inputs 2 and 3 one name each.
    report(2, "CH2");
    // Two units, one on each side: neither is the odd one.
    ASSERT_FALSE(desk->unitsDiffer()->isHidden());
    EXPECT_EQ(desk->unitsDiffer()->text(), "Units disagree:\n" + entry(1, 3, 4) + "\n" + entry(2, 2, 4));
    EXPECT_TRUE(inputOf(desk, 3)->toolTip().contains("Main on " + one)) << inputOf(desk, 3)->toolTip().toStdString();
    EXPECT_TRUE(inputOf(desk, 2)->toolTip().contains("Main on " + two));
    EXPECT_TRUE(inputOf(desk, 4)->toolTip().contains("Preview on " + one + ", " + two));
    report(2, "CH3");
    EXPECT_TRUE(desk->unitsDiffer()->isHidden());

    // Three units, the first selected one the odd one: only it is listed.
    select(3);
    report(3, "CH3");
    report(3, "ch4");
    // Units 2 and 3 are still on main 3, so they form the majority against unit 1 on 5. The single
    // entry then stands without the "Units disagree:" heading.
    report(1, "CH5");
    ASSERT_FALSE(desk->unitsDiffer()->isHidden());
    EXPECT_EQ(desk->unitsDiffer()->text(), entry(1, 5, 4));

    // A list longer than its two lines ends in "…"; its tool tip has it all.
    report(2, "CH6");
    // The lines shown depend on the label's laid-out size, so pending layout events must run
    // before they are read.
    QApplication::processEvents();
    const auto* list = static_cast<TClippedLinesLabel*>(desk->unitsDiffer());
    const QStringList shown = list->shownLines();
    ASSERT_EQ(shown.size(), 2) << list->text().toStdString();
    EXPECT_EQ(shown.front(), "Units disagree:");
    EXPECT_TRUE(shown.back().endsWith(QChar(0x2026))) << shown.back().toStdString();
    // Mains 5, 6 and 3 leave no majority, so three entries and the heading make four lines. text()
    // keeps them whole; the clipping affects shownLines() alone.
    EXPECT_EQ(list->text(), "Units disagree:\n" + entry(1, 5, 4) + "\n" + entry(2, 6, 4) + "\n" + entry(3, 3, 4));
}

TEST_F(DeskTest, AnActiveFreezeHasItsOwnColourAndTheWordFrozen) {
    QPushButton* freeze = desk->freezeMainButton();
    // Taken before any freeze is reported, as the reference for the later comparisons.
    const QColor plain = freeze->palette().color(QPalette::Active, QPalette::Button);
    struct Case {
        const char* line;
        const char* mark; // empty: hidden
    } cases[] = {{"FRZ1", "MAIN FROZEN"},
                 {"frz1", "MAIN AND PREVIEW FROZEN"},
                 {"FRZ0", "PREVIEW FROZEN"},
                 {"frz0", ""}};
    // The order matters, as each line changes one half of the state: FRZ switches main and frz
    // preview. FRZ0 therefore leaves the preview freeze that frz1 set.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        reportSelected(c.line);
        EXPECT_EQ(desk->frozenMark()->isHidden(), std::string(c.mark).empty());
        if (*c.mark) {
            EXPECT_EQ(desk->frozenMark()->text(), c.mark);
        }
    }
    // The mark takes no room of its own: no input button moves when it shows.
    QApplication::processEvents();
    // Measured in window coordinates while the mark is hidden, so a shift in any layout between
    // the button and the window would show.
    const QPoint where = desk->inputButton(1)->mapTo(window.get(), QPoint());
    reportSelected("FRZ1");
    QApplication::processEvents();
    EXPECT_FALSE(desk->frozenMark()->isHidden());
    EXPECT_EQ(desk->inputButton(1)->mapTo(window.get(), QPoint()), where);
    EXPECT_NE(freeze->palette().color(QPalette::Active, QPalette::Button), plain);
    // Not the look of a chosen effect key, which keeps the plain colour.
    auto* key = window->findChild<QToolButton*>("SpeedButton_Effet1");
    ASSERT_NE(key, nullptr);
    EXPECT_NE(freeze->palette().color(QPalette::Active, QPalette::Button),
              key->palette().color(QPalette::Active, QPalette::Button));
    // Ending the main freeze must bring back the very colour taken at the start.
    reportSelected("FRZ0");
    EXPECT_EQ(freeze->palette().color(QPalette::Active, QPalette::Button), plain);
}

} // namespace
} // namespace brv
