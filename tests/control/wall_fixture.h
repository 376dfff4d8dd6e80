#pragma once

#include "control/effect_panel.h"
#include "control/extended_page.h"
#include "control/screen_grid.h"
#include "control/settings_surface.h"
#include "tests/gui_support/facade_bench.h"
#include "tests/gui_support/scripted_dialogs.h"

#include <QTabWidget>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace brv::test {

// The operator selects columns left to right of a screen grid: a click,
// then a shift click.
inline void selectColumns(TScreenGrid* grid, int left, int right) {
    QTest::mouseClick(grid, Qt::LeftButton, {}, grid->cellRect(left).center());
    QTest::mouseClick(grid, Qt::LeftButton, Qt::ShiftModifier, grid->cellRect(right).center());
}

// What units 1 to count were sent since the last look.
inline std::vector<std::string> sentToAll(FacadeBench& bench, int count) {
    std::vector<std::string> s;
    for (int i = 1; i <= count; ++i) s.push_back(bench.sent(i));
    return s;
}

// Units over fake ports with the settings surface, its wall pages and the
// effect panel wired as the main window wires them; the "Extended" page is
// the page shown. Inputs are named "In0" to "In21", units "Screen n".
struct WallBench : FacadeBench {
    explicit WallBench(int count) : FacadeBench(count), units(count) {
        for (std::size_t n = 0; n < labels.size(); ++n) labels[n] = QStringLiteral("In%1").arg(n);
        surface = std::make_unique<TSettingsSurface>(facade, labels, dialogs);
        surface->connectTo(wiring);
        surface->addWallPages({[this](int i) { return i >= 1 && i <= units ? link(i) : nullptr; },
                               [](int) { return true; }, [](int i) { return QStringLiteral("Screen %1").arg(i); }});
        panel = std::make_unique<TEffectPanel>(facade, dialogs);
        panel->connectTo(wiring);
        surface->attachEffectPanel(*panel);
        page = surface->extendedPage();
        surface->pageControl1()->setCurrentWidget(page);
        surface->show();
    }
    ~WallBench() {
        panel.reset();
        surface.reset();
    }

    // Adds units to the selection, as a click on their boxes does.
    void selectUnits(std::initializer_list<int> numbers) {
        select(numbers);
        surface->selectionChanged();
    }
    void selectScreens(int left, int right) { selectColumns(page->grid(), left, right); }
    std::vector<std::string> sentToAll() { return test::sentToAll(*this, units); }

    int units;
    ScriptedDialogs dialogs;
    TSwitchingDesk::InputLabels labels;
    std::unique_ptr<TSettingsSurface> surface;
    std::unique_ptr<TEffectPanel> panel;
    TExtendedPage* page = nullptr;
};

} // namespace brv::test
