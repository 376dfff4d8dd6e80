#include "app/soft_demo.h"

#include "app/pip_demo.h"
#include "control/effect_panel.h"
#include "device/unit_facade.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolButton>

namespace brv {

namespace {

// What the demonstration puts on each key: the item and its duration.
struct DemoKey {
    int item;
    int duration;
};
constexpr std::array<DemoKey, 4> kDemoKeys{{
    {15, 30}, // diamond wipe from centre, 3.0 s
    {12, 30}, // vertical wipe to centre
    {16, 30}, // PIP
    {1, 30},  // fading
}};

// The bar of key n that the demonstration sets and gives back.
QScrollBar* demoBar(const TEffectPanel& panel, int n) {
    return panel.durationBar(n, kDemoKeys[static_cast<std::size_t>(n - 1)].item);
}

// A label whose click runs an action.
class ClickLabel final : public QLabel {
public:
    ClickLabel(const QString& text, QWidget* parent, std::function<void()> onClick)
        : QLabel(text, parent), onClick_(std::move(onClick)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) onClick_();
        else QLabel::mousePressEvent(event);
    }

private:
    std::function<void()> onClick_;
};

} // namespace

TSoftDemo::TSoftDemo(TMultiLvx7340r& facade, TEffectPanel& panel, TPipDemo& pip, EventLoop& loop,
                     std::function<void()> take, QWidget* labelParent)
    : facade_(facade), panel_(panel), pip_(pip), take_(std::move(take)), pause_(loop.createTimer([this] {
          pause_->setEnabled(false);
          stepSoftDemo();
      })),
      entry_(new QAction(QStringLiteral("Confirm &soft demo"))),
      label_(new ClickLabel(QStringLiteral("Veltrane            Brelvana Demo mode"), labelParent,
                            [this] { softDemoClick(); })) {
    entry_->setObjectName(QStringLiteral("SoftDemo"));
    entry_->setCheckable(true);
    QObject::connect(entry_, &QAction::triggered, entry_, [this] { softDemoClick(); });
    pause_->setInterval(kPauseMs);

    label_->setObjectName(QStringLiteral("demo_mode"));
    QFont font = label_->font();
    font.setBold(true);
    font.setPixelSize(24);
    label_->setFont(font);
    label_->setToolTip(QStringLiteral("to quit the mode demo, click right of mouse and select the mode demo."));
    label_->setAlignment(Qt::AlignCenter);
    label_->hide();
}

TSoftDemo::~TSoftDemo() { delete entry_; }

void TSoftDemo::connectTo(const PageWiring& wiring) {
    wiring.onFacadeChange(Reg::TAKE, [this](Tlvx7340r*, int) { TAKEchange(); });
}

bool TSoftDemo::on() const { return running_; }

void TSoftDemo::softDemoClick() {
    if (running_) end();
    else start();
    // A triggered entry has flipped its own mark already; the mark shows
    // the demonstration's state, whoever toggled it.
    entry_->setChecked(running_);
}

void TSoftDemo::stop() {
    if (!running_) return;
    end();
    entry_->setChecked(false);
}

void TSoftDemo::start() {
    running_ = true;
    entry_->setChecked(true);
    label_->show();
    label_->raise();
    entry_->setText(QStringLiteral("&Confirm to quit demo mode"));
    savedDownKey_ = panel_.keyGroup()->checkedId();
    for (int n = 1; n <= 4; ++n) {
        Saved& s = saved_[static_cast<std::size_t>(n - 1)];
        s.item = panel_.previousEffectItem(n);
        s.bar = demoBar(panel_, n)->value();
    }
    for (int n = 1; n <= 4; ++n) {
        const DemoKey& demo = kDemoKeys[static_cast<std::size_t>(n - 1)];
        panel_.setEffectItem(n, demo.item);
        demoBar(panel_, n)->setValue(demo.duration);
    }
    step_ = 1;
    stepSoftDemo();
}

void TSoftDemo::end() {
    running_ = false;
    pause_->setEnabled(false);
    pip_.clearPipDemoOn();
    label_->hide();
    entry_->setText(QStringLiteral("Confirm &demo mode"));
    // The key that was down goes down again first, so that its combo's
    // change handling loads its own effect back into the units.
    if (QAbstractButton* key = panel_.keyGroup()->button(savedDownKey_)) key->setChecked(true);
    for (int n = 1; n <= 4; ++n) panel_.setEffectItem(n, saved_[static_cast<std::size_t>(n - 1)].item);
    for (int n = 1; n <= 4; ++n) demoBar(panel_, n)->setValue(saved_[static_cast<std::size_t>(n - 1)].bar);
}

void TSoftDemo::stepSoftDemo() {
    if (!running_ || facade_.takeCtrl()) return;
    // The key goes down and the units get its effect number alone; the
    // key's parameters went out with its combo's change handling.
    panel_.key(step_)->setChecked(true);
    facade_.setEffect(static_cast<std::uint32_t>(panel_.combo(step_)->currentIndex()));
    if (take_) take_();
    step_ = step_ == 4 ? 1 : step_ + 1;
}

void TSoftDemo::TAKEchange() {
    // The end of a transition on every selected unit: the next one follows
    // after a pause.
    if (!running_) return;
    const bool take = facade_.takeCtrl();
    if (facade_.AllSame() && !take) pause_->setEnabled(true);
}

} // namespace brv
