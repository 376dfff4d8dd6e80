// A unit whose adapter is pulled and plugged back, as the configuration rows
// and the selection show it.
#include "app/config_panel.h"
#include "app/selection_panel.h"
#include "tests/gui_support/shell_fixture.h"

#include <QCheckBox>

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

} // namespace
} // namespace brv
