#include "sequencing/play_grid.h"

#include "model/sequence.h"
#include "sequencing/edit_effect_form.h"
#include "tests/gui_support/scripted_dialogs.h"
#include "tests/sequencing/make_record.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <array>

namespace brv {
namespace {

class PlayGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        seq.setDur(60);
        seq.addEffect(test::makeRecord(3, 40, 20));
        grid.setLoaded(&seq);
        // Exactly 100 columns of ticks in view.
        grid.resize(SequenceGrid::kFixedWidth + 100 * SequenceGrid::kCellWidth + 2 * grid.frameWidth(), 400);
        grid.show();
        ASSERT_EQ(grid.visibleColumns(), 100);
    }

    test::ScriptedDialogs dialogs;
    TEditEffectForm form{dialogs};
    std::array<QString, SequenceGrid::kInputs> labels{};
    TPlayGrid grid{form, labels};
    TSequence seq;
};

TEST_F(PlayGridTest, TheViewFollowsThePlayLineByTheScrollingRule) {
    struct Step {
        int playTime;
        int firstVisible;
    };
    const Step steps[] = {
        // clang-format off
        {99, 0},    // still in view
        {100, 95},  // off the right: five columns from the left
        {300, 295},
        {200, 105}, // left of the view: five columns from the right
        {90, 0},    // never below the first column
        {599, 500}, // never beyond the last full view
        // clang-format on
    };
    for (const Step& s : steps) {
        grid.setPlayTime(s.playTime);
        EXPECT_EQ(grid.firstVisibleTick(), s.firstVisible) << s.playTime;
    }
}

TEST_F(PlayGridTest, ThePlayLineIsWhiteOnItsColumnAndAClickSelectsTheRecordUnderIt) {
    grid.setPlayTime(10);
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    grid.viewport()->render(&image);
    const int x = grid.tickX(10);
    EXPECT_EQ(image.pixelColor(x, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(x + 1, 5 + 15 * SequenceGrid::kRowHeight), QColor(Qt::white));
    EXPECT_NE(image.pixelColor(x + 5, 5), QColor(Qt::white));

    const QRect cell = grid.cellRect(3, 45 + 1);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_EQ(seq.SelectionList().size(), 1u);
    EXPECT_EQ(seq.SelectionList().front(), seq.effect(1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.cellRect(4, 46).center());
    EXPECT_TRUE(seq.SelectionList().empty());
}

TEST(PlayGridEmpty, ShowsSeventyNavyColumnsBeforeAnythingIsLoaded) {
    test::ScriptedDialogs dialogs;
    TEditEffectForm form{dialogs};
    std::array<QString, SequenceGrid::kInputs> labels{};
    TPlayGrid grid{form, labels};
    ASSERT_EQ(grid.tickCount(), 70);
    grid.resize(SequenceGrid::kFixedWidth + 80 * SequenceGrid::kCellWidth + 2 * grid.frameWidth(),
                SequenceGrid::kUnits * SequenceGrid::kRowHeight + 60);
    grid.show();
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    grid.viewport()->render(&image);
    const QColor navy(0, 0, 128);
    for (int unit = 1; unit <= SequenceGrid::kUnits; ++unit)
        for (int column = 1; column <= 70; ++column)
            ASSERT_EQ(image.pixelColor(grid.cellRect(unit, column).center()), navy) << unit << "/" << column;
}

} // namespace
} // namespace brv
