#include "app/pip_demo.h"

#include "device/unit_facade.h"

#include <QAction>

#include <algorithm>
#include <random>

namespace brv {

namespace {

constexpr int kLastTarget = 254;

TPipDemo::RandomSource ownGenerator() {
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    return [engine] { return std::uniform_int_distribution<int>(0, kLastTarget)(*engine); };
}

} // namespace

TPipDemo::TPipDemo(TMultiLvx7340r& facade, EventLoop& loop, RandomSource random)
    : facade_(facade), random_(random ? std::move(random) : ownGenerator()),
      Timer1(loop.createTimer([this] { Timer1Timer(); })), entry_(new QAction(QStringLiteral("Confirm &PIP demo"))) {
    entry_->setObjectName(QStringLiteral("PIPrandom"));
    entry_->setVisible(false);
    entry_->setCheckable(true);
    QObject::connect(entry_, &QAction::triggered, entry_, [this] { PIPrandomClick(); });
    Timer1->setInterval(kStepMs);
}

TPipDemo::~TPipDemo() { delete entry_; }

bool TPipDemo::timerRunning() const { return Timer1->enabled(); }

void TPipDemo::PIPrandomClick() {
    on_ = !on_;
    entry_->setChecked(on_);
    if (on_) {
        entry_->setText(QStringLiteral("Confirm to quit PIP demo"));
        Timer1->setEnabled(true);
    } else {
        Timer1->setEnabled(false);
        entry_->setText(QStringLiteral("Confirm PIP demo"));
    }
}

void TPipDemo::clearPipDemoOn() {
    if (!on_) return;
    on_ = false;
    entry_->setChecked(false);
    entry_->setText(QStringLiteral("Confirm PIP demo"));
}

void TPipDemo::Timer1Timer() {
    if (!on_) {
        Timer1->setEnabled(false);
        return;
    }
    // The positions read are the units' reports: a write does not move them,
    // so each tick sends at most one step an axis toward the target.
    const auto target = [](int t) { return static_cast<std::uint32_t>(t); };
    std::uint32_t h = facade_.effectHPos();
    if (target(targetH_) < h) facade_.setEffectHPos(h - 1);
    std::uint32_t v = facade_.effectVPos();
    if (target(targetV_) < v) facade_.setEffectVPos(v - 1);

    h = facade_.effectHPos();
    if (h < target(targetH_)) facade_.setEffectHPos(h + 1);
    v = facade_.effectVPos();
    if (v < target(targetV_)) facade_.setEffectVPos(v + 1);

    if (facade_.effectHPos() == target(targetH_) && facade_.effectVPos() == target(targetV_)) {
        // An outside source may give anything: keep the targets on the screen.
        targetH_ = std::clamp(random_(), 0, kLastTarget);
        targetV_ = std::clamp(random_(), 0, kLastTarget);
    }
}

} // namespace brv
