// The about box and the "Update ?" window on emulated units: the version
// registers as the selected units agree on them, and unit by unit.
#include "app/about_box.h"
#include "app/checksum_window.h"
#include "app/config_panel.h"
#include "app/window_menus.h"
#include "tests/app/two_units_fixture.h"
#include "ui/surface_style.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace brv {
namespace {

class AboutBoxTest : public test::TwoUnitsTest {
protected:
    void SetUp() override {
        TwoUnitsTest::SetUp();
        about = window->windowMenus()->aboutBox();
        checksum = window->windowMenus()->checksumWindow();
    }

    TAbout_Brelvana* about = nullptr;
    Tchecksum_lvx* checksum = nullptr;
};

TEST_F(AboutBoxTest, TheVersionIsTheProgramsOwnInFourNumbers) {
    EXPECT_EQ(about->version()->text(), QStringLiteral("Version : ") + QStringLiteral(BRV_VERSION));
    EXPECT_EQ(QString::fromLatin1(BRV_VERSION).split('.').size(), 4);
    EXPECT_EQ(about->windowTitle(), "About Brelvana");
    for (int r = 0; r < TAbout_Brelvana::kRegisters; ++r) {
        EXPECT_EQ(about->valueLabel(r)->text(), "....");
        EXPECT_TRUE(about->detailsButton(r)->isHidden());
    }
    EXPECT_FALSE(about->moreDetailsButton()->isHidden());
}

TEST_F(AboutBoxTest, AgreeingUnitsShowHexadecimalAndDisagreeingOnesAQuestionMark) {
    selectBoth();
    report(Reg::VERK, 163, 163); // row 3, "K ="
    EXPECT_EQ(about->valueLabel(3)->text(), "00A3");
    EXPECT_EQ(textColour(about->valueLabel(3)), normalColour());
    EXPECT_TRUE(about->detailsButton(3)->isHidden());

    report(Reg::VERK, 163, 0x1BEEF);
    EXPECT_EQ(about->valueLabel(3)->text(), "?");
    EXPECT_EQ(textColour(about->valueLabel(3)), kMixed);
    EXPECT_FALSE(about->detailsButton(3)->isHidden());

    report(Reg::MUXOUT, 5, 5);
    EXPECT_EQ(about->muxoutLabel(0)->text(), "1");
    EXPECT_EQ(about->muxoutLabel(1)->text(), "0");
    EXPECT_EQ(about->muxoutLabel(2)->text(), "1");
    report(Reg::MUXOUT, 5, 4);
    for (int b = 0; b < 3; ++b) EXPECT_EQ(about->muxoutLabel(b)->text(), "?");
}

TEST_F(AboutBoxTest, TheOptionalOutputTabFollowsTheVideoVersion) {
    std::vector<bool> shown;
    about->showOptionalVideoOutput = [&shown](bool visible) { shown.push_back(visible); };
    selectBoth();
    shown.clear();
    report(Reg::VERV, 0, 0);
    report(Reg::VERV, 2, 2);
    report(Reg::VERV, 2, 3);
    // One event per report; the last of each pair counts.
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_FALSE(shown[1]);
    EXPECT_TRUE(shown[3]);
    EXPECT_FALSE(shown[5]);
}

TEST_F(AboutBoxTest, DetailsShowsEachUnitsOwnValuesAndDotsForRowsNotValid) {
    unit1->setValue(Reg::VEREA, 0x12);
    unit1->setValue(Reg::MUXOUT, 2);
    unit2->setValue(Reg::VEREA, 0x34);
    unit1->report(Reg::VEREA);
    unit1->report(Reg::MUXOUT);
    unit2->report(Reg::VEREA);
    advance(100);
    window->panelConfig()->validPair(2)->invalidButton()->click();

    QStringList unit1Values, unit2Values;
    QString box1;
    dialogs.modalAnswers.push_back([&](QDialog& d) {
        EXPECT_EQ(&d, checksum);
        box1 = checksum->box(1)->title();
        for (int k = 1; k <= Tchecksum_lvx::kValues; ++k) {
            unit1Values << checksum->value(1, k)->text();
            unit2Values << checksum->value(2, k)->text();
        }
        return int(QDialog::Accepted);
    });
    bool ended = false;
    QObject::connect(about, &QDialog::accepted, [&ended] { ended = true; });
    about->moreDetailsButton()->click();
    EXPECT_EQ(dialogs.texts(), QStringList{"Update ?"});
    EXPECT_TRUE(ended); // OK on the window ends the about box too
    EXPECT_EQ(box1, "LVX01");
    ASSERT_EQ(unit1Values.size(), 13);
    EXPECT_EQ(unit1Values[0], "A=0012");
    EXPECT_EQ(unit1Values[10], "MTX=0");
    EXPECT_EQ(unit1Values[11], "MFX=1");
    EXPECT_EQ(unit1Values[12], "PFX=0");
    const QStringList dots{"A=....", "B=....", "X=....", "Y=....",   "S=....",   "D=....",  "K=....",
                           "V=....", "I=....", "O=....", "MTX=....", "MFX=....", "PFX=...."};
    EXPECT_EQ(unit2Values, dots);
    EXPECT_EQ(checksum->value(16, 13)->text(), "PFX=...."); // no unit there at all
}

TEST_F(AboutBoxTest, TheUpdateWindowKeepsItsBoxesAndLabelsWhereTheyBelong) {
    EXPECT_EQ(checksum->windowTitle(), "Update ?");
    for (int n : {1, 2, 16}) {
        const QGroupBox* box = checksum->box(n);
        EXPECT_EQ(box->objectName(), QStringLiteral("GBLVX%1").arg(n));
        EXPECT_EQ(box->geometry(), QRect(63 * (n - 1) + 4, 8, 62, 657));
        for (int k : {1, 13}) {
            EXPECT_EQ(checksum->value(n, k)->objectName(), QStringLiteral("LABEL%1").arg(k));
            EXPECT_EQ(checksum->value(n, k)->pos(), QPoint(6, 49 * k - 17));
        }
    }
}

} // namespace
} // namespace brv
