// The "Input" page on two selected units over fake ports: per-input writes,
// per-input reports, input sharing and which inputs may be selected.
#include "control/input_page.h"
#include "control/input_validity.h"
#include "tests/control/desk_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QToolButton>

#include <set>

namespace brv {
namespace {

using test::DeskTest;
using test::pick;

class InputPageTest : public DeskTest {
protected:
    TInputPage* page() { return surface->inputPage(); }
    // Unit n reports input's per-input register line.
    void reportInput(int n, int input, const std::string& line) {
        report(n, "PCH" + std::to_string(input));
        report(n, line);
    }
    std::set<int> enabledSelectButtons() {
        std::set<int> on;
        for (int n = 0; n < kInputCount; ++n)
            if (desk->inputButton(n)->isEnabled()) on.insert(n);
        return on;
    }
};

TEST_F(InputPageTest, EveryInputControlAddressesItsInputThenWritesItsParameter) {
    struct Case {
        const char* what;
        std::function<void()> act;
        std::string bytes;
    };
    const Case cases[] = {
        {"used RGB/YUV 3 off", [&] { page()->usedBox(3)->click(); }, "3PC0PE"},
        {"used RGB/YUV 3 on", [&] { page()->usedBox(3)->click(); }, "3PC1PE"},
        {"signal type of input 2", [&] { pick(page()->signalType(2), 4); }, "2PC4PR"},
        {"Hi-Z on input 5", [&] { page()->hiZ(5)->click(); }, "5PC0PL"},
        {"75 Ohms on input 8", [&] { page()->ohms75(8)->click(); }, "8PC1PL"},
        {"standard of composite 1", [&] { pick(page()->standard(9), 2); }, "9PC2PI"},
        {"standard of S-Video 4", [&] { pick(page()->standard(20), 4); }, "20PC4PI"},
        {"used SDI off", [&] { page()->usedBox(21)->click(); }, "21PC0PE"},
        {"input sharing", [&] { pick(page()->cvSvMode(), 3); }, "3ys"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(sentTo(1), c.bytes);
        EXPECT_EQ(sentTo(2), c.bytes);
    }
}

TEST_F(InputPageTest, TheControlsCarryTheirNamesAndItems) {
    for (const char* name : {"used_RGB_YUV_1", "used_RGB_YUV_8", "used_composite_1", "used_composite_8",
                             "used_SVideo_1", "used_SVideo_4", "used_sdi", "signal_RGB_YUV_8", "Hiz_RGB_YUV_1",
                             "soixantequinze_RGB_YUV_8", "Std_composite_8", "Std_SVideo_4", "cv_sv_mode"})
        find(name);
    QStringList sheets;
    for (int i = 0; i < page()->sheets()->count(); ++i) sheets << page()->sheets()->tabText(i);
    EXPECT_EQ(sheets, (QStringList{"RGB/YUV", "Composite/S. Video", "  SDI"}));
    EXPECT_EQ(page()->signalType(1)->itemText(5), "Computer H&V / C.");
    EXPECT_EQ(page()->standard(17)->itemText(4), "B&W");
    EXPECT_EQ(page()->cvSvMode()->itemText(4), QString(33, u' ') + "4 S.Video");
    EXPECT_EQ(page()->nameLabel(9)->text(), "Composite9");
}

TEST_F(InputPageTest, ValidityFollowsInputSharingAndTheFirstUnitsUsedFlags) {
    // Inputs 12 and 18 unused on the first unit; the second unit's flags
    // do not count.
    reportInput(1, 12, "PEN0");
    reportInput(1, 18, "PEN0");
    reportInput(2, 10, "PEN0");
    const std::set<int> always{0, 1, 2, 3, 4, 5, 6, 7, 8, 21};
    auto with = [&](std::initializer_list<int> more) {
        std::set<int> s = always;
        s.insert(more);
        return s;
    };
    struct Case {
        const char* share;
        std::set<int> enabled;
    };
    const Case cases[] = {
        {"ISHR0", with({9, 10, 11, 13, 14, 15, 16})},
        {"ISHR1", with({9, 10, 11, 13, 14, 17})},
        {"ISHR2", with({9, 10, 11, 17})},
        {"ISHR3", with({9, 10, 17, 19})},
        {"ISHR4", with({17, 19, 20})},
        {"ISHR9", with({17, 19, 20})}, // a share no unit has: S-Video only
    };
    std::vector<std::pair<int, bool>> validation;
    page()->setValidationBoxEnabled = [&](int input, bool valid) { validation.emplace_back(input, valid); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        validation.clear();
        reportSelected(c.share);
        EXPECT_EQ(enabledSelectButtons(), c.enabled);
        // Each selected unit's report re-evaluates inputs 9 to 20 for the validation boxes.
        ASSERT_EQ(validation.size(), 2u * 12u);
        for (const auto& [input, valid] : validation) EXPECT_EQ(valid, c.enabled.count(input) == 1) << input;
    }
}

TEST(InputValidity, BlackIsAlwaysValidAndNothingOutsideTheInputsIs) {
    EXPECT_TRUE(inputValid(0, 7, false));
    EXPECT_FALSE(inputValid(-1, 0, true));
    EXPECT_FALSE(inputValid(22, 0, true));
    EXPECT_FALSE(inputValid(21, 0, false));
}

TEST_F(InputPageTest, AUsedReportShowsTheNameInTheMixedColourWhenTheUnitsDisagree) {
    labels[4] = "Camera";
    reportInput(1, 4, "PEN1");
    reportInput(2, 4, "PEN0");
    EXPECT_EQ(page()->nameLabel(4)->text(), "Camera");
    EXPECT_EQ(textColour(page()->nameLabel(4)), kMixed);
    // The box and the select button follow the first unit only.
    EXPECT_TRUE(page()->usedBox(4)->isChecked());
    EXPECT_TRUE(desk->inputButton(4)->isEnabled());
    reportInput(1, 4, "PEN0");
    EXPECT_EQ(textColour(page()->nameLabel(4)), normalColour());
    EXPECT_FALSE(page()->usedBox(4)->isChecked());
    EXPECT_FALSE(desk->inputButton(4)->isEnabled());
    EXPECT_FALSE(page()->inputUsed(4));
    EXPECT_EQ(sentTo(1) + sentTo(2), "");
}

TEST_F(InputPageTest, RenamedInputsShowOnTheRowsWhenTheWindowAppliesTheLabels) {
    labels[12] = "Lectern";
    labels[21] = "Stage SDI";
    window->applyInputLabels();
    EXPECT_EQ(page()->nameLabel(12)->text(), "Lectern");
    EXPECT_EQ(page()->nameLabel(21)->text(), "Stage SDI");
    EXPECT_EQ(desk->inputButton(12)->text(), "Lectern");
}

TEST_F(InputPageTest, PerInputReportsShowTheFirstUnitsValueAndDisagreement) {
    reportInput(1, 3, "PLD1");
    reportInput(2, 3, "PLD1");
    EXPECT_TRUE(page()->ohms75(3)->isChecked());
    EXPECT_EQ(textColour(page()->hiZ(3)), normalColour());
    reportInput(2, 3, "PLD0");
    EXPECT_TRUE(page()->ohms75(3)->isChecked());
    EXPECT_EQ(textColour(page()->hiZ(3)), kMixed);
    EXPECT_EQ(textColour(page()->ohms75(3)), kMixed);

    reportInput(1, 6, "PRGB6");
    reportInput(2, 6, "PRGB6");
    EXPECT_EQ(page()->signalType(6)->currentText(), "HDTV");
    EXPECT_EQ(textColour(page()->signalType(6)), normalColour());
    reportInput(2, 6, "PRGB2");
    EXPECT_EQ(page()->signalType(6)->currentText(), "HDTV");
    EXPECT_EQ(textColour(page()->signalType(6)), kMixed);

    reportInput(1, 19, "PSTD3");
    EXPECT_EQ(page()->standard(19)->currentText(), "SECAM");
    EXPECT_EQ(textColour(page()->standard(19)), kMixed); // unit 2 still has auto
    EXPECT_EQ(sentTo(1) + sentTo(2), "");
}

TEST_F(InputPageTest, ReportsForNoInputOfTheirKindOrOutOfRangeChangeNothing) {
    const auto before = test::looks(page());
    const int rgbType = page()->signalType(2)->currentIndex();
    for (const char* address : {"PCH40", "PCH0"})
        for (const char* line : {"PEN0", "PLD0", "PRGB3", "PSTD2"}) {
            report(1, address);
            report(1, line);
        }
    reportInput(1, 12, "PLD0");  // a composite input has no sync load
    reportInput(1, 2, "PSTD2");  // an RGB/YUV input has no standard
    reportInput(1, 21, "PRGB3"); // nor has SDI a signal type
    EXPECT_EQ(test::looks(page()), before);
    EXPECT_EQ(page()->signalType(2)->currentIndex(), rgbType);
    for (int n = 0; n < kInputCount; ++n) EXPECT_TRUE(page()->inputUsed(n)) << n;
}

TEST_F(InputPageTest, AValueTheComboDoesNotOfferShowsNoItem) {
    reportInput(1, 2, "PRGB9");
    EXPECT_EQ(page()->signalType(2)->currentIndex(), -1);
    reportInput(1, 10, "PSTD77");
    EXPECT_EQ(page()->standard(10)->currentIndex(), -1);
}

TEST_F(InputPageTest, AnAllInputsAddressAsksThatUnitOnceToMeasureAgainUnlessItResets) {
    report(2, "PCH0");
    EXPECT_EQ(sentTo(2), "*\r\n");
    EXPECT_EQ(sentTo(1), "");
    report(1, "PCH5");
    EXPECT_EQ(sentTo(1), "");
    report(1, "FRES1");
    report(1, "PCH0");
    EXPECT_EQ(sentTo(1), "");
    report(1, "FRES0");
    report(1, "PCH0");
    EXPECT_EQ(sentTo(1), "*\r\n");
}

TEST_F(InputPageTest, InputSharingShowsTheUnitsChoiceOrQuestionMarks) {
    reportSelected("ISHR2");
    EXPECT_EQ(page()->cvSvMode()->currentText(), "4 Composite video + 2 S.Video");
    EXPECT_EQ(textColour(page()->cvSvMode()), normalColour());
    EXPECT_EQ(page()->cvSvModeLabel()->text(), "CV/SV mode:");
    report(2, "ISHR4");
    EXPECT_EQ(page()->cvSvMode()->currentIndex(), -1);
    EXPECT_EQ(page()->cvSvMode()->placeholderText(), "??????");
    EXPECT_EQ(textColour(page()->cvSvMode()), kMixed);
    EXPECT_EQ(textColour(page()->cvSvModeLabel()), kMixed);
    // Validity follows the first unit's share even while they disagree.
    EXPECT_TRUE(desk->inputButton(17)->isEnabled());
    EXPECT_FALSE(desk->inputButton(19)->isEnabled());
    report(2, "ISHR2");
    EXPECT_EQ(page()->cvSvMode()->currentIndex(), 2);
    EXPECT_EQ(page()->cvSvMode()->placeholderText(), "");
    EXPECT_EQ(sentTo(1) + sentTo(2), "");
}

} // namespace
} // namespace brv
