// The desk keeps its shape: equal input cells whatever the labels, labels
// shortened without changing the input they name, keys and desk growing
// with the window, and a T-bar that follows what the units do.
#include "control/label_button.h"
#include "tests/control/desk_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QSlider>

namespace brv {
namespace {

using test::DeskTest;

// The geometry of every input button, in the desk's coordinates.
std::vector<QRect> inputCells(TSwitchingDesk* desk) {
    std::vector<QRect> cells;
    for (QToolButton* b : desk->inputButtons()) cells.emplace_back(b->mapTo(desk, QPoint(0, 0)), b->size());
    return cells;
}

TEST_F(DeskTest, InputButtonsKeepEqualCellsAndTheirPlacesWhateverTheLabels) {
    const std::array<QString, TSwitchingDesk::kInputs> defaults = labels;
    struct Case {
        const char* name;
        QString label; // given to every third input
    };
    const Case cases[] = {{"long", QStringLiteral("LECTERN CAM2 WIDE")},
                          {"empty", QString()},
                          {"short", QStringLiteral("A")}};
    for (QSize screen : {QSize(1280, 680), QSize(1920, 1040)}) {
        window->resize(screen);
        labels = defaults;
        window->applyInputLabels();
        QApplication::processEvents();
        const std::vector<QRect> before = inputCells(desk);
        // Equal cells; the layout gives the odd pixels of the panel's width
        // or height to some of them.
        for (const QRect& r : before) {
            EXPECT_NEAR(r.width(), before.front().width(), 1) << screen.width();
            EXPECT_NEAR(r.height(), before.front().height(), 1) << screen.width();
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(screen.width()) + " wide, labels " + c.name);
            for (std::size_t i = 0; i < labels.size(); i += 3) labels[i] = c.label;
            window->applyInputLabels();
            QApplication::processEvents();
            EXPECT_EQ(inputCells(desk), before);
        }
    }
}

TEST_F(DeskTest, TheDeskAndItsTransitionKeysGrowWithTheWindow) {
    std::vector<int> panelWidths, cellHeights, takeHeights;
    for (QSize screen : {QSize(1280, 680), QSize(1920, 1040)}) {
        window->resize(screen);
        QApplication::processEvents();
        panelWidths.push_back(desk->inputPanel()->width());
        cellHeights.push_back(desk->inputButton(1)->height());
        takeHeights.push_back(desk->takeButton()->height());
        for (QPushButton* key : {desk->cutButton(), desk->takeButton()}) {
            EXPECT_GE(key->width(), 100) << key->objectName().toStdString();
            EXPECT_GE(key->height(), 36) << key->objectName().toStdString();
        }
        // The desk takes the window's width, less the page's margins.
        EXPECT_GE(desk->width(), screen.width() - 60) << screen.width();
    }
    EXPECT_GT(panelWidths[1], panelWidths[0] + 400) << "the input cells widen";
    EXPECT_GT(cellHeights[1], cellHeights[0] + 10) << "and grow taller";
    EXPECT_GT(takeHeights[1], takeHeights[0] + 20) << "TAKE grows with the desk";
}

TEST_F(DeskTest, AShortenedLabelKeepsItsNumberAndTheToolTipTheWholeLabel) {
    window->resize(1280, 680);
    labels[10] = QStringLiteral("STAGE LEFT WIDE CAMERA 10");
    labels[11] = QStringLiteral("Composite11");
    window->applyInputLabels();
    QApplication::processEvents();
    for (int input : {10, 11}) {
        auto* button = static_cast<TLabelButton*>(desk->inputButton(input));
        const QString shown = button->shownText();
        SCOPED_TRACE(shown.toStdString());
        EXPECT_EQ(button->text(), labels[static_cast<std::size_t>(input)]);
        EXPECT_EQ(button->toolTip(), labels[static_cast<std::size_t>(input)]);
        EXPECT_TRUE(shown.endsWith(QString::number(input))) << "the input's number stays whole";
        EXPECT_LE(button->fontMetrics().horizontalAdvance(shown), button->width());
    }
    EXPECT_TRUE(static_cast<TLabelButton*>(desk->inputButton(10))->shownText().contains(u'…'));
}

TEST_F(DeskTest, TheTBarFollowsATakeOverTheEffectsDurationAndReturnsAtItsEnd) {
    QSlider* bar = desk->tbar();
    reportSelected("EFD20"); // 2 s
    struct Step {
        const char* line; // reported by every selected unit, or none
        std::int64_t afterMs;
        int low, high; // where the bar is then
    };
    const Step steps[] = {
        {"TAKE1", 0, 0, 10},      {nullptr, 1000, 115, 140}, {nullptr, 1000, 250, 255},
        {nullptr, 500, 255, 255}, {"TAKE0", 0, 0, 0},
    };
    for (const Step& s : steps) {
        if (s.line) reportSelected(s.line);
        advance(s.afterMs);
        SCOPED_TRACE(std::string(s.line ? s.line : "") + " +" + std::to_string(s.afterMs) + " ms");
        EXPECT_GE(bar->value(), s.low);
        EXPECT_LE(bar->value(), s.high);
    }
    EXPECT_EQ(sentTo(1) + sentTo(2), "") << "a bar that follows the units sends nothing";
}

} // namespace
} // namespace brv
