#pragma once

#include "app/selection_panel.h"
#include "tests/gui_support/shell_fixture.h"

#include <QCheckBox>

namespace brv::test {

// The main window with two emulated units connected on COM5 and COM6.
class TwoUnitsTest : public ShellTest {
protected:
    void SetUp() override {
        unit1 = &ports.addUnit("COM5");
        unit2 = &ports.addUnit("COM6");
        start();
        advance(4000);
    }
    // Both units ticked on the "&Settings" tab, their dumps in.
    void selectBoth() {
        window->pageControl()->setCurrentIndex(Tmainfich::TabSettings);
        window->selectionPanel()->box(1)->click();
        window->selectionPanel()->box(2)->click();
        advance(1000);
    }
    // Each unit reports its own value of r, unit 1 first.
    void report(Reg r, std::uint32_t first, std::uint32_t second) {
        unit1->setValue(r, first);
        unit2->setValue(r, second);
        unit1->report(r);
        unit2->report(r);
        advance(100);
    }

    sim::EmulatedUnit* unit1 = nullptr;
    sim::EmulatedUnit* unit2 = nullptr;
};

} // namespace brv::test
