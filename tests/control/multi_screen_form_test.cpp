// The "Multi-Screen" dialog through its button, on units over fake ports:
// merging and splitting with the mouse on the real grid, what OK and Cancel
// write to each unit's own link, and how a wall is drawn.
#include "control/multi_screen_form.h"

#include "control/multiscreen_button.h"
#include "control/screen_grid.h"
#include "tests/control/wall_fixture.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace brv {
namespace {

class MultiScreenFormTest : public ::testing::Test {
protected:
    static constexpr int kUnits = 5;

    MultiScreenFormTest() : bench(kUnits) {
        roster.link = [this](int i) { return i >= 1 && i <= kUnits ? bench.link(i) : nullptr; };
        roster.usable = [this](int i) { return i >= 1 && i <= kUnits && usable[static_cast<std::size_t>(i)]; };
        roster.name = [](int i) { return QStringLiteral("LVX%1").arg(i, 2, 10, QChar(u'0')); };
        for (int i = 1; i <= kUnits; ++i) bench.report(i, "OPT3");
        button = std::make_unique<TMultiScreenButton>(roster, dialogs);
        form = button->form();
    }

    void open() {
        QTest::mouseClick(button.get(), Qt::LeftButton);
        bench.takeAllSent();
    }
    TScreenGrid* grid() const { return form->grid(); }
    QPoint centre(int column) const { return grid()->cellRect(column).center(); }
    // The operator presses on one column and drags to another.
    void drag(int from, int to) {
        QTest::mousePress(grid(), Qt::LeftButton, {}, centre(from));
        QMouseEvent move(QEvent::MouseMove, QPointF(centre(to)), grid()->mapToGlobal(QPointF(centre(to))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid(), &move);
        QTest::mouseRelease(grid(), Qt::LeftButton, {}, centre(to));
    }
    void clickColumn(int column) { QTest::mouseClick(grid(), Qt::LeftButton, {}, centre(column)); }
    void selectColumns(int left, int right) { test::selectColumns(grid(), left, right); }
    std::vector<std::int64_t> codes() const {
        std::vector<std::int64_t> c;
        for (int p = 1; p <= form->walls().count(); ++p) c.push_back(form->walls().code(p));
        return c;
    }
    std::vector<std::string> sentToAll() { return test::sentToAll(bench, kUnits); }

    test::FacadeBench bench;
    test::ScriptedDialogs dialogs;
    std::array<bool, kUnits + 1> usable{false, true, true, true, true, true};
    TUnitRoster roster;
    std::unique_ptr<TMultiScreenButton> button;
    TMultiScreenForm* form = nullptr;
};

TEST_F(MultiScreenFormTest, MergeMakesOneWallAndSplitTakesAllOfItApart) {
    open();
    ASSERT_TRUE(form->isVisible());
    EXPECT_EQ(grid()->columnCount(), kUnits);
    EXPECT_EQ(grid()->cellRect(1), QRect(190, 0, 190, 140));
    drag(2, 4);
    EXPECT_EQ(grid()->selectionLeft(), 2);
    EXPECT_EQ(grid()->selectionRight(), 4);
    QTest::mouseClick(form->mergeButton(), Qt::LeftButton);
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{0, 0, 32, 33, 34}));
    for (int p = 3; p <= 5; ++p) EXPECT_EQ(form->walls().group(p), 1);
    EXPECT_EQ(form->walls().nextGroup(), 2);

    clickColumn(3);
    QTest::mouseClick(form->splitButton(), Qt::LeftButton);
    EXPECT_EQ(codes(), (std::vector<std::int64_t>(5, 0)));

    selectColumns(0, 1); // a shift click extends the range from the last column clicked
    QTest::mouseClick(form->mergeButton(), Qt::LeftButton);
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(sentToAll(), (std::vector<std::string>{"16eA", "17eA", "0eA", "0eA", "0eA"}));
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MultiScreenFormTest, OnlyConnectedUnitsOfTheDrivenTypeTakePart) {
    usable[2] = false;
    bench.report(4, "DEV11");
    bench.report(5, "EDGA16");
    bench.report(1, "EDGA17"); // no wall with unit 3's 0
    open();
    EXPECT_EQ(grid()->columnCount(), 3); // units 1, 3 and 5
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{0, 0, 0}));
    selectColumns(1, 2);
    QTest::mouseClick(form->mergeButton(), Qt::LeftButton);
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    EXPECT_EQ(sentToAll(), (std::vector<std::string>{"0eA", "", "16eA", "", "17eA"}));
}

TEST_F(MultiScreenFormTest, CancelWritesBackTheCodesTheUnitsHad) {
    bench.report(1, "EDGA16");
    bench.report(2, "EDGA17");
    open();
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{16, 17, 0, 0, 0}));
    clickColumn(0);
    QTest::mouseClick(form->splitButton(), Qt::LeftButton);
    drag(1, 4);
    QTest::mouseClick(form->mergeButton(), Qt::LeftButton);
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(sentToAll(), (std::vector<std::string>{"16eA", "17eA", "0eA", "0eA", "0eA"}));
}

TEST_F(MultiScreenFormTest, WithNoConnectedUnitTheDialogSaysSoAndWritesNothing) {
    usable.fill(false);
    open();
    EXPECT_TRUE(form->errorPanel()->isVisible());
    EXPECT_EQ(form->errorPanel()->text(), QStringLiteral("No Lumivex Connected"));
    EXPECT_FALSE(grid()->isVisible());
    EXPECT_FALSE(form->mergeButton()->isEnabled());
    EXPECT_FALSE(form->splitButton()->isEnabled());
    form->BMergeClick(); // even run by the program: no screen, no message
    EXPECT_TRUE(dialogs.messages.empty());
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    EXPECT_EQ(sentToAll(), std::vector<std::string>(kUnits, ""));
}

TEST_F(MultiScreenFormTest, AUnitWithoutTheAddOnCannotJoinAWall) {
    bench.report(3, "OPT2");
    open();
    drag(1, 3);
    QTest::mouseClick(form->mergeButton(), Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Addon1 is not installed on a selected Lumivex")});
    EXPECT_EQ(codes(), (std::vector<std::int64_t>(5, 0)));
    drag(0, 1);
    QTest::mouseClick(form->mergeButton(), Qt::LeftButton);
    EXPECT_EQ(codes(), (std::vector<std::int64_t>{16, 17, 0, 0, 0}));
}

TEST_F(MultiScreenFormTest, AbandoningTheDialogWritesNothing) {
    open();
    button->abandon();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(sentToAll(), std::vector<std::string>(kUnits, ""));
}

TEST_F(MultiScreenFormTest, AWallIsDrawnAsOneLongBox) {
    bench.report(1, "EDGA32");
    bench.report(2, "EDGA33");
    bench.report(3, "EDGA34");
    open();
    clickColumn(4);
    const QImage image = grid()->grab().toImage();
    auto black = [&image](int x, int y) { return (image.pixel(x, y) & 0xFFFFFFu) == 0; };
    struct Probe {
        const char* what;
        int x;
        int y;
        bool black;
    };
    const Probe probes[] = {
        {"the wall's left side", 20, 70, true},
        {"no right side in the first cell", 170, 70, false},
        {"no side between the cells", 190, 70, false},
        {"no left side in the middle cell", 210, 70, false},
        {"top line across the cell border", 190, 10, true},
        {"bottom line across the cell border", 380, 110, true},
        {"the wall's right side", 550, 70, true},
        {"no line in the gap to the next screen", 565, 10, false},
        {"the single screen's left side", 590, 70, true},
        {"the single screen's right side", 740, 70, true},
        {"nothing above the top line", 100, 3, false},
    };
    for (const Probe& p : probes) EXPECT_EQ(black(p.x, p.y), p.black) << p.what;
    EXPECT_EQ(image.pixel(180, 130) & 0xFFFFFFu, 0xFFFFFFu);         // a cell: white
    EXPECT_EQ(image.pixel(4 * 190 + 5, 130) & 0xFFFFFFu, 0x0000FFu); // the selected one: blue
}

} // namespace
} // namespace brv
