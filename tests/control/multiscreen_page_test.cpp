// The "Multiscreen" page in the settings surface: shown only with the
// soft-edge option, and its "Validation" sheet's boxes and names.
#include "control/multiscreen_page.h"

#include "control/validation_sheet.h"
#include "tests/control/desk_fixture.h"

#include <QCheckBox>
#include <QTabWidget>

namespace brv {
namespace {

class MultiscreenPageTest : public test::DeskTest {
protected:
    TMultiscreenPage* page() const { return surface->multiscreenPage(); }
    TValidationSheet* sheet() const { return page()->validationSheet(); }
    bool pageShown() const {
        QTabWidget* pages = surface->pageControl1();
        return pages->isTabVisible(pages->indexOf(page()));
    }
};

TEST_F(MultiscreenPageTest, ThePageIsShownWhileTheFirstSelectedUnitHasTheSoftEdgeOption) {
    EXPECT_FALSE(pageShown());
    struct Case {
        const char* unit1;
        const char* unit2;
        bool shown;
    };
    for (const Case& c : {Case{"OPT1", "OPT1", true}, Case{"OPT2", "OPT2", false}, Case{"OPT3", "OPT0", true},
                          Case{"OPT0", "OPT1", false}}) {
        report(1, c.unit1);
        report(2, c.unit2);
        EXPECT_EQ(pageShown(), c.shown) << c.unit1 << " " << c.unit2;
    }
    EXPECT_EQ(page()->sheets()->tabText(0), QStringLiteral("Softedge"));
    EXPECT_EQ(page()->sheets()->tabText(1), QStringLiteral("Validation"));
    EXPECT_EQ(page()->sheets()->tabToolTip(1), QStringLiteral("validates the entry to cut"));
}

TEST_F(MultiscreenPageTest, EachBoxAddressesItsInputThenWritesTheFlag) {
    struct Case {
        const char* box;
        const char* label;
        int input;
    };
    const Case cases[] = {
        {"Valid_RGB_YUV_1", "Va_label_RGB_YUV_1", 1},
        {"Valid_RGB_YUV_8", "Va_label_RGB_YUV_8", 8},
        {"Valid_composite_9", "Va_label_composite_9", 9},
        {"Valid_composite_16", "Va_label_composite_16", 16},
        {"Valid_SVideo_1", "Va_label_SVideo_1", 17},
        {"Valid_SVideo_4", "Va_label_SVideo_4", 20},
        {"valid_sdi", "Va_label_SDI_21", 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        EXPECT_EQ(find<QLabel>(c.label)->text(), labels[static_cast<std::size_t>(c.input)]);
        auto* box = find<QCheckBox>(c.box);
        EXPECT_EQ(box, sheet()->validBox(c.input));
        box->click();
        const std::string on = std::to_string(c.input) + "PC1eC";
        EXPECT_EQ(sentTo(1), on);
        EXPECT_EQ(sentTo(2), on);
        box->click();
        EXPECT_EQ(sentTo(1), std::to_string(c.input) + "PC0eC");
        forgetSent();
    }
}

TEST_F(MultiscreenPageTest, AReportShowsTheFirstUnitsFlagAndWhetherTheUnitsAgree) {
    struct Step {
        int unit;
        const char* input;
        const char* flag;
        bool checked;
        bool mixed;
    };
    const Step steps[] = {
        {1, "PCH9", "PEDG1", true, true}, // unit 2 still has 0 for input 9
        {2, "PCH9", "PEDG1", true, false},
        {2, "PCH9", "PEDG0", true, true}, // not the first unit: the box stays
        {1, "PCH9", "PEDG0", false, false},
    };
    for (const Step& s : steps) {
        report(s.unit, s.input);
        report(s.unit, s.flag);
        EXPECT_EQ(sheet()->validBox(9)->isChecked(), s.checked) << s.unit << s.flag;
        EXPECT_EQ(textColour(sheet()->nameLabel(9)), s.mixed ? kMixed : normalColour()) << s.unit << s.flag;
    }
    // No input addressed: nothing is shown, nothing breaks.
    report(1, "PCH0");
    report(1, "PEDG1");
    for (int n = 1; n <= 21; ++n) EXPECT_FALSE(sheet()->validBox(n)->isChecked()) << n;
    EXPECT_EQ(sentTo(1).find("eC"), std::string::npos); // a report is only shown
}

TEST_F(MultiscreenPageTest, ARenamedInputIsRenamedOnTheSheet) {
    labels[9] = QStringLiteral("Camera 9");
    window->applyInputLabels();
    EXPECT_EQ(sheet()->nameLabel(9)->text(), QStringLiteral("Camera 9"));
    EXPECT_EQ(sheet()->nameLabel(10)->text(), QStringLiteral("Composite10"));
}

TEST_F(MultiscreenPageTest, AnInputThatIsNotValidHasItsBoxDisabled) {
    report(1, "PCH9");
    report(1, "PEN0"); // input 9 not used on the first selected unit
    EXPECT_FALSE(sheet()->validBox(9)->isEnabled());
    EXPECT_TRUE(sheet()->validBox(8)->isEnabled());
    report(1, "PEN1");
    EXPECT_TRUE(sheet()->validBox(9)->isEnabled());
}

} // namespace
} // namespace brv
