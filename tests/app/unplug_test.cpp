// A unit whose adapter is pulled and plugged back, as the configuration rows
// and the selection show it.
#include "app/config_panel.h"
#include "app/lost_unit_strip.h"
#include "app/selection_panel.h"
#include "tests/gui_support/shell_fixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

namespace brv {
namespace {

using test::ShellTest;

TEST_F(ShellTest, AnUnpluggedUnitShowsNotConnectedAndComesBackWithoutTheOperator) {
    startWithUnits({QStringLiteral("COM5"), QStringLiteral("COM6")});
    TPanelConfig& rows = *window->panelConfig();
    window->selectionPanel()->box(2)->click();
    ASSERT_EQ(window->multiLvx().UnitCount(), 1);

    ports.removePort(QStringLiteral("COM6"));
    advance(1);
    EXPECT_EQ(rows.connectionText(2), "not connected");
    EXPECT_EQ(rows.portText(2), "COM6") << "the row keeps the port name";
    EXPECT_EQ(window->unit(2)->PortName(), "COM6");
    EXPECT_EQ(window->multiLvx().UnitCount(), 0) << "a lost unit leaves the selection";
    EXPECT_FALSE(window->selectionPanel()->enabled(2));
    EXPECT_EQ(rows.connectionText(1), "connected");

    advance(10000);
    EXPECT_EQ(rows.connectionText(2), "no device") << "the reopen tells why";
    ports.addUnit(QStringLiteral("COM6"));
    // The next probe period finds the port; probe, identification and dump follow.
    advance(2000 + 1600);
    EXPECT_TRUE(window->unit(2)->Ready());
    EXPECT_EQ(rows.connectionText(2), "connected");
    EXPECT_EQ(rows.portText(2), "COM6");
    EXPECT_TRUE(window->selectionPanel()->enabled(2)) << "the box can be checked again";
    EXPECT_TRUE(dialogs.messages.empty()) << "no message for a unit that comes and goes";
}

// A selected unit that loses its line is an alarm on every tab until it is
// back; then one click selects it again, and nothing does so by itself.
TEST_F(ShellTest, ALostSelectedUnitIsNamedUntilTheOperatorSelectsItAgain) {
    startWithUnits({QStringLiteral("COM5"), QStringLiteral("COM6")});
    TLostUnitStrip& strip = *window->lostUnitStrip();
    window->pageControl()->setCurrentIndex(Tmainfich::TabSettings);
    window->selectionPanel()->box(1)->click();
    window->selectionPanel()->box(2)->click();
    EXPECT_FALSE(strip.lists(1) || strip.lists(2));

    ports.removePort(QStringLiteral("COM6"));
    advance(1);
    // Named as the operator named it, or by number.
    const QString name = window->panelConfig()->name(2).isEmpty() ? QStringLiteral("LVX02")
                                                                  : window->panelConfig()->name(2);
    EXPECT_EQ(strip.entryText(2), name + QString::fromUtf8(" lost \u2014 COM6"));
    EXPECT_FALSE(strip.lists(1));
    for (int tab : {Tmainfich::TabConfiguration, Tmainfich::TabSequences, Tmainfich::TabSettings}) {
        window->pageControl()->setCurrentIndex(tab);
        EXPECT_TRUE(strip.findChild<QWidget*>("LostUnit2")->isVisibleTo(window.get())) << "tab " << tab;
    }
    EXPECT_FALSE(strip.selectAgainButton(2)->isVisibleTo(&strip));

    ports.addUnit(QStringLiteral("COM6"));
    advance(2000 + 1600);
    ASSERT_TRUE(window->unit(2)->Ready());
    QPushButton* again = strip.selectAgainButton(2);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isVisibleTo(&strip));
    EXPECT_EQ(again->text(), "Select " + name + " again");
    advance(5000);
    EXPECT_FALSE(window->selectionPanel()->checked(2)) << "nothing is selected without the click";
    EXPECT_EQ(window->multiLvx().UnitCount(), 1);

    again->click();
    EXPECT_TRUE(window->selectionPanel()->checked(2));
    EXPECT_EQ(window->multiLvx().UnitCount(), 2);
    EXPECT_FALSE(strip.lists(2));
}

} // namespace
} // namespace brv
