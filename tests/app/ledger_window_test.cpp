// The "Ledger" window inside the main window, on emulated units under
// virtual time: what it shows, its unit filter, the live tail and export.
#include "app/ledger_window.h"
#include "tests/gui_support/shell_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>

namespace brv::test {
namespace {

class LedgerWindowTest : public ShellTest {
protected:
    TLedgerWindow* open() {
        window->ledgerAction()->trigger();
        return window->ledgerWindow();
    }
};

TEST_F(LedgerWindowTest, ShowsEveryUnitsLinesAndFollowsNewOnes) {
    startWithUnits({"COM5", "COM6"});
    EXPECT_EQ(window->ledgerAction()->text(), "&Ledger");
    TLedgerWindow* w = open();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Ledger");
    const QString all = w->shownText();
    for (const char* line : {"unit  1  ->  ?", "unit  2  <-  DEV12", "unit  1  ->  #"})
        EXPECT_TRUE(all.contains(line)) << line;

    w->setUnitFilter(2);
    const QString two = w->shownText();
    EXPECT_FALSE(two.contains("unit  1")) << "the filter lets another unit's lines in";
    EXPECT_EQ(two.count(u'\n') + 1, static_cast<qsizetype>(window->commandLedger().lines(2).size()));

    advance(4000); // keep-alives go on: the tail grows, with unit 2's lines alone
    const QString later = w->shownText();
    EXPECT_GT(later.size(), two.size());
    EXPECT_TRUE(later.startsWith(two));
    EXPECT_FALSE(later.contains("unit  1"));
}

TEST_F(LedgerWindowTest, ReadingBackStaysPutUntilFollowIsTickedAgain) {
    startWithUnits({"COM5", "COM6"});
    TLedgerWindow* w = open();
    w->resize(640, 200);
    QScrollBar* bar = w->findChild<QPlainTextEdit*>("LedgerView")->verticalScrollBar();
    advance(2500); // new lines, laid out at the new size
    QCoreApplication::processEvents();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum()); // following
    w->followBox()->setChecked(false);
    bar->setValue(0);
    advance(4000);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), 0) << "new lines moved the view while reading back";
    w->followBox()->setChecked(true);
    EXPECT_EQ(bar->value(), bar->maximum());
    advance(4000);
    QCoreApplication::processEvents(); // the view lays new lines out in the window's loop
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(LedgerWindowTest, ExportWritesTheLinesShownOrSaysWhyNot) {
    startWithUnits({"COM5", "COM6"});
    TLedgerWindow* w = open();
    w->setUnitFilter(1);
    dialogs.fileAnswers = {path("ledger.txt")};
    w->exportButton()->click();
    const QByteArray bytes = readFile("ledger.txt");
    EXPECT_EQ(bytes.count("\r\n"), static_cast<qsizetype>(window->commandLedger().lines(1).size()));
    // The window's clock is the program's, not the test's virtual one.
    EXPECT_TRUE(QRegularExpression(R"(^ +\d+ ms  unit  1  ->  \?\r\n)").match(QString::fromLatin1(bytes)).hasMatch())
        << bytes.left(40).constData();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].kind, ScriptedDialogs::Kind::SaveFile);

    ASSERT_TRUE(QDir(folder.path()).mkdir("a folder"));
    dialogs.fileAnswers = {path("a folder")};
    w->exportButton()->click();
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.back(),
              (ScriptedDialogs::Message{ScriptedDialogs::Kind::Error,
                                        "Cannot write " + path("a folder") + " (not a regular file)"}));
}

TEST_F(LedgerWindowTest, ClosesWithTheMainWindow) {
    startWithUnits({"COM5"});
    TLedgerWindow* w = open();
    window->close();
    EXPECT_FALSE(w->isVisible());
}

} // namespace
} // namespace brv::test
