// The alarms of a live show (a lost unit, units that disagree, a refused
// command) appear and go without moving anything the operator may be about
// to click.
#include "app/lost_unit_strip.h"
#include "control/effect_panel.h"
#include "control/settings_surface.h"
#include "control/switching_desk.h"
#include "device/command_table.h"
#include "tests/gui_support/shell_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRect>

#include <map>

namespace brv {
namespace {

using test::ShellTest;

// Where every button of the desk (inputs, CUT, TAKE, freezes) and every
// effect key stands on the screen.
std::map<QString, QRect> livePlaces(Tmainfich& window) {
    QApplication::processEvents();
    std::map<QString, QRect> places;
    for (QWidget* surface :
         {static_cast<QWidget*>(window.settingsSurface()->desk()), static_cast<QWidget*>(window.effectPanel())})
        for (QAbstractButton* b : surface->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(&window)) places[b->objectName()] = QRect(b->mapToGlobal(QPoint()), b->size());
    return places;
}

// Each button that moved or changed its size, with where it went.
std::string moves(const std::map<QString, QRect>& before, const std::map<QString, QRect>& after) {
    std::string out;
    auto text = [](const QRect& r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    for (const auto& [name, place] : before) {
        const auto it = after.find(name);
        const std::string now = it == after.end() ? "gone" : text(it->second);
        if (it == after.end() || it->second != place)
            out += name.toStdString() + ": " + text(place) + " -> " + now + "\n";
    }
    return out;
}

TEST_F(ShellTest, NoLiveButtonMovesWhenAUnitIsLostOrUnitsDisagree) {
    ports.addUnit(QStringLiteral("COM5"));
    sim::EmulatedUnit& two = ports.addUnit(QStringLiteral("COM6"));
    ports.addUnit(QStringLiteral("COM7"));
    start();
    advance(4000);
    window->show(); // at the size it opens at, that of a 1280 x 720 screen
    selectOnSettingsTab({1, 2, 3});
    ASSERT_EQ(window->multiLvx().UnitCount(), 3);
    TSwitchingDesk& desk = *window->settingsSurface()->desk();
    const std::map<QString, QRect> before = livePlaces(*window);
    ASSERT_TRUE(before.count(QStringLiteral("BitBtn_Take")));
    ASSERT_TRUE(before.count(QStringLiteral("BitBtn_Cut")));

    // One unit lost, then another one on its own input: both alarms show.
    ports.removePort(QStringLiteral("COM7"));
    advance(1);
    ASSERT_TRUE(window->lostUnitStrip()->lists(3));
    QApplication::processEvents();
    EXPECT_GE(window->lostUnitStrip()->width(), window->lostUnitStrip()->sizeHint().width())
        << "the menu bar gives the alarm the room it asks for";
    EXPECT_EQ(moves(before, livePlaces(*window)), "") << "a unit was lost";
    two.setValue(Reg::ICHM, 2);
    two.report(Reg::ICHM);
    advance(50);
    ASSERT_FALSE(desk.unitsDiffer()->isHidden());
    QApplication::processEvents();
    EXPECT_EQ(moves(before, livePlaces(*window)), "") << "the units disagree";

    // Unit 2 agrees again, the lost unit comes back and is selected again.
    two.setValue(Reg::ICHM, window->unit(1)->mainChannel());
    two.report(Reg::ICHM);
    ports.addUnit(QStringLiteral("COM7"));
    advance(2000 + 1600);
    window->lostUnitStrip()->selectAgainButton(3)->click();
    advance(1000);
    ASSERT_FALSE(window->lostUnitStrip()->lists(3));
    EXPECT_EQ(moves(before, livePlaces(*window)), "") << "the lost unit was selected again";

    // Unit 1 refuses a take (a macro wrote it past the desk's wait), then a
    // TAKE is refused at the desk while unit 2's line is busy: two lines of
    // red; both go with the next cut.
    Tlvx7340r& first = *window->unit(1);
    first.setPrevChannel(5);
    first.setTakeCtrl(true);
    advance(50);
    ASSERT_FALSE(desk.alarmLine()->isHidden());
    EXPECT_EQ(moves(before, livePlaces(*window)), "") << "a unit refused a take";
    Tlvx7340r& busy = *window->unit(2);
    for (int i = 0; i < 150; ++i) {
        busy.setParamChan(static_cast<std::uint32_t>(i % 22));
        busy.setPEnableChan(true);
    }
    ASSERT_TRUE(busy.lineBusy());
    desk.takeButton()->click();
    ASSERT_TRUE(desk.alarmLine()->text().contains(QStringLiteral("TAKE not sent")));
    EXPECT_EQ(moves(before, livePlaces(*window)), "") << "a TAKE was refused for a busy line";
    advance(5000);
    ASSERT_FALSE(busy.lineBusy());
    desk.cutButton()->click();
    advance(1000);
    ASSERT_TRUE(desk.alarmLine()->isHidden()) << desk.alarmLine()->text().toStdString();
    EXPECT_EQ(moves(before, livePlaces(*window)), "") << "the refusals went";
}

} // namespace
} // namespace brv
