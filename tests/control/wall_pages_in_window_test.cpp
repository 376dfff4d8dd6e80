// The wall pages inside the main window, on emulated units with the
// soft-edge option: the "Multi-screens" button writes each connected unit
// its wall, the extended page follows the selection, and closing the
// program with the dialog open writes nothing more and blocks nothing.
#include "app/selection_panel.h"
#include "control/extended_page.h"
#include "control/multi_screen_form.h"
#include "control/multiscreen_button.h"
#include "control/multiscreen_page.h"
#include "control/screen_grid.h"
#include "control/settings_surface.h"
#include "tests/gui_support/shell_fixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace brv {
namespace {

class WallPagesInWindowTest : public test::ShellTest {
protected:
    void SetUp() override {
        sim::UnitOptions softEdge = test::EmulatedPorts::fastUnit();
        softEdge.options = 3;
        for (const char* name : {"COM5", "COM6", "COM7"}) units.push_back(&ports.addUnit(name, softEdge));
        start();
        advance(4000);
        window->pageControl()->setCurrentIndex(Tmainfich::TabSettings);
        surface = window->settingsSurface();
        button = surface->multiscreenButton();
    }
    void select(int unit) {
        window->selectionPanel()->box(unit)->click();
        advance(1000);
    }

    std::vector<sim::EmulatedUnit*> units;
    TSettingsSurface* surface = nullptr;
    TMultiScreenButton* button = nullptr;
};

TEST_F(WallPagesInWindowTest, TheButtonWritesEveryConnectedUnitItsWall) {
    EXPECT_TRUE(button->isHidden()); // nothing selected yet
    select(2);
    EXPECT_FALSE(button->isHidden());
    QTabWidget* pages = surface->pageControl1();
    EXPECT_TRUE(pages->isTabVisible(pages->indexOf(surface->multiscreenPage())));
    EXPECT_EQ(surface->extendedPage()->grid()->columnCount(), 1);

    QTest::mouseClick(button, Qt::LeftButton);
    TMultiScreenForm* form = button->form();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(form->grid()->columnCount(), 3); // selected or not
    QTest::mouseClick(form->grid(), Qt::LeftButton, {}, form->grid()->cellRect(0).center());
    QTest::mouseClick(form->grid(), Qt::LeftButton, Qt::ShiftModifier, form->grid()->cellRect(2).center());
    QTest::mouseClick(form->mergeButton(), Qt::LeftButton);
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    advance(10);
    EXPECT_EQ(units[0]->value(Reg::EDGA), 32u);
    EXPECT_EQ(units[1]->value(Reg::EDGA), 33u);
    EXPECT_EQ(units[2]->value(Reg::EDGA), 34u);

    select(1);
    EXPECT_EQ(surface->extendedPage()->grid()->columnCount(), 2);
    EXPECT_EQ(surface->extendedPage()->unitAt(1), 1);
}

TEST_F(WallPagesInWindowTest, ClosingTheProgramClosesTheDialogWithoutWriting) {
    select(1);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(button->form()->isVisible());
    QTest::mouseClick(button->form()->grid(), Qt::LeftButton, {}, button->form()->grid()->cellRect(0).center());
    QTest::mouseClick(button->form()->grid(), Qt::LeftButton, Qt::ShiftModifier,
                      button->form()->grid()->cellRect(1).center());
    QTest::mouseClick(button->form()->mergeButton(), Qt::LeftButton);
    window->close();
    EXPECT_TRUE(window->closed());
    EXPECT_FALSE(button->form()->isVisible());
    advance(10);
    EXPECT_EQ(units[0]->value(Reg::EDGA), 0u);
}

} // namespace
} // namespace brv
