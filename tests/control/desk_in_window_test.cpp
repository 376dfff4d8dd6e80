// The switching desk inside the main window, on emulated units: the window
// passes the facade's events and its blink ticks to the desk.
#include "app/selection_panel.h"
#include "control/effect_panel.h"
#include "control/switching_desk.h"
#include "tests/gui_support/shell_fixture.h"
#include "ui/surface_style.h"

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
        selectOnSettingsTab({1, 2});
        desk = window->findChild<TSwitchingDesk*>();
        ASSERT_NE(desk, nullptr);
    }

    sim::EmulatedUnit* unit1 = nullptr;
    sim::EmulatedUnit* unit2 = nullptr;
    TSwitchingDesk* desk = nullptr;
};

TEST_F(DeskInWindowTest, APreviewPickAndATakeEndWithTheInputOnMain) {
    ASSERT_TRUE(window->surfaceHolder()->isAncestorOf(desk));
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
    // Settled at 400 ms: the waiting take went out and both units run their
    // one-second fading, the old input still on main.
    EXPECT_FALSE(desk->takePending());
    for (sim::EmulatedUnit* unit : {unit1, unit2}) {
        EXPECT_TRUE(unit->takeRunning());
        EXPECT_EQ(unit->value(Reg::ICHM), 1u);
    }
    EXPECT_EQ(textColour(desk->takeButton()), kRed);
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
    int ticks = 0;
    window->onBlink([&] { ++ticks; });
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
    EXPECT_EQ(ticks, 4);

    // With no unit selected the timer stops, not only the drawing.
    window->selectionPanel()->box(1)->click();
    window->selectionPanel()->box(2)->click();
    const bool stopped = preview->font().bold();
    ticks = 0;
    advance(3000);
    EXPECT_EQ(preview->font().bold(), stopped);
    EXPECT_EQ(ticks, 0) << "the blink timer still runs with no unit selected";
}

// The effect keys enable CUT when clicked; the units' report of a PIP effect
// then disables it, whichever page hears the report first.
TEST_F(DeskInWindowTest, APreparedPipLeavesCutDisabledUntilAnotherEffectIsReported) {
    TEffectPanel* panel = window->effectPanel();
    ASSERT_NE(panel, nullptr);
    panel->setEffectItem(4, 16); // PIP on key 4
    QTest::mouseClick(panel->key(4), Qt::LeftButton);
    advance(100);
    ASSERT_EQ(unit1->value(Reg::EFFECT), 16u);
    EXPECT_FALSE(desk->cutButton()->isEnabled());
    // It looks disabled too: its text is not drawn in the enabled colour.
    const QPalette cut = desk->cutButton()->palette();
    EXPECT_NE(cut.color(QPalette::Disabled, QPalette::ButtonText), cut.color(QPalette::Active, QPalette::ButtonText));
    QTest::mouseClick(desk->takeButton(), Qt::LeftButton);
    advance(1200); // the PIP is held on
    EXPECT_FALSE(desk->cutButton()->isEnabled());
    QTest::mouseClick(desk->takeButton(), Qt::LeftButton); // released
    advance(1000);
    EXPECT_FALSE(desk->cutButton()->isEnabled());
    QTest::mouseClick(panel->key(1), Qt::LeftButton);
    advance(100);
    EXPECT_TRUE(desk->cutButton()->isEnabled());
}

} // namespace
} // namespace brv
