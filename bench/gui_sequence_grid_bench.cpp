// Painting the sequence grid: a one-hour sequence (36,000 ticks) with 2,000
// records over the 16 units, in a 1600 x 400 grid, offscreen. One full
// repaint and one scroll step (one column, then a repaint) are measured;
// the goal is a full repaint within half a 60 Hz frame (8 ms).
#include "model/sequence.h"
#include "sequencing/sequence_grid.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

QApplication& application() {
    static int argc = 1;
    static char name[] = "gui_sequence_grid_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// 2,000 records of 3 to 20 s, 125 per unit, with every tenth grouped with
// the next unit and labels on every input.
std::unique_ptr<brv::TSequence> oneHourShow() {
    auto seq = std::make_unique<brv::TSequence>();
    seq->setDur(3600);
    for (int i = 0; i < 2000; ++i) {
        auto e = std::make_unique<brv::TEffect>();
        const int unit = i % 16 + 1;
        const int slot = i / 16; // 125 slots of 288 ticks each
        e->setDevice(unit);
        e->setStartT(slot * 288);
        e->setDur(30 + (i * 37) % 170);
        e->setEffType(static_cast<brv::tEffType>(i % 16));
        e->setPrevC(i % 22);
        seq->addEffect(std::move(e));
    }
    for (int n = 1; n <= seq->count(); n += 80) seq->selectEffect(n);
    return seq;
}

struct Fixture {
    QApplication& app = application();
    std::unique_ptr<brv::TSequence> seq = oneHourShow();
    brv::SequenceGrid grid;
    QImage image{1600, 400, QImage::Format_RGB32};
    Fixture() {
        std::array<QString, 22> labels;
        for (int i = 0; i < 22; ++i) labels[static_cast<std::size_t>(i)] = QString("Input %1").arg(i);
        grid.setInputLabels(labels);
        grid.resize(1600, 400);
        grid.setSequence(seq.get());
        grid.scrollToTick(12'000);
    }
    void paint() { grid.viewport()->render(&image); }
};

void BM_FullRepaint(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) f.paint();
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond)->Repetitions(20)->ReportAggregatesOnly(true)
    ->ComputeStatistics("p99", [](const std::vector<double>& v) {
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        return s[std::min(s.size() - 1, static_cast<std::size_t>(s.size() * 0.99))];
    });

void BM_ScrollStep(benchmark::State& state) {
    Fixture f;
    QScrollBar* bar = f.grid.horizontalScrollBar();
    for (auto _ : state) {
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        f.paint();
    }
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond)->Repetitions(20)->ReportAggregatesOnly(true);

// A drag rebuilds the index on every mouse move.
void BM_IndexRebuild(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) f.grid.sequenceChanged();
}
BENCHMARK(BM_IndexRebuild)->Unit(benchmark::kMicrosecond);

} // namespace
