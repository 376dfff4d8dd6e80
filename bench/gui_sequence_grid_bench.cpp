// Painting the sequence grid: a one-hour sequence (36,000 ticks) with 2,000
// records over the 16 units, in a 1600 x 400 grid, offscreen. One full
// repaint and one scroll step (one column, then a repaint) are measured;
// the goal is a full repaint within half a 60 Hz frame (8 ms).
#include "model/sequence.h"
#include "sequencing/sequence_grid.h"

#include <QImage>
#include <QScrollBar>
#include <QString>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

// 2,000 records of 3 to 20 s of 16 kinds, 125 per unit, labelled with every
// input, one in 80 selected.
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
    std::unique_ptr<brv::TSequence> seq = oneHourShow();
    brv::SequenceGrid grid;
    QImage image{1600, 400, QImage::Format_RGB32};
    Fixture() {
        std::array<QString, brv::kInputCount> labels;
        for (int i = 0; i < brv::kInputCount; ++i) labels[static_cast<std::size_t>(i)] = QString("Input %1").arg(i);
        grid.setInputLabels(labels);
        grid.resize(1600, 400);
        grid.setSequence(seq.get());
        grid.scrollToTick(12'000);
    }
    void paint() { grid.viewport()->render(&image); }
};

// Each repetition builds its grid and paints it once untimed, so that the
// timed paint is a warm repaint.
void BM_FullRepaint(benchmark::State& state) {
    Fixture f;
    f.paint();
    for (auto _ : state) f.paint();
}
// One paint per repetition, so that the statistics are per repaint.
double p99(const std::vector<double>& v) {
    std::vector<double> s = v;
    std::sort(s.begin(), s.end());
    return s[std::min(s.size() - 1, static_cast<std::size_t>(static_cast<double>(s.size()) * 0.99))];
}
BENCHMARK(BM_FullRepaint)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(300)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p99", p99);

void BM_ScrollStep(benchmark::State& state) {
    Fixture f;
    f.paint();
    QScrollBar* bar = f.grid.horizontalScrollBar();
    for (auto _ : state) {
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        f.paint();
    }
}
BENCHMARK(BM_ScrollStep)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(300)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("p99", p99);

// A drag rebuilds the index on every mouse move.
void BM_IndexRebuild(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) f.grid.sequenceChanged();
}
BENCHMARK(BM_IndexRebuild)->Unit(benchmark::kMicrosecond);

} // namespace
