// The image, input, output and optional video pages inside the main window,
// on emulated units: the window passes them the facade's events, and the
// units' own replies drive what they show.
#include "app/selection_panel.h"
#include "control/image_page.h"
#include "control/input_page.h"
#include "control/input_status.h"
#include "control/optional_video_page.h"
#include "control/settings_surface.h"
#include "control/switching_desk.h"
#include "tests/gui_support/shell_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>

namespace brv {
namespace {

class PagesInWindowTest : public test::ShellTest {
protected:
    void startWith(std::uint32_t mainFamily, std::uint32_t version1, std::uint32_t version2) {
        for (auto [name, version] : {std::pair{"COM5", version1}, std::pair{"COM6", version2}}) {
            sim::UnitOptions o = test::EmulatedPorts::fastUnit();
            o.mainFamily = mainFamily;
            o.videoOutputVersion = version;
            units.push_back(&ports.addUnit(name, o));
        }
        start();
        advance(4000);
        selectOnSettingsTab({1, 2});
        surface = window->findChild<TSettingsSurface*>();
        ASSERT_NE(surface, nullptr);
    }
    bool optionalTabShown() {
        QTabWidget* pages = surface->pageControl1();
        return pages->isTabVisible(pages->indexOf(surface->optionalVideoPage()));
    }

    std::vector<sim::EmulatedUnit*> units;
    TSettingsSurface* surface = nullptr;
};

TEST_F(PagesInWindowTest, TheUnitsSignalsChooseTheImageGroupsAndFillTheStatus) {
    startWith(9, 2, 2);
    TImagePage* main = surface->imageMainPage();
    EXPECT_FALSE(main->group(TImagePage::VideoGroup)->isHidden());
    EXPECT_TRUE(main->group(TImagePage::ComputerGroup)->isHidden());
    EXPECT_FALSE(surface->imagePreviewPage()->group(TImagePage::VideoGroup)->isHidden());
    EXPECT_EQ(main->barLabel(Reg::BRGTM)->text(), "Brightness.0");
    TInputStatus* status = surface->inputStatus();
    EXPECT_EQ(status->label(TInputStatus::Main, TInputStatus::Family)->text(), "        PAL");
    EXPECT_EQ(status->label(TInputStatus::Main, TInputStatus::LineRate)->text(), "15.6kHz /");
    EXPECT_EQ(status->label(TInputStatus::Main, TInputStatus::FrameRate)->text(), "50Hz");
    EXPECT_EQ(status->label(TInputStatus::Preview, TInputStatus::Family)->text(), "        NTSC");
    EXPECT_TRUE(optionalTabShown());
    // The dump's input sharing 0 leaves the S-Video inputs unselectable.
    EXPECT_FALSE(surface->desk()->inputButton(17)->isEnabled());
    EXPECT_TRUE(surface->desk()->inputButton(16)->isEnabled());
}

TEST_F(PagesInWindowTest, AnUnusedInputWrittenToTheUnitsDisablesItsSelectButton) {
    startWith(18, 0, 0);
    EXPECT_FALSE(optionalTabShown());
    EXPECT_FALSE(surface->imageMainPage()->group(TImagePage::ComputerGroup)->isHidden());
    surface->inputPage()->usedBox(3)->click();
    advance(100);
    for (sim::EmulatedUnit* unit : units) EXPECT_EQ(unit->perInput(Reg::PENA, 3), 0u);
    EXPECT_FALSE(surface->inputPage()->usedBox(3)->isChecked());
    EXPECT_FALSE(surface->desk()->inputButton(3)->isEnabled());
    EXPECT_TRUE(surface->desk()->inputButton(4)->isEnabled());

    // Scrolling a computer bar reaches both units and comes back on both bars.
    QScrollBar* bar = surface->imageMainPage()->bar(Reg::HPOSM, true);
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    advance(100);
    for (sim::EmulatedUnit* unit : units) EXPECT_EQ(unit->value(Reg::HPOSM), 162u);
    EXPECT_EQ(surface->imageMainPage()->bar(Reg::HPOSM, false)->value(), 162);
    EXPECT_EQ(surface->imageMainPage()->barLabel(Reg::HPOSM, false)->text(), "Position.34");
}

TEST_F(PagesInWindowTest, TheInputRowsShowTheLabelsOfInputIniFromTheStart) {
    writeFile("input.ini", "196=Camera left\r\n214=Lectern\r\n");
    start();
    auto* page = window->findChild<TInputPage*>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->nameLabel(3)->text(), "Camera left");
    EXPECT_EQ(page->nameLabel(21)->text(), "Lectern");
}

TEST_F(PagesInWindowTest, UnitsWithDifferentVideoOutputsHideItsPage) {
    startWith(18, 2, 3);
    EXPECT_FALSE(optionalTabShown());
}

} // namespace
} // namespace brv
