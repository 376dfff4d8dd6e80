#include "sequencing/edit_effect_form.h"

#include "ui/dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cstdlib>

namespace brv {

bool isLiveMode(tMode mode) {
    return mode == tMode::SYNC || mode == tMode::EDIT_SYNC || mode == tMode::SYNC_SE || mode == tMode::EDIT_SYNC_SE;
}

bool isSoftEdgeMode(tMode mode) {
    return mode == tMode::ASYNC_SE || mode == tMode::SYNC_SE || mode == tMode::EDIT_SYNC_SE;
}

namespace {

const QString kStopHoldingItem = "stop holding";
constexpr int kFormHeight = 360;

} // namespace

// One bar of the picture or shadow panel: the record field it edits and the
// callback that passes the change on. Picture rows come first, in the order
// "Display" sends them.
struct TEditEffectForm::BarRow {
    const char* name;
    const char* caption;
    int min;
    int max;
    bool vertical;
    bool shadow;
    std::int32_t (TEffect::*get)() const;
    void (TEffect::*set)(std::int32_t);
    TNotifyEvent TEditEffectForm::*callback;
};

namespace {

using F = TEditEffectForm;
const TEditEffectForm::BarRow kBarRows[] = {
    {"ScrollHPos", "H Pos :", 0, 255, false, false, &TEffect::HPOS, &TEffect::setHPOS, &F::OnEFFHPOchange},
    {"ScrollVPos", "V Pos :", 0, 255, true, false, &TEffect::VPOS, &TEffect::setVPOS, &F::OnEFFVPOchange},
    {"ScrollVSize", "V Size :", 30, 200, true, false, &TEffect::SIZE, &TEffect::setSIZE, &F::OnEFFSIZchange},
    {"ScrollHSize", "H Size :", 30, 200, false, false, &TEffect::HSIZE, &TEffect::setHSIZE, &F::OnEFFHSIZchange},
    {"ScrollMaskHPos", "Mask H Pos :", 0, 255, false, false, &TEffect::HMP, &TEffect::setHMP, &F::OnEFFHMPchange},
    {"ScrollMaskVPos", "Mask V Pos :", 0, 255, false, false, &TEffect::VMP, &TEffect::setVMP, &F::OnEFFVMPchange},
    {"ScrollMaskHSize", "Mask H Size :", 0, 200, false, false, &TEffect::HMS, &TEffect::setHMS, &F::OnEFFHMSchange},
    {"ScrollMaskVSize", "Mask V Size :", 0, 200, false, false, &TEffect::VMS, &TEffect::setVMS, &F::OnEFFVMSchange},
    {"ScrollShadowVPos", "V Pos :", 0, 255, false, true, &TEffect::VPOS, &TEffect::setVPOS, &F::OnEFFVPOchange},
    {"ScrollShadowVSize", "V Size :", 30, 200, false, true, &TEffect::SIZE, &TEffect::setSIZE, &F::OnEFFSIZchange},
    {"ScrollIntensity", "Intensity :", 0, 255, false, true, &TEffect::HMP, &TEffect::setHMP, &F::OnEFFHMPchange},
};

QString durationText(int ticks) { return QString("%1.%2 s").arg(ticks / 10).arg(std::abs(ticks % 10)); }

} // namespace

TEditEffectForm::TEditEffectForm(Dialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
    setObjectName("EditEffectForm");
    result_.setEffType(tEffType::FADDING);
    result_.setDur(10);
    buildControls();
    setFixedSize(kNarrowWidth, kFormHeight);
}

TEditEffectForm::~TEditEffectForm() = default;

void TEditEffectForm::buildControls() {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    leftPanel_ = new QWidget(this);
    leftPanel_->setObjectName("PanelLeft");
    leftPanel_->setFixedWidth(kNarrowWidth);
    auto* left = new QVBoxLayout(leftPanel_);

    effectPanel_ = new QWidget(leftPanel_);
    effectPanel_->setObjectName("PanelEffect");
    auto* effect = new QVBoxLayout(effectPanel_);
    effect->setContentsMargins(0, 0, 0, 0);
    effect->addWidget(new QLabel("Type :", effectPanel_));
    kind_ = new QComboBox(effectPanel_);
    kind_->setObjectName("ComboType");
    for (const auto& row : kEffectKindRows)
        kind_->addItem(QString::fromUtf8(row.selectorText.data(), static_cast<qsizetype>(row.selectorText.size())));
    effect->addWidget(kind_);

    durationCaption_ = new QLabel("Duration :", effectPanel_);
    effect->addWidget(durationCaption_);
    auto* durationRow = new QHBoxLayout;
    duration_ = new QScrollBar(Qt::Horizontal, effectPanel_);
    duration_->setObjectName("ScrollDuration");
    duration_->setRange(5, 100);
    durationLabel_ = new QLabel(effectPanel_);
    durationLabel_->setObjectName("LabelDuration");
    durationLabel_->setMinimumWidth(40);
    durationRow->addWidget(duration_);
    durationRow->addWidget(durationLabel_);
    effect->addLayout(durationRow);

    inputCaption_ = new QLabel("Preview Channel :", effectPanel_);
    effect->addWidget(inputCaption_);
    input_ = new QComboBox(effectPanel_);
    input_->setObjectName("ComboPreview");
    effect->addWidget(input_);
    left->addWidget(effectPanel_);
    left->addStretch();

    auto* toggles = new QHBoxLayout;
    display_ = new QPushButton("Display", leftPanel_);
    display_->setObjectName("BtnDisplay");
    take_ = new QPushButton("Take", leftPanel_);
    take_->setObjectName("BtnTake");
    for (QPushButton* b : {display_, take_}) {
        b->setCheckable(true);
        b->setAutoDefault(false);
        toggles->addWidget(b);
    }
    left->addLayout(toggles);
    auto* buttons = new QHBoxLayout;
    ok_ = new QPushButton("OK", leftPanel_);
    ok_->setObjectName("BtnOk");
    cancel_ = new QPushButton("Cancel", leftPanel_);
    cancel_->setObjectName("BtnCancel");
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    left->addLayout(buttons);
    layout->addWidget(leftPanel_);

    pipPanel_ = buildBarPanel("Pip", "Pip", false);
    shadowPanel_ = buildBarPanel("Shadow", "Shadow", true);
    layout->addWidget(pipPanel_, 1);
    layout->addWidget(shadowPanel_, 1);

    connect(kind_, &QComboBox::activated, this, [this](int row) { kindRule(kindOfDeviceEffect(row), true); });
    connect(duration_, &QScrollBar::valueChanged, this, &TEditEffectForm::durationRule);
    connect(input_, &QComboBox::activated, this, &TEditEffectForm::inputRule);
    for (const Bar& b : bars_) connect(b.bar, &QScrollBar::valueChanged, this, [this, &b](int v) { barRule(b, v); });
    connect(display_, &QPushButton::clicked, this, &TEditEffectForm::displayClick);
    connect(take_, &QPushButton::clicked, this, &TEditEffectForm::takeClick);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

QWidget* TEditEffectForm::buildBarPanel(const QString& name, const QString& caption, bool shadow) {
    auto* panel = new QGroupBox(caption, this);
    panel->setObjectName("Panel" + name);
    auto* grid = new QGridLayout(panel);
    int row = 0;
    int verticalColumn = 3;
    for (const BarRow& r : kBarRows) {
        if (r.shadow != shadow) continue;
        auto* bar = new QScrollBar(r.vertical ? Qt::Vertical : Qt::Horizontal, panel);
        bar->setObjectName(r.name);
        bar->setRange(r.min, r.max);
        auto* value = new QLabel(panel);
        value->setObjectName(QString(r.name).replace("Scroll", "Label"));
        value->setMinimumWidth(30);
        auto* label = new QLabel(r.caption, panel);
        if (r.vertical) {
            // The vertical bars stand side by side to the right of the rows.
            bar->setMinimumHeight(180);
            grid->addWidget(label, 0, verticalColumn, Qt::AlignHCenter);
            grid->addWidget(bar, 1, verticalColumn, 6, 1, Qt::AlignHCenter);
            grid->addWidget(value, 7, verticalColumn, Qt::AlignHCenter);
            ++verticalColumn;
        } else {
            grid->addWidget(label, row, 0);
            grid->addWidget(bar, row, 1);
            grid->addWidget(value, row, 2);
            ++row;
        }
        bars_.push_back({&r, bar, value});
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(std::max(row, 8), 1);
    return panel;
}

QScrollBar* TEditEffectForm::bar(const QString& name) const {
    for (const Bar& b : bars_)
        if (name == b.row->name) return b.bar;
    return nullptr;
}

QLabel* TEditEffectForm::barLabel(const QString& name) const {
    for (const Bar& b : bars_)
        if (name == b.row->name) return b.label;
    return nullptr;
}

void TEditEffectForm::setInputLabels(const std::array<QString, kInputs>& labels) {
    QSignalBlocker block(input_);
    input_->clear();
    for (const QString& label : labels) input_->addItem(label.isEmpty() ? QString(" ") : label);
}

void TEditEffectForm::setTAKE(bool shown) {
    shownTake_ = shown;
    take_->setChecked(shown);
}

void TEditEffectForm::showEvent(QShowEvent* event) {
    loadControls();
    QDialog::showEvent(event);
}

void TEditEffectForm::loadControls() {
    working_.Assign(result_);
    layoutForm();
    {
        QSignalBlocker a(kind_), b(duration_), c(input_);
        kind_->setCurrentIndex(deviceEffectNumber(working_.EffType()));
        duration_->setValue(working_.Dur());
        input_->setCurrentIndex(working_.PrevC());
        for (const Bar& bar : bars_) {
            QSignalBlocker d(bar.bar);
            bar.bar->setValue((working_.*bar.row->get)());
        }
    }
    runAllRules();
}

// Every rule once, with the working record's own values: the labels then
// agree with the record. A value outside a bar's range (a record from a
// file, a duration stretched on the grid) is kept as it is rather than
// clipped to the bar, so opening and confirming the dialog changes nothing
// the operator did not touch.
void TEditEffectForm::runAllRules() {
    kindRule(working_.EffType(), false);
    durationRule(working_.Dur());
    inputRule(working_.PrevC());
    for (const Bar& b : bars_) barRule(b, (working_.*b.row->get)());
}

void TEditEffectForm::fire(const TNotifyEvent& callback) {
    if (callback && isLiveMode(mode_) && displayOn_) callback(this);
}

void TEditEffectForm::kindRule(tEffType kind, bool warnOnRefusal) {
    if (warnOnRefusal && isDiamondKind(kind) && isSoftEdgeMode(mode_) && kind != working_.EffType()) {
        dialogs_.warning("Diamond effect not available with softedge option");
        QSignalBlocker block(kind_);
        kind_->setCurrentIndex(deviceEffectNumber(working_.EffType()));
        return;
    }
    working_.setEffType(kind);
    layoutForm();
    fire(OnEFFECTchange);
}

void TEditEffectForm::durationRule(int value) {
    working_.setDur(value);
    durationLabel_->setText(durationText(value));
    fire(OnDURchange);
}

void TEditEffectForm::inputRule(int value) {
    working_.setPrevC(value);
    fire(OnICHPchange);
}

void TEditEffectForm::barRule(const Bar& b, int value) {
    (working_.*b.row->set)(value);
    b.label->setText(QString::number(value));
    fire(this->*b.row->callback);
}

void TEditEffectForm::displayClick() {
    if (displayOn_) {
        displayOn_ = false;
        display_->setChecked(false);
        layoutForm();
        return;
    }
    displayOn_ = true;
    display_->setChecked(true);
    // The whole effect, so that the units hold exactly what is shown.
    kindRule(working_.EffType(), false);
    inputRule(working_.PrevC());
    inputRule(working_.PrevC());
    if (!working_.isHoldingEffect()) durationRule(working_.Dur());
    const bool pip = working_.isPipEffect();
    const bool shadow = working_.isShadowEffect();
    for (const Bar& b : bars_)
        if ((pip && !b.row->shadow) || (!pip && shadow && b.row->shadow)) barRule(b, (working_.*b.row->get)());
    layoutForm();
}

void TEditEffectForm::takeClick() {
    requestedTake_ = !shownTake_;
    // The toggle shows the units' state; it moves when the caller reports it.
    take_->setChecked(shownTake_);
    fire(OnTAKEchange);
}

void TEditEffectForm::showStopHoldingItem(bool shown) {
    QSignalBlocker block(kind_);
    const int at = kind_->findText(kStopHoldingItem, Qt::MatchFixedString);
    if (shown && at < 0) kind_->addItem(kStopHoldingItem);
    if (!shown && at >= 0) kind_->removeItem(at);
    kind_->setCurrentIndex(deviceEffectNumber(working_.EffType()));
}

void TEditEffectForm::layoutForm() {
    const tEffType kind = working_.EffType();
    const bool pip = working_.isPipEffect();
    const bool shadow = working_.isShadowEffect();
    setFixedWidth(pip || shadow ? kWideWidth : kNarrowWidth);
    pipPanel_->setVisible(pip);
    shadowPanel_->setVisible(!pip && shadow);

    bool inputShown = false;
    bool displayShown = false;
    bool enabled = true;
    QString caption = "Edit Effect";
    const bool stopHolding = kind == tEffType::STOP_HOLDING;
    switch (mode_) {
    case tMode::SYNC:
    case tMode::SYNC_SE:
        inputShown = displayShown = true;
        showStopHoldingItem(false);
        break;
    case tMode::ASYNC:
    case tMode::ASYNC_SE:
        showStopHoldingItem(false);
        displayOn_ = false;
        break;
    case tMode::EDIT:
        inputShown = !stopHolding;
        showStopHoldingItem(true);
        displayOn_ = false;
        break;
    case tMode::EDIT_SYNC:
    case tMode::EDIT_SYNC_SE:
        displayShown = true;
        inputShown = !stopHolding;
        showStopHoldingItem(true);
        break;
    case tMode::VIEW:
        inputShown = !stopHolding;
        showStopHoldingItem(true);
        displayOn_ = false;
        caption = "View Effect";
        enabled = false;
        break;
    }
    if (!displayOn_) display_->setChecked(false);
    setWindowTitle(caption);
    input_->setVisible(inputShown);
    inputCaption_->setVisible(inputShown);
    display_->setVisible(displayShown);
    const bool durationShown = kind != tEffType::CUT && !working_.isHoldingEffect() && !stopHolding;
    for (QWidget* w : {static_cast<QWidget*>(duration_), static_cast<QWidget*>(durationCaption_),
                       static_cast<QWidget*>(durationLabel_)})
        w->setVisible(durationShown);
    take_->setVisible(displayOn_);
    effectPanel_->setEnabled(enabled && !displayOn_);
    pipPanel_->setEnabled(enabled);
    shadowPanel_->setEnabled(enabled);
}

void TEditEffectForm::done(int r) {
    if (r == QDialog::Accepted) result_.Assign(working_);
    displayOn_ = false;
    display_->setChecked(false);
    QDialog::done(r);
}

} // namespace brv
