#include "model/sequence.h"
#include "sequencing/sequence_grid.h"
#include "tests/sequencing/make_record.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace brv {
namespace {

using test::makeRecord;

// The index must give the sequence's own answer for every cell of the 16
// rows, including overlapping records from a hand-edited file and holding
// records.
TEST(RecordIndex, AgreesWithTheSequenceOnRandomSequences) {
    std::mt19937 rng(7);
    for (int round = 0; round < 30; ++round) {
        TSequence seq;
        const int n = std::uniform_int_distribution<>(0, 40)(rng);
        for (int i = 0; i < n; ++i) {
            const auto kind = std::uniform_int_distribution<>(0, 5)(rng) == 0 ? tEffType::HOLDING_PIP
                                                                              : tEffType::FADDING;
            seq.addEffect(makeRecord(std::uniform_int_distribution<>(0, 17)(rng),
                                     std::uniform_int_distribution<>(-5, 120)(rng),
                                     std::uniform_int_distribution<>(-2, 30)(rng), kind));
        }
        TRecordIndex index;
        index.rebuild(seq);
        for (int unit = 1; unit <= 16; ++unit)
            for (int t = -6; t < 160; ++t)
                ASSERT_EQ(index.at(unit, t), seq.effectAt(unit, t))
                    << "round " << round << " unit " << unit << " tick " << t;
    }
}

class GridTest : public ::testing::Test {
protected:
    TSequence seq;
    SequenceGrid grid;

    void SetUp() override {
        grid.resize(700, 400);
        grid.setSequence(&seq);
    }
    QImage shot() {
        grid.sequenceChanged();
        QImage image(grid.viewport()->size(), QImage::Format_RGB32);
        grid.viewport()->render(&image);
        return image;
    }
    // The colour in the middle of a cell, clear of frames and text.
    QColor centre(const QImage& image, int unit, int tick) {
        const QRect r = grid.cellRect(unit, tick + 1);
        return image.pixelColor(r.left() + 5, r.bottom() - 5);
    }
};

TEST_F(GridTest, CellsMapToUnitsAndTicksWhileScrolled) {
    seq.setDur(60);
    grid.sequenceChanged();
    EXPECT_EQ(grid.columnCount(), 601);
    struct Case {
        QPoint pos;
        TGridCell cell;
    } cases[] = {
        {{5, 5}, {1, 0}},
        {{64, 0}, {1, 1}},
        {{73, 39}, {2, 1}},
        {{74, 40}, {3, 2}},
        {{64 + 10 * 35 + 9, 16 * 20 - 1}, {16, 36}},
        {{100, 16 * 20}, {0, 4}}, // below the last row: the column still counts
        {{-1, 10}, {1, -1}},
    };
    for (const auto& c : cases) EXPECT_EQ(grid.cellAt(c.pos), c.cell) << c.pos.x() << "," << c.pos.y();
    grid.scrollToTick(100);
    EXPECT_EQ(grid.firstVisibleTick(), 100);
    EXPECT_EQ(grid.cellAt({64, 0}), (TGridCell{1, 101}));
    EXPECT_EQ(grid.cellAt({5, 0}), (TGridCell{1, 0})) << "the name column stays put";
    EXPECT_EQ(grid.cellRect(1, 101).left(), 64);
}

TEST_F(GridTest, DrawsKindColourFramesAndNavyGround) {
    seq.addEffect(makeRecord(1, 2, 10));                  // fading, red
    seq.addEffect(makeRecord(3, 0, 5, tEffType::PIP, 1)); // a group of two on units 3 and 4
    seq.addEffect(makeRecord(4, 0, 5, tEffType::PIP, 2));
    seq.addEffect(makeRecord(6, 5, 5, tEffType::HOLDING_PIP)); // runs to the end of its row
    seq.selectEffect(1);
    const QImage image = shot();
    EXPECT_EQ(centre(image, 1, 1), QColor(0, 0, 128));
    EXPECT_EQ(centre(image, 1, 5), QColor(255, 0, 0));
    EXPECT_EQ(centre(image, 6, 50), QColor(0, 0, 255));
    const QRect first = grid.cellRect(1, 3);
    EXPECT_EQ(image.pixelColor(first.left() + 1, first.center().y()), QColor(Qt::white)) << "selected frame";
    const QRect upper = grid.cellRect(3, 3);
    const QRect lower = grid.cellRect(4, 3);
    EXPECT_EQ(image.pixelColor(upper.center().x(), upper.top() + 1), QColor(Qt::yellow));
    EXPECT_NE(image.pixelColor(upper.center().x(), upper.bottom() - 4), QColor(Qt::yellow))
        << "no frame line between the rows of one group";
    EXPECT_EQ(image.pixelColor(lower.center().x(), lower.bottom() - 2), QColor(Qt::yellow));
}

TEST_F(GridTest, GroupMemberMissingIsFramedAlone) {
    seq.addEffect(makeRecord(5, 0, 5, tEffType::FADDING, 2)); // second of a pair whose first is gone
    const QImage image = shot();
    const QRect cell = grid.cellRect(5, 3);
    EXPECT_EQ(image.pixelColor(cell.center().x(), cell.top() + 1), QColor(Qt::yellow));
}

// A hand-edited file can declare any length and any start.
TEST_F(GridTest, HostileLengthsAndStartsPaint) {
    struct Case {
        int dur;
        int columns;
    } cases[] = {{2'000'000'000, 1'000'001}, {-5, 1}, {0, 1}};
    for (const auto& c : cases) {
        seq.clearEffects();
        seq.setDur(c.dur);
        seq.addEffect(makeRecord(1, 2'147'483'000, 2'000'000'000));
        seq.addEffect(makeRecord(2, -100, 50, tEffType::HOLDING_PIP));
        seq.addEffect(makeRecord(17, 0, 10));
        const QImage image = shot();
        EXPECT_EQ(grid.columnCount(), c.columns);
        if (c.dur > 0) {
            EXPECT_EQ(centre(image, 2, 5), QColor(0, 0, 255)) << "a holding record from before tick 0";
        }
        grid.scrollToTick(std::numeric_limits<std::int64_t>::max());
        shot();
    }
}

TEST_F(GridTest, OverlayIsDrawnOverTheCells) {
    seq.addEffect(makeRecord(1, 0, 50));
    grid.paintOverlay = [this](QPainter& p) { p.fillRect(grid.tickX(20), 0, 2, 320, Qt::green); };
    const QImage image = shot();
    EXPECT_EQ(image.pixelColor(grid.tickX(20), 10), QColor(Qt::green));
}

} // namespace
} // namespace brv
