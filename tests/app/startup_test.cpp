// Start-up and shutdown of the main window: the parameter files, the unit
// count, the first port and the binding of units to the ports found.
#include "app/config_panel.h"
#include "control/switching_desk.h"
#include "tests/gui_support/shell_fixture.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace brv {
namespace {

using test::ShellTest;

const QString kLong = QStringLiteral("\\\\.\\COM");

QByteArray defaultParamFile() {
    QByteArray bytes = "LVX_NBR=16\r\nBASE_PORT=COM5\r\n";
    for (int i = 1; i <= 16; ++i) bytes += QStringLiteral("LVX%1_NAME=LVX%1\r\n").arg(i, 2, 10, QChar('0')).toLatin1();
    return bytes;
}

TEST_F(ShellTest, AFreshFolderGetsTheEighteenDefaultsAndSixteenUnitsFromCom5) {
    start();
    EXPECT_EQ(readFile("BRV7340r.ini"), defaultParamFile());
    EXPECT_EQ(window->paramList().lines().size(), 18);
    EXPECT_EQ(window->unitCount(), 16);
    ASSERT_FALSE(ports.tried.isEmpty());
    EXPECT_EQ(ports.tried.front(), "COM5");
    EXPECT_EQ(ports.tried.back(), kLong + "256");
    EXPECT_EQ(window->windowTitle(), "Brelvana");
    EXPECT_EQ(window->pageControl()->currentIndex(), Tmainfich::TabConfiguration);
    EXPECT_TRUE(window->noSelectedLvx()->isVisibleTo(window->noSelectedLvx()->parentWidget()));
}

TEST_F(ShellTest, TheTabsAndMenusCarryTheirCaptions) {
    start();
    QStringList tabs;
    for (int i = 0; i < window->pageControl()->count(); ++i) tabs << window->pageControl()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"&Configuration", "&Settings", "Se&quences", "&Play"}));
    EXPECT_EQ(window->exitAction()->text(), "&Exit");
    QStringList context;
    for (QAction* a : window->contextMenu()->actions()) context << a->text();
    EXPECT_TRUE(context.contains("&Exit"));
}

TEST_F(ShellTest, AnUnitCountOutsideOneToSixteenCountsAsSixteen) {
    struct Case {
        QByteArray value;
        int units;
    };
    const Case cases[] = {{"0", 16}, {"17", 16}, {"x4", 16}, {"-3", 16}, {"", 16}, {"4", 4}, {"1", 1}, {"16", 16}};
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QFile f(dir.filePath("BRV7340r.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((c.value.isEmpty() ? QByteArray() : "LVX_NBR=" + c.value + "\r\n") + "BASE_PORT=COM5\r\n");
        f.close();
        Tmainfich w(loop, dialogs, dir.path(), ports.access());
        EXPECT_EQ(w.unitCount(), c.units) << c.value.constData();
        EXPECT_EQ(w.panelConfig()->lvxNbr(), c.units) << c.value.constData();
        EXPECT_EQ(w.unit(c.units) != nullptr, true);
        EXPECT_EQ(w.unit(c.units + 1), nullptr) << c.value.constData();
    }
}

TEST_F(ShellTest, AnInvalidFirstPortCountsFromCom5AndLeavesTheFileAlone) {
    const QByteArray file = "LVX_NBR=2\r\nBASE_PORT=LPT1\r\nLVX01_NAME=Left\r\n";
    writeFile("BRV7340r.ini", file);
    start();
    ASSERT_FALSE(ports.tried.isEmpty());
    EXPECT_EQ(ports.tried.front(), "COM5");
    EXPECT_EQ(window->firstPort(), "COM5");
    EXPECT_EQ(window->maskEditBasePort()->text(), "COM5");
    EXPECT_EQ(readFile("BRV7340r.ini"), file);
    window->close();
    EXPECT_EQ(readFile("BRV7340r.ini"), file) << "the close writes the list back unchanged";
}

TEST_F(ShellTest, LabelsComeFromInputIniAndShowOnTheInputButtonsFromTheStart) {
    QByteArray labels;
    for (int n = 0; n < 22; ++n)
        if (n != 7) labels += QByteArray::number(193 + n) + "=In " + QByteArray::number(n) + "\n";
    writeFile("input.ini", labels);
    start();
    EXPECT_EQ(window->inputLabels()[7], "");
    EXPECT_EQ(window->inputLabels()[0], "In 0");
    EXPECT_EQ(window->inputLabels()[21], "In 21");
    // No unit has reported anything: the creation step applied the labels.
    auto* desk = window->findChild<TSwitchingDesk*>();
    ASSERT_NE(desk, nullptr);
    for (int n = 0; n < 22; ++n)
        EXPECT_EQ(desk->inputButton(n)->text(), window->inputLabels()[static_cast<std::size_t>(n)]) << n;
}

TEST_F(ShellTest, WithoutInputIniTheDefaultLabelsAreUsedAndWrittenAtClose) {
    start();
    EXPECT_EQ(window->inputLabels(), Tmainfich::defaultInputLabels);
    EXPECT_EQ(window->inputLabels()[9], "Composite9");
    EXPECT_EQ(window->inputLabels()[17], "S. Video1");
    EXPECT_TRUE(readFile("input.ini").isEmpty()) << "input.ini is written only at the close";
    window->exitAction()->trigger();
    EXPECT_TRUE(window->closed());
    QByteArray expected;
    for (int n = 0; n < 22; ++n)
        expected += QByteArray::number(193 + n) + "=" + Tmainfich::defaultInputLabels[n].toLatin1() + "\r\n";
    EXPECT_EQ(readFile("input.ini"), expected);
    EXPECT_EQ(window->unit(1), nullptr) << "the links close with the window";
    EXPECT_TRUE(ports.openPorts().isEmpty());
}

TEST_F(ShellTest, UnitsBindToThePortsPresentInOrderABusyOneKeepingItsPlace) {
    ports.addPort("COM5");
    ports.addBusyPort("COM6");
    ports.addPort("COM8");
    ports.addPort("COM9");
    start();
    EXPECT_EQ(window->portList(), (QStringList{"COM5", "COM6", "COM8", "COM9"}));
    const char* expected[] = {"", "COM5", "COM6", "COM8", "COM9", ""};
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(window->unit(i)->PortName(), expected[i]) << "unit " << i;
        EXPECT_EQ(window->panelConfig()->portText(i), expected[i]) << "row " << i;
    }
    EXPECT_EQ(ports.openPorts(), (QStringList{"COM5", "COM8", "COM9"}));
    EXPECT_EQ(window->panelConfig()->connectionText(2), "in use");
    EXPECT_EQ(window->panelConfig()->connectionTip(2), "in use by another program");
}

TEST_F(ShellTest, APortOpenedUnderTheLongFormShowsItsShortName) {
    writeFile("BRV7340r.ini", "LVX_NBR=2\r\nBASE_PORT=COM12\r\n");
    ports.addPort(kLong + "12");
    start();
    EXPECT_EQ(window->unit(1)->PortName(), (kLong + "12").toStdString());
    EXPECT_EQ(window->panelConfig()->portText(1), "COM12");
}

TEST_F(ShellTest, ANewFirstPortConfirmedWithEnterRebindsTheUnits) {
    writeFile("BRV7340r.ini", "LVX_NBR=2\r\nBASE_PORT=COM5\r\n");
    ports.addPort("COM5");
    ports.addPort("COM9");
    ports.addPort("COM10" /* short name: never tried, the long form is */);
    ports.addPort(kLong + "10");
    start();
    ASSERT_EQ(window->unit(1)->PortName(), "COM5");
    QLineEdit* edit = window->maskEditBasePort();
    struct Case {
        QString typed;
        QString firstPort;
        QString row1, row2;
    };
    const Case cases[] = {
        {"COM0", "COM5", "COM5", "COM9"}, // refused: the edit goes back
        {"com9", "com9", "COM9", "COM10"},
        {"LPT2", "com9", "COM9", "COM10"},
    };
    for (const Case& c : cases) {
        edit->clear();
        QTest::keyClicks(edit, c.typed);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(edit->text(), c.firstPort) << c.typed.toStdString();
        EXPECT_EQ(window->firstPort(), c.firstPort) << c.typed.toStdString();
        EXPECT_EQ(window->panelConfig()->portText(1), c.row1) << c.typed.toStdString();
        EXPECT_EQ(window->panelConfig()->portText(2), c.row2) << c.typed.toStdString();
    }
    TParamList saved;
    ASSERT_TRUE(saved.loadFromFile(path("BRV7340r.ini")));
    EXPECT_EQ(saved.value("BASE_PORT"), "com9");
}

TEST_F(ShellTest, AUnitNameConfirmedWithEnterIsInTheFileAtOnce) {
    start();
    QLineEdit* edit = window->panelConfig()->nameEdit(3);
    edit->clear();
    QTest::keyClicks(edit, "Stage left");
    TParamList saved;
    ASSERT_TRUE(saved.loadFromFile(path("BRV7340r.ini")));
    EXPECT_EQ(saved.value("LVX03_NAME"), "LVX03") << "not stored before Enter";
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(saved.loadFromFile(path("BRV7340r.ini")));
    EXPECT_EQ(saved.value("LVX03_NAME"), "Stage left");

    edit->clear();
    QTest::keyClick(edit, Qt::Key_Backspace); // an edit by the operator, leaving it empty
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_TRUE(saved.loadFromFile(path("BRV7340r.ini")));
    EXPECT_FALSE(saved.hasKey("LVX03_NAME")) << "an empty name removes its line";
    EXPECT_EQ(saved.lines().size(), 17);
}

TEST_F(ShellTest, ValidOnARowWhoseUnitIsNotConnectedStaysNotValid) {
    ports.addPort("COM5"); // a port with nothing behind it
    start();
    advance(3000);
    TPanelConfig* panel = window->panelConfig();
    EXPECT_FALSE(panel->validChecked(1));
    panel->validPair(1)->validButton()->click();
    EXPECT_FALSE(panel->validChecked(1));
    EXPECT_TRUE(panel->validPair(1)->invalidButton()->isChecked());
    EXPECT_FALSE(window->unitValid(1));
}

TEST_F(ShellTest, AConnectedUnitShowsConnectedAndValidAndNotValidTakesItsBoxAway) {
    startWithUnits({"COM5", "COM6"});
    TPanelConfig* panel = window->panelConfig();
    for (int row : {1, 2}) {
        EXPECT_TRUE(panel->connected(row)) << row;
        EXPECT_EQ(panel->connectionText(row), "connected");
        EXPECT_TRUE(panel->validChecked(row));
        EXPECT_TRUE(window->unitUsable(row));
    }
    EXPECT_EQ(panel->connectionText(3), "not connected");
    panel->validPair(2)->invalidButton()->click();
    EXPECT_FALSE(window->unitUsable(2));
    panel->validPair(2)->validButton()->click();
    EXPECT_TRUE(window->unitUsable(2));
}

TEST_F(ShellTest, ClosingTwiceWritesOnceAndAFailedWriteIsReported) {
    start();
    window->close();
    QFile::remove(path("input.ini"));
    window->close();
    EXPECT_TRUE(readFile("input.ini").isEmpty()) << "the close steps run once";

    QTemporaryDir gone;
    QString vanished = gone.path();
    {
        Tmainfich w(loop, dialogs, vanished, ports.access());
        gone.remove();
        dialogs.messages.clear();
        w.close();
    }
    EXPECT_EQ(dialogs.messages.size(), 2u) << "both files failed to be written";
}

TEST_F(ShellTest, ARowShowsWhereItsPortLeadsAndANetworkPortInItalics) {
    ports.addUnit("COM5");
    ports.addUnit("COM6");
    TPortAccess access = ports.access();
    access.describe = [](const QString& name) {
        return name == "COM5" ? QStringLiteral("rfc2217://127.0.0.1:4001") : QStringLiteral("/dev/ttyS5");
    };
    window = std::make_unique<Tmainfich>(loop, dialogs, folder.path(), access);
    TPanelConfig* panel = window->panelConfig();
    EXPECT_EQ(panel->portText(1), "COM5");
    EXPECT_EQ(panel->portTarget(1), "rfc2217://127.0.0.1:4001");
    EXPECT_EQ(panel->portTarget(2), "/dev/ttyS5");
    auto* network = panel->findChild<QLabel*>("LvxPort1");
    auto* local = panel->findChild<QLabel*>("LvxPort2");
    ASSERT_TRUE(network && local);
    EXPECT_EQ(network->toolTip(), QString::fromUtf8("COM5 \u2192 rfc2217://127.0.0.1:4001"));
    EXPECT_TRUE(network->font().italic());
    EXPECT_FALSE(local->font().italic());
    EXPECT_EQ(panel->portTarget(3), ""); // no port bound
}

} // namespace
} // namespace brv
