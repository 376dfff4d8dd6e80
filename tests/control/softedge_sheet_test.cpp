// The "Softedge" sheet on units over fake ports: what the boxes, bars, the
// preset curves, the curve editor and the point steppers send, and what the
// sheet shows of the units' reports.
#include "control/softedge_sheet.h"

#include "control/curve_editor.h"
#include "control/softedge_curves.h"
#include "tests/gui_support/facade_bench.h"
#include "ui/surface_style.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace brv {
namespace {

class SoftEdgeSheetTest : public ::testing::Test {
protected:
    SoftEdgeSheetTest() : bench(2) {
        sheet = std::make_unique<TSoftEdgeSheet>(bench.facade);
        sheet->connectTo(bench.wiring);
        bench.select({1, 2});
        sheet->show();
    }

    // Both selected units report the same line.
    void reportBoth(const std::string& line) {
        bench.report(1, line);
        bench.report(2, line);
    }
    void reportCurve(const TSoftEdgeCurve& c) {
        reportBoth("EDFC" + std::to_string(c.coeff1));
        reportBoth("EDFL" + std::to_string(c.level1));
        reportBoth("EDSC" + std::to_string(c.coeff2));
        reportBoth("EDSL" + std::to_string(c.level2));
    }
    // A mouse move over the curve editor with these buttons held.
    void move(QPoint at, Qt::MouseButtons buttons) {
        TCurveEditor* editor = sheet->curveEditor();
        QMouseEvent event(QEvent::MouseMove, QPointF(at), editor->mapToGlobal(QPointF(at)), Qt::NoButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(editor, &event);
    }
    // The operator scrolls a bar one step to the right.
    static void stepRight(QScrollBar* bar) { bar->triggerAction(QAbstractSlider::SliderSingleStepAdd); }

    // The colours drawn in the 9 x 9 pixels around a point of the editor.
    std::set<QRgb> coloursAround(QPoint p) {
        const QImage image = sheet->curveEditor()->grab().toImage();
        std::set<QRgb> colours;
        for (int dx = -4; dx <= 4; ++dx)
            for (int dy = -4; dy <= 4; ++dy)
                if (image.rect().contains(p + QPoint(dx, dy)))
                    colours.insert(image.pixel(p + QPoint(dx, dy)) & 0xFFFFFFu);
        colours.erase(0xFFFFFFu); // the white ground
        return colours;
    }

    test::FacadeBench bench;
    std::unique_ptr<TSoftEdgeSheet> sheet;
};

constexpr QRgb kBlack = 0x000000u;
constexpr QRgb kBlue = 0x0000FFu;

TEST_F(SoftEdgeSheetTest, APresetWritesItsFourValuesAndTheReportKeepsItsNumber) {
    sheet->curvesBar()->setSliderPosition(16);
    EXPECT_EQ(bench.sent(1), "12ek20ej54eK63eJ");
    EXPECT_EQ(bench.sent(2), "12ek20ej54eK63eJ");
    EXPECT_EQ(sheet->curvesLabel()->text(), QStringLiteral("Curves #16"));

    reportCurve(kSoftEdgeCurves[15]);
    EXPECT_EQ(sheet->curvesLabel()->text(), QStringLiteral("Curves #16"));
    EXPECT_EQ(sheet->curvesBar()->value(), 16);
    EXPECT_EQ(textColour(sheet->curvesLabel()), normalColour());
    EXPECT_EQ(sheet->pointStepper(3)->value(), 63);
}

TEST(SoftEdgeCurves, EveryPresetIsFoundByItsOwnNumber) {
    // A repeated row would make the later preset unreachable by its report.
    for (int n = 1; n <= kSoftEdgeCurveCount; ++n)
        EXPECT_EQ(softEdgeCurveNumber(kSoftEdgeCurves[static_cast<std::size_t>(n - 1)]), n) << n;
    EXPECT_EQ(softEdgeCurveNumber({0, 1, 0, 1}), 0);
}

TEST_F(SoftEdgeSheetTest, TheReportedCurveIsIdentifiedOnlyWhenTheUnitsAgree) {
    struct Case {
        const char* name;
        TSoftEdgeCurve unit1;
        TSoftEdgeCurve unit2;
        const char* label;
        bool mixed;
    };
    const Case cases[] = {
        {"first preset", {5, 23, 32, 57}, {5, 23, 32, 57}, "Curves #1", false},
        {"last preset", {29, 21, 58, 51}, {29, 21, 58, 51}, "Curves #64", false},
        {"no preset", {5, 23, 32, 56}, {5, 23, 32, 56}, "Curves ?", false},
        {"units differ", {5, 23, 32, 57}, {5, 23, 32, 56}, "Curves ?", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto [unit, curve] : {std::pair{1, c.unit1}, std::pair{2, c.unit2}}) {
            bench.report(unit, "EDFC" + std::to_string(curve.coeff1));
            bench.report(unit, "EDFL" + std::to_string(curve.level1));
            bench.report(unit, "EDSC" + std::to_string(curve.coeff2));
            bench.report(unit, "EDSL" + std::to_string(curve.level2));
        }
        EXPECT_EQ(sheet->curvesLabel()->text(), QString::fromLatin1(c.label));
        EXPECT_EQ(textColour(sheet->curvesLabel()), c.mixed ? kMixed : normalColour());
    }
}

TEST_F(SoftEdgeSheetTest, DisagreeingPointTwoIsDrawnInTheMixedColour) {
    reportCurve({32, 32, 48, 48});
    bench.report(2, "EDSL50");
    const QPoint p1 = sheet->curveEditor()->pointPixel(1);
    const QPoint p2 = sheet->curveEditor()->pointPixel(2);
    EXPECT_EQ(p1, QPoint(96, 97));
    EXPECT_EQ(p2, QPoint(144, 49));                                // from the first selected unit
    EXPECT_EQ(coloursAround(p1), (std::set<QRgb>{kBlack, kBlue})); // its circle black, the line blue
    EXPECT_EQ(coloursAround(p2), std::set<QRgb>{kBlue});
    EXPECT_EQ(coloursAround((p1 + p2) / 2), std::set<QRgb>{kBlue});
    EXPECT_EQ(textColour(sheet->pointStepper(3)), kMixed);
    EXPECT_EQ(textColour(sheet->pointStepper(0)), normalColour());
    EXPECT_EQ(sheet->curvesLabel()->text(), QStringLiteral("Curves ?"));
    EXPECT_EQ(textColour(sheet->curvesLabel()), kMixed);

    bench.report(2, "EDSL48");
    EXPECT_EQ(coloursAround(p2), std::set<QRgb>{kBlack});
    // Nothing runs from the bottom left corner to point 1.
    EXPECT_TRUE(coloursAround(QPoint(4, 189)).empty());
}

TEST_F(SoftEdgeSheetTest, DraggingAPointWritesItsRegistersInsideTheArea) {
    reportCurve({32, 32, 48, 48}); // point 1 at (96, 97), point 2 at (144, 49)
    TCurveEditor* editor = sheet->curveEditor();

    move({70, 120}, Qt::NoButton); // near point 1 only: the hand, no drag
    EXPECT_EQ(editor->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(editor->dragPoint(), 0);
    move({10, 10}, Qt::NoButton);
    EXPECT_EQ(editor->cursor().shape(), Qt::ArrowCursor);

    move({100, 100}, Qt::LeftButton); // takes point 1; the first move writes nothing
    EXPECT_EQ(editor->dragPoint(), 1);
    EXPECT_EQ(bench.sent(1), "");
    struct Step {
        QPoint at;
        std::string bytes;
    };
    const Step steps[] = {
        // clang-format off
        {{97, 96}, "32ek32ej"},
        {{96, 96}, "31ek32ej"},
        {{160, 20}, "53ek57ej"}, // past point 2: the drag does not keep the order
        {{0, 50}, ""},           // the edge and beyond are outside
        {{193, 50}, ""},
        {{50, 193}, ""},
        {{-5, -5}, ""},
        {{1, 192}, "0ek0ej"},
        // clang-format on
    };
    for (const Step& s : steps) {
        move(s.at, Qt::LeftButton);
        EXPECT_EQ(bench.sent(1), s.bytes) << s.at.x() << "," << s.at.y();
    }
    move({1, 192}, Qt::NoButton); // the button is up: the drag ends
    EXPECT_EQ(editor->dragPoint(), 0);
    move({100, 100}, Qt::NoButton);
    EXPECT_EQ(bench.sent(1), "");

    bench.takeAllSent();
    move({150, 50}, Qt::LeftButton); // near point 2 only
    EXPECT_EQ(editor->dragPoint(), 2);
    move({150, 50}, Qt::LeftButton);
    EXPECT_EQ(bench.sent(1), "49eK47eJ");
    EXPECT_EQ(bench.sent(2), "49eK47eJ");
}

TEST_F(SoftEdgeSheetTest, TheSteppersKeepThePointsInOrderInsideTheArea) {
    struct Case {
        int stepper;
        TSoftEdgeCurve curve;
        int key;
        std::string bytes;
        int shown;
    };
    const Case cases[] = {
        {0, {31, 20, 32, 40}, Qt::Key_Up, "", 31}, // point 1 x up to point 2 x: refused
        {0, {30, 20, 32, 40}, Qt::Key_Up, "31ek", 31},
        {0, {1, 20, 32, 40}, Qt::Key_Down, "", 1}, // below 1
        {1, {10, 39, 32, 40}, Qt::Key_Up, "", 39}, // point 1 y up to point 2 y
        {1, {10, 38, 32, 40}, Qt::Key_Up, "39ej", 39},
        {2, {31, 20, 32, 40}, Qt::Key_Down, "", 32}, // point 2 x down to point 1 x
        {2, {31, 20, 63, 40}, Qt::Key_Up, "", 63},   // above 63
        {2, {31, 20, 62, 40}, Qt::Key_Up, "63eK", 63},
        {3, {10, 20, 32, 21}, Qt::Key_Down, "", 21},
        {3, {10, 20, 32, 22}, Qt::Key_Down, "21eJ", 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        reportCurve(c.curve);
        bench.takeAllSent();
        QSpinBox* stepper = sheet->pointStepper(c.stepper);
        QTest::keyClick(stepper, static_cast<Qt::Key>(c.key));
        EXPECT_EQ(bench.sent(1), c.bytes);
        EXPECT_EQ(stepper->value(), c.shown);
    }
}

TEST_F(SoftEdgeSheetTest, TheTwoBoxesWriteTheEdgeTypeAndShowItsBits) {
    reportBoth("EDGT129");
    EXPECT_TRUE(sheet->enableBox()->isChecked());
    EXPECT_TRUE(sheet->coveringBox()->isChecked());
    QTest::mouseClick(sheet->enableBox(), Qt::LeftButton);
    EXPECT_EQ(bench.sent(1), "128eT");
    QTest::mouseClick(sheet->coveringBox(), Qt::LeftButton);
    EXPECT_EQ(bench.sent(1), "0eT");

    struct Report {
        int unit1;
        int unit2;
        bool enabled;
        bool covering;
        bool mixed;
    };
    for (const Report& r : {Report{1, 1, true, false, false}, Report{128, 128, false, true, false},
                            Report{130, 130, false, true, false}, Report{0, 1, false, false, true}}) {
        bench.report(1, "EDGT" + std::to_string(r.unit1));
        bench.report(2, "EDGT" + std::to_string(r.unit2));
        EXPECT_EQ(sheet->enableBox()->isChecked(), r.enabled) << r.unit1;
        EXPECT_EQ(sheet->coveringBox()->isChecked(), r.covering) << r.unit1;
        EXPECT_EQ(textColour(sheet->enableBox()), r.mixed ? kMixed : normalColour());
        EXPECT_EQ(textColour(sheet->coveringBox()), r.mixed ? kMixed : normalColour());
    }
    EXPECT_EQ(bench.sent(1), ""); // showing a report writes nothing
}

TEST_F(SoftEdgeSheetTest, TheBarsWriteOnEveryScrollAndShowTheReports) {
    sheet->coveringBar()->setValue(100);
    stepRight(sheet->coveringBar());
    EXPECT_EQ(bench.sent(1), "101eS");
    const char* letters[] = {"eP", "eZ", "ep", "ez"};
    for (int k = 0; k < TSoftEdgeSheet::kCutOuts; ++k) {
        sheet->cutOutBar(k)->setValue(sheet->cutOutBar(k)->minimum());
        stepRight(sheet->cutOutBar(k));
        EXPECT_EQ(bench.sent(1), std::to_string(sheet->cutOutBar(k)->minimum() + 1) + letters[k]);
    }

    struct Case {
        std::string unit1;
        std::string unit2;
        QLabel* label;
        QScrollBar* bar;
        const char* text;
        int position;
        bool mixed;
    };
    const Case cases[] = {
        {"EDGS240", "EDGS240", sheet->coveringLabel(), sheet->coveringBar(), "Covering Size : 47.0%", 240, false},
        {"EDGS0", "EDGS17", sheet->coveringLabel(), sheet->coveringBar(), "Covering Size : 0.0%", 0, true},
        {"EDPM150", "EDPM150", sheet->cutOutValue(0), sheet->cutOutBar(0), "22", 150, false},
        {"EDZM78", "EDZM78", sheet->cutOutValue(1), sheet->cutOutBar(1), "-50", 78, false},
        {"EDPP178", "EDPP128", sheet->cutOutValue(2), sheet->cutOutBar(2), "50", 178, true},
        {"EDZP0", "EDZP0", sheet->cutOutValue(3), sheet->cutOutBar(3), "-128", 78, false}, // out of range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit1);
        bench.report(1, c.unit1);
        bench.report(2, c.unit2);
        EXPECT_EQ(c.label->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(c.bar->value(), c.position);
        EXPECT_EQ(textColour(c.label), c.mixed ? kMixed : normalColour());
    }
    EXPECT_EQ(textColour(sheet->cutOutCaption(2)), kMixed);
    EXPECT_EQ(textColour(sheet->cutOutCaption(0)), normalColour());
    EXPECT_EQ(bench.sent(1), "");
}

TEST_F(SoftEdgeSheetTest, OutOfRangeReportsAreShownWithoutHarm) {
    reportCurve({4294967295u, 4294967295u, 0, 0});
    reportBoth("EDGS4294967295");
    EXPECT_EQ(sheet->curvesLabel()->text(), QStringLiteral("Curves ?"));
    EXPECT_FALSE(sheet->curveEditor()->grab().isNull());
    move({100, 100}, Qt::LeftButton);
    EXPECT_EQ(bench.sent(1), "");
}

} // namespace
} // namespace brv
