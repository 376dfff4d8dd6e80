// What the sequence grids write on their records and above them: the whole
// input label, or its number when the label does not fit, never a text
// that names another input, and the whole of it in the tool tip; letters
// that read on every fill; a ruler of seconds that follows the scrolling.
#include "model/sequence.h"
#include "sequencing/sequence_grid.h"
#include "sequencing/time_ruler.h"
#include "tests/sequencing/make_record.h"
#include "ui/readable_text.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

namespace brv {
namespace {

using test::makeRecord;

// Sets a grid straight on a sequence with no editor between them, so whoever changes seq must call
// grid.sequenceChanged() afterwards.
class CaptionTest : public ::testing::Test {
protected:
    // Declared before the grid, which is given its address, so that it is destroyed after it.
    TSequence seq;
    SequenceGrid grid;
    std::array<QString, SequenceGrid::kInputs> labels;

    void SetUp() override {
        for (int i = 0; i < SequenceGrid::kInputs; ++i)
            labels[static_cast<std::size_t>(i)] = QStringLiteral("Input%1").arg(i);
        // The labels that matter to the tests; the others stay "Input" and their number. These are
        // wide enough to overflow a short record, and the row of W on input 12 gives the colour
        // test plenty of solid strokes.
        labels[2] = QStringLiteral("LECTERN CAM2");
        labels[3] = QStringLiteral("RGB/YUV3");
        labels[10] = QStringLiteral("Composite10");
        labels[12] = QStringLiteral("WWWWWW");
        grid.setInputLabels(labels);
        grid.resize(900, 420);
        seq.setDur(30);
        grid.setSequence(&seq);
    }
    // Returns the count as the new record's position, which is right only when the sequence puts
    // the record last. The caption test keeps to that by giving all its records the same start on
    // rising units.
    int add(int unit, int start, int dur, int input, tEffType kind = tEffType::FADDING) {
        auto e = makeRecord(unit, start, dur, kind);
        e->setPrevC(input);
        seq.addEffect(std::move(e));
        grid.sequenceChanged();
        return seq.count();
    }
};

TEST_F(CaptionTest, ARecordShowsItsWholeLabelOrItsInputsNumber) {
    struct Case {
        const char* name;
        int dur, input;
        tEffType kind;
        QString whenRoomy; // when the label fits
    };
    const Case cases[] = {
        {"a 1 s fade to Composite10", 10, 10, tEffType::FADDING, QStringLiteral("Composite10")},
        {"a 0.5 s cut to RGB/YUV3", 5, 3, tEffType::CUT, QStringLiteral("RGB/YUV3")},
        {"a 0.5 s fade to LECTERN CAM2", 5, 2, tEffType::FADDING, QStringLiteral("LECTERN CAM2")},
        {"a long fade to LECTERN CAM2", 40, 2, tEffType::FADDING, QStringLiteral("LECTERN CAM2")},
        {"a stop", 5, 7, tEffType::STOP_HOLDING, QStringLiteral("STOP")},
    };
    int unit = 1;
    for (const Case& c : cases) {
        // Each record gets a row of its own, so their equal starts do not collide.
        const int position = add(unit++, 10, c.dur, c.input, c.kind);
        const QString shown = grid.shownCaption(position);
        SCOPED_TRACE(std::string(c.name) + ": " + shown.toStdString());
        const TEffect& e = *seq.effect(position);
        const int room = grid.captionRect(e).width();
        EXPECT_LE(grid.viewport()->fontMetrics().horizontalAdvance(shown), room);
        // Measured with the viewport's own font, so the expected text follows the font of the
        // machine. A stop that does not fit is checked for its width alone, as it has no input
        // number to fall back on.
        if (grid.viewport()->fontMetrics().horizontalAdvance(c.whenRoomy) <= room) {
            EXPECT_EQ(shown, c.whenRoomy);
        } else if (c.kind != tEffType::STOP_HOLDING) {
            // A label cut short could mislead: "Composite10" without its last letter reads as
            // "Composite1".
            EXPECT_EQ(shown, QString::number(c.input)) << "the number names the input without doubt";
        }
    }
    EXPECT_EQ(grid.shownCaption(1), QStringLiteral("Composite10")) << "1 s is room enough for a whole label";
    EXPECT_EQ(grid.shownCaption(2), QStringLiteral("3")) << "0.5 s is too short for RGB/YUV3";
}

TEST_F(CaptionTest, ARecordsToolTipHoldsItsWholeLabelAndTheDesksNameOfItsKind) {
    // An empty name makes the tip say "unit 3"; units that were given no name at all show their
    // bare number, as in the other cases.
    grid.setUnitName(3, QString()); // a unit the configuration leaves unnamed
    struct Case {
        int unit, start, dur, input;
        tEffType kind;
        const char* tip;
    };
    // Ten ticks make a second, so start 10 and length 10 read "1.0 s to 2.0 s". A held record
    // shows no end and a stop shows no input.
    const Case cases[] = {
        {1, 10, 10, 10, tEffType::HOR_WIPE_LR, "1, 1.0 s to 2.0 s\nHorizontal Wipe Left to Right to Composite10 (10)"},
        {2, 30, 5, 2, tEffType::CUT, "2, 3.0 s to 3.5 s\nCut to LECTERN CAM2 (2)"},
        {3, 0, 5, 7, tEffType::STOP_HOLDING, "unit 3, 0.0 s to 0.5 s\nStop Holding"},
        {4, 20, 10, 3, tEffType::HOLDING_PIP, "4, from 2.0 s, held\nHolding PIP to RGB/YUV3 (3)"},
    };
    for (const Case& c : cases) add(c.unit, c.start, c.dur, c.input, c.kind);
    grid.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        // Hover over the record's last tenth, where the caption does not reach.
        const QPoint at = grid.cellRect(c.unit, c.start + c.dur).center();
        // The point is in column start + dur, which is tick start + dur - 1. In the first case
        // that is column 20, tick 19, still inside the record from 10 to 20. Sending the event
        // directly avoids the hover delay.
        QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid.viewport(), &help);
        EXPECT_EQ(QToolTip::text(), QString::fromLatin1(c.tip));
    }
    // Unit 8 has no record. The last case's tip may still be up, so the loop below gives it at
    // most 50 waits of 20 ms, about a second, to go.
    const QPoint empty = grid.cellRect(8, 100).center();
    QHelpEvent help(QEvent::ToolTip, empty, grid.viewport()->mapToGlobal(empty));
    QApplication::sendEvent(grid.viewport(), &help);
    // A tip goes after a short fade.
    for (int i = 0; i < 50 && QToolTip::isVisible(); ++i) QTest::qWait(20);
    EXPECT_FALSE(QToolTip::isVisible()) << "no tip over an empty cell";
}

TEST_F(CaptionTest, TheLettersTakeTheColourThatReadsOnTheFill) {
    const tEffType kinds[] = {tEffType::HOR_WIPE_LR, tEffType::PIP, tEffType::PIP_FADE, tEffType::DIAMOND_TC};
    int unit = 1;
    // Sixty ticks are long enough to give the caption plenty of room. Every record uses input 12.
    for (tEffType kind : kinds) add(unit++, 0, 60, 12, kind);
    grid.sequenceChanged();
    // An image made this way has a pixel ratio of 1, so the grid's rectangles can be used as pixel
    // positions without scaling.
    QImage image(grid.viewport()->size(), QImage::Format_RGB32);
    grid.viewport()->render(&image);
    for (int position = 1; position <= seq.count(); ++position) {
        const TEffect& e = *seq.effect(position);
        const QColor fill(kindColor(e).r, kindColor(e).g, kindColor(e).b);
        const QColor text = textColourOn(fill);
        SCOPED_TRACE(fill.name().toStdString());
        // The pixel of the caption's area least like the fill is the text's.
        const QRect area =
            grid.captionRect(e).intersected(grid.cellRect(e.Device(), 1).united(grid.cellRect(e.Device(), 60)));
        // Starts at the fill, whose contrast with itself is 1, so any other pixel beats it.
        // Smoothed edges lie between fill and letter colour and lose to the solid part of a
        // stroke.
        QColor inked = fill;
        for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
            for (int x = area.left(); x <= area.right() && x < image.width(); ++x)
                if (contrastRatio(image.pixelColor(x, y), fill) > contrastRatio(inked, fill))
                    inked = image.pixelColor(x, y);
        // Two separate checks: the ink found must read on the fill, and it must be close to the
        // colour textColourOn chose. The margin of 1.5 allows for strokes that are smoothed
        // throughout.
        EXPECT_GE(contrastRatio(inked, fill), 4.5) << "written in " << inked.name().toStdString();
        EXPECT_LT(contrastRatio(inked, text), 1.5) << "in " << text.name().toStdString();
    }
}

TEST_F(CaptionTest, TheScrollBarsThumbStandsOutFromItsGroove) {
    seq.setDur(120); // far wider than the view: a short thumb at the left
    grid.sequenceChanged();
    QScrollBar* bar = grid.horizontalScrollBar();
    // The grid is not shown in this test, so no layout has given the bar its size yet.
    bar->resize(grid.viewport()->width(), bar->sizeHint().height());
    const QImage image = bar->grab().toImage();
    QStyleOptionSlider option;
    // Filled by hand because QScrollBar keeps its initStyleOption protected. The range, value and
    // page step must match the bar's, or the style would place the thumb elsewhere than in the
    // grabbed image.
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->value();
    option.pageStep = bar->pageStep();
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    // The groove's colour is read 10 pixels from the right edge, so the thumb has to end well
    // before that.
    ASSERT_LT(thumb.right(), image.width() - 20);
    const QColor thumbColour = image.pixelColor(thumb.center());
    const QColor grooveColour = image.pixelColor(image.width() - 10, image.height() / 2);
    EXPECT_GE(contrastRatio(thumbColour, grooveColour), 3.0)
        << thumbColour.name().toStdString() << " on " << grooveColour.name().toStdString();
}

TEST_F(CaptionTest, TheRulerLabelsTheSecondsInViewAndFollowsTheScroll) {
    struct Case {
        int scrolledTo; // first tick in view
        TTimeRuler::Label first;
    };
    // The first label is the first whole second at or after the scrolled tick. From 105 that is
    // tick 110, "11", five cells to the right of the fixed column; from 100 it is "10", right at
    // the edge.
    const Case cases[] = {
        {0, {SequenceGrid::kFixedWidth, QStringLiteral("0")}},
        {100, {SequenceGrid::kFixedWidth, QStringLiteral("10")}},
        {105, {SequenceGrid::kFixedWidth + 5 * SequenceGrid::kCellWidth, QStringLiteral("11")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scrolledTo);
        grid.scrollToTick(c.scrolledTo);
        const auto seconds = grid.ruler()->labels();
        // Two labels are needed for the distance measured below.
        ASSERT_GE(seconds.size(), 2u);
        EXPECT_EQ(seconds.front(), c.first);
        EXPECT_EQ(seconds[1].x - seconds[0].x, 10 * SequenceGrid::kCellWidth) << "a second apart";
        // toInt reads plain numbers only, so the view must stay below the first minute, where the
        // text turns to "1:00".
        for (const auto& label : seconds) EXPECT_EQ(label.x, grid.tickX(label.text.toInt() * 10)) << "on its column";
    }
    struct Text {
        std::int64_t second;
        const char* text;
    };
    // From 60 on the text has minutes and two digits of seconds: 725 is 12 times 60 plus 5, so
    // "12:05". 59 and 60 are the two sides of that change.
    for (const Text& t : {Text{7, "7"}, Text{59, "59"}, Text{60, "1:00"}, Text{725, "12:05"}})
        EXPECT_EQ(TTimeRuler::secondText(t.second), QString::fromLatin1(t.text));
}

} // namespace
} // namespace brv
