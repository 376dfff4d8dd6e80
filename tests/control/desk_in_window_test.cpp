// The switching desk inside the main window, on emulated units: the window
// passes the facade's events and its blink ticks to the desk.
#include "app/selection_panel.h"
#include "control/surface_style.h"
#include "control/switching_desk.h"
#include "tests/gui_support/shell_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace brv {
namespace {

class DeskInWindowTest : public test::ShellTest {
protected:
    void SetUp() override {
        unit1 = &ports.addUnit("COM5", test::EmulatedPorts::fastUnit());
        unit2 = &ports.addUnit("COM6", test::EmulatedPorts::fastUnit());
        start();
        advance(4000);
        window->pageControl()->setCurrentIndex(Tmainfich::TabSettings);
        window->selectionPanel()->box(1)->click();
        window->selectionPanel()->box(2)->click();
        advance(1000); // both dumps in
        desk = window->findChild<TSwitchingDesk*>();
        ASSERT_NE(desk, nullptr);
    }

    sim::EmulatedUnit* unit1 = nullptr;
    sim::EmulatedUnit* unit2 = nullptr;
    TSwitchingDesk* desk = nullptr;
};

TEST_F(DeskInWindowTest, APreviewPickAndATakeEndWithTheInputOnMain) {
    ASSERT_TRUE(window->settingsSurface()->isAncestorOf(desk));
    QTest::mouseClick(desk->inputButton(3), Qt::LeftButton);
    advance(10);
    EXPECT_EQ(unit1->value(Reg::ICHP), 3u);
    EXPECT_EQ(unit2->value(Reg::ICHP), 3u);
    EXPECT_EQ(textColour(desk->inputButton(3)), kGreen);
    EXPECT_EQ(desk->labelICHP()->text(), "RGB/YUV3");

    // The units are settling on the new preview: TAKE waits for them.
    QTest::mouseClick(desk->takeButton(), Qt::LeftButton);
    EXPECT_TRUE(desk->takePending());
    EXPECT_EQ(textColour(desk->takeButton()), kGreen);
    advance(450);
    EXPECT_FALSE(desk->takePending());
    EXPECT_TRUE(unit1->takeRunning() || unit1->value(Reg::ICHM) == 3u);
    advance(10000);
    EXPECT_EQ(unit1->value(Reg::ICHM), 3u);
    EXPECT_EQ(unit2->value(Reg::ICHM), 3u);
    EXPECT_TRUE(desk->inputButton(3)->isChecked());
    EXPECT_EQ(textColour(desk->inputButton(3)), kGreen);
    EXPECT_EQ(desk->labelICHM()->text(), "RGB/YUV3");
    EXPECT_EQ(desk->takeButton()->font().pointSize(), 8);
    EXPECT_EQ(textColour(desk->takeButton()), normalColour());
}

TEST_F(DeskInWindowTest, TheWindowsBlinkTimerDrivesThePreviewButtonWhileUnitsAreSelected) {
    QTest::mouseClick(desk->inputButton(5), Qt::LeftButton);
    advance(10);
    QToolButton* preview = desk->inputButton(5);
    std::vector<bool> bold;
    for (int t = 0; t < 4; ++t) {
        advance(1000);
        bold.push_back(preview->font().bold());
    }
    EXPECT_NE(bold[0], bold[1]);
    EXPECT_EQ(bold[0], bold[2]);
    EXPECT_EQ(bold[1], bold[3]);

    window->selectionPanel()->box(1)->click();
    window->selectionPanel()->box(2)->click();
    const bool stopped = preview->font().bold();
    advance(3000);
    EXPECT_EQ(preview->font().bold(), stopped);
}

} // namespace
} // namespace brv
