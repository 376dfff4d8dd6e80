#include "control/switching_desk.h"

#include "control/label_button.h"
#include "device/take_readiness.h"
#include "device/unit_facade.h"
#include "ui/clipped_lines_label.h"
#include "ui/eliding_label.h"
#include "ui/surface_style.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace brv {

namespace {

// A toggle button that shows a state instead of keeping one: a click only
// reports the operator's wish, and the shown state changes when the units
// report it.
template <class Button> class ShownStateButton final : public Button {
public:
    using Button::Button;

protected:
    void nextCheckState() override {}
};

// The input buttons by family, in input order: object name (numbered from 1
// within the family when count > 1), first input, count.
struct InputFamily {
    const char* name;
    int first;
    int count;
};
constexpr InputFamily kInputFamilies[] = {
    {"SpeedButton_black", 0, 1},   {"SpeedButton_RGB_YUV", 1, 8}, {"SpeedButton_composite", 9, 8},
    {"SpeedButton_Svideo", 17, 4}, {"SpeedButton_sdi", 21, 1},
};

// Captions before the window applies its input labels.
QString designCaption(int input) {
    if (input == 0) return QStringLiteral("Black");
    if (input <= 8) return QStringLiteral("RGB/YUV%1").arg(input);
    if (input <= 16) return QStringLiteral("Composite%1").arg(input);
    if (input <= 20) return QStringLiteral("S. Video%1").arg(input - 16);
    return QStringLiteral("SDI");
}

// Input numbers run below this.
constexpr std::uint32_t kInputEnd = TSwitchingDesk::kInputs;
constexpr std::uint32_t kIdentifiedDevice = 12;
constexpr int kPlainKeySize = 8;
constexpr int kActiveKeySize = 10;
constexpr std::uint32_t kFirstPipEffect = 16; // picture-in-picture and "Holding POP"
constexpr std::uint32_t kLastPipEffect = 20;
constexpr int kKeyWidth = 110;
constexpr int kInputNameWidth = 110;
constexpr int kTickMs = 100;    // effect durations are in tenths of a second
constexpr int kTbarStepMs = 40; // the T-bar's steps while it follows a take
constexpr int kTransitionKeyHeight = 36;
constexpr int kFreezeKeyHeight = 34;
constexpr int kUnitsDifferLines = 2;
constexpr int kAlarmLines = 2;
constexpr int kAlarmCells = 4; // of the seven beside Black; FROZEN has the rest

const QString kFreezeMain = QStringLiteral("FREEZE\r\nMain");
// An active FREEZE: light blue, whatever the style draws for a pressed key.
const QColor kFrozenFill{150, 200, 255};
const QString kFreezePreview = QStringLiteral("FREEZE\r\nPreview");

// Every input button is a TLabelButton.
void showLabel(QToolButton* button, const QString& label) { static_cast<TLabelButton*>(button)->setLabel(label); }

void setPointSize(QWidget* widget, int size) {
    QFont f = widget->font();
    f.setPointSize(size);
    widget->setFont(f);
}

} // namespace

TSwitchingDesk::TSwitchingDesk(TMultiLvx7340r& facade, const InputLabels& labels, TakeStateHook takeState,
                               QWidget* parent)
    : QWidget(parent), facade_(facade), labels_(labels), takeState_(std::move(takeState)) {
    setObjectName(QStringLiteral("SwitchingDesk"));
    // The desk paints its own background: a button that blinks or changes
    // colour is then repainted over the desk alone, not over the whole tab
    // page behind it (a large fill that the toolkit splits across threads).
    setAutoFillBackground(true);

    connection_ = new QLabel(QStringLiteral("Device NOT connected"), this);
    connection_->setObjectName(QStringLiteral("connection"));
    setTextColour(connection_, kRed);
    connection_->hide();

    // The input buttons take most of the width the window gives, the T-bar
    // panel (CUT and TAKE) a share; the "Input Status" box keeps its own.
    auto* row = new QHBoxLayout;
    row->addWidget(buildInputPanel(), 6);
    row->addWidget(buildTbarPanel(), 1);
    row->addWidget(buildInputStatus(), 0, Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(connection_);
    layout->addLayout(row);
}

TSwitchingDesk::~TSwitchingDesk() = default;

void TSwitchingDesk::useClock(EventLoop& loop) {
    readiness_ = std::make_unique<TakeReadiness>(loop, [this] { releasePending(); });
    heldRefresh_ = loop.createTimer([this] {
        heldRefresh_->setEnabled(false);
        if (inputsHeld_) refreshInputButtons();
    });
    heldRefresh_->setInterval(kHeldRefreshMs);
}

QWidget* TSwitchingDesk::buildInputPanel() {
    inputPanel_ = new QFrame(this);
    inputPanel_->setObjectName(QStringLiteral("InputPanel"));
    inputPanel_->setToolTip(QStringLiteral("INPUT SELECT"));
    static_cast<QFrame*>(inputPanel_)->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* grid = new QGridLayout(inputPanel_);
    grid->setSpacing(3);
    // One row per family; S-Video and SDI share the last row.
    int rowOf[] = {0, 1, 2, 3, 3};
    int columnAfter = 0;
    for (std::size_t f = 0; f < std::size(kInputFamilies); ++f) {
        const InputFamily& family = kInputFamilies[f];
        if (f == 0 || rowOf[f] != rowOf[f - 1]) columnAfter = 0;
        for (int k = 0; k < family.count; ++k) {
            const int input = family.first + k;
            auto* button = new ShownStateButton<TLabelButton>(inputPanel_);
            button->setObjectName(family.count > 1 ? QStringLiteral("%1%2").arg(family.name).arg(k + 1)
                                                   : QString::fromLatin1(family.name));
            button->setProperty("tag", input);
            button->setCheckable(true);
            button->setLabel(designCaption(input));
            connect(button, &QToolButton::clicked, this, [this, input] { SpeedButton_chan_Click(input); });
            grid->addWidget(button, rowOf[f], columnAfter++);
            inputButtons_[static_cast<std::size_t>(input)] = button;
        }
    }
    // The free cells beside Black hold the refusals (two lines at most, next
    // to Black) and "MAIN FROZEN" (towards the FREEZE keys): shown or not,
    // they move no button under the operator's pointer.
    alarmLine_ = new TClippedLinesLabel(kAlarmLines, inputPanel_);
    alarmLine_->setObjectName(QStringLiteral("DeskAlarm"));
    setTextColour(alarmLine_, kRed);
    setBold(alarmLine_, true);
    alarmLine_->hide();
    grid->addWidget(alarmLine_, 0, 1, 1, kAlarmCells, Qt::AlignVCenter);
    frozen_ = new QLabel(inputPanel_);
    frozen_->setObjectName(QStringLiteral("FrozenMark"));
    frozen_->setAlignment(Qt::AlignCenter);
    frozen_->setStyleSheet(
        QStringLiteral("background: rgb(0, 70, 160); color: white; font-weight: bold; padding: 2px;"));
    frozen_->hide();
    grid->addWidget(frozen_, 0, 1 + kAlarmCells, 1, grid->columnCount() - 1 - kAlarmCells, Qt::AlignVCenter);
    // The units that disagree in the free cells beside SDI, in two lines at
    // most: the list takes no room of its own, so nothing moves when it shows.
    unitsDiffer_ = new TClippedLinesLabel(kUnitsDifferLines, inputPanel_);
    unitsDiffer_->setObjectName(QStringLiteral("Label_units_differ"));
    setTextColour(unitsDiffer_, kMixed);
    unitsDiffer_->hide();
    const int lastRow = rowOf[std::size(rowOf) - 1];
    grid->addWidget(unitsDiffer_, lastRow, columnAfter, 1, grid->columnCount() - columnAfter, Qt::AlignVCenter);
    // Equal cells: every column and row gets the same share of the panel.
    for (int c = 0; c < grid->columnCount(); ++c) grid->setColumnStretch(c, 1);
    for (int r = 0; r < grid->rowCount(); ++r) grid->setRowStretch(r, 1);
    return inputPanel_;
}

QWidget* TSwitchingDesk::buildTbarPanel() {
    tbarPanel_ = new QFrame(this);
    tbarPanel_->setObjectName(QStringLiteral("PanelTBAR"));
    static_cast<QFrame*>(tbarPanel_)->setFrameStyle(QFrame::Panel | QFrame::Raised);

    tbar_ = new QSlider(Qt::Vertical, tbarPanel_);
    tbar_->setObjectName(QStringLiteral("TBar"));
    tbar_->setRange(0, 255);
    tbar_->setTickPosition(QSlider::TicksBothSides);
    tbar_->setTickInterval(15);
    tbar_->setMinimumHeight(120);
    // Actions on the bar are the operator's alone (the reports and a take
    // move it through its value), and only they are sent. The position is
    // already moved when the action is reported; the value follows just after.
    connect(tbar_, &QSlider::actionTriggered, this, [this] {
        if (tbar_->sliderPosition() != tbar_->value()) TBarChange(tbar_->sliderPosition());
    });

    auto makeKey = [this](const QString& name, const QString& caption, bool toggle) {
        QPushButton* button = toggle ? new ShownStateButton<QPushButton>(caption, tbarPanel_)
                                     : new QPushButton(caption, tbarPanel_);
        button->setObjectName(name);
        button->setCheckable(toggle);
        button->setMinimumSize(kKeyWidth, toggle ? kFreezeKeyHeight : kTransitionKeyHeight);
        setEmphasis(button, kPlainKeySize, false);
        return button;
    };
    cut_ = makeKey(QStringLiteral("BitBtn_Cut"), QStringLiteral("CUT"), false);
    cut_->setToolTip(QStringLiteral("Transition"));
    take_ = makeKey(QStringLiteral("BitBtn_Take"), QStringLiteral("TAKE"), false);
    take_->setToolTip(QStringLiteral("Transition"));
    freezeMain_ = makeKey(QStringLiteral("BitBtn_Freeze"), kFreezeMain, true);
    freezePreview_ = makeKey(QStringLiteral("BitBtn_Freeze_preview"), kFreezePreview, true);
    connect(cut_, &QPushButton::clicked, this, [this] { BitBtn_CutClick(); });
    connect(take_, &QPushButton::clicked, this, [this] { BitBtn_TakeClick(); });
    connect(freezeMain_, &QPushButton::clicked, this, [this] { BitBtn_Freeze_raClick(); });
    connect(freezePreview_, &QPushButton::clicked, this, [this] { BitBtn_Freeze_preview_raClick(); });

    // CUT and TAKE are the desk's largest keys and grow with it.
    for (QPushButton* key : {cut_, take_}) key->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* keys = new QVBoxLayout;
    keys->addWidget(cut_, 1);
    keys->addWidget(take_, 1);
    keys->addWidget(freezeMain_);
    keys->addWidget(freezePreview_);
    auto* layout = new QHBoxLayout(tbarPanel_);
    layout->addWidget(tbar_);
    layout->addLayout(keys);
    return tbarPanel_;
}

QGroupBox* TSwitchingDesk::buildInputStatus() {
    inputStatus_ = new QGroupBox(QStringLiteral("Input Status"), this);
    inputStatus_->setObjectName(QStringLiteral("GroupBox34"));
    inputStatusGrid_ = new QGridLayout(inputStatus_);
    auto addRow = [this](int row, const QString& caption, const QString& name) {
        inputStatusGrid_->addWidget(new QLabel(caption, inputStatus_), row, 0);
        // A long input name is shortened here rather than widen the box,
        // which would narrow the input buttons.
        auto* label = new TElidingLabel(kInputNameWidth, inputStatus_);
        label->setObjectName(name);
        inputStatusGrid_->addWidget(label, row, 1);
        return label;
    };
    // The row under each input name is left for that channel's measurements.
    labelICHM_ = addRow(kInputStatusMainRow, QStringLiteral("MAIN:"), QStringLiteral("Label_ICHM"));
    labelICHP_ = addRow(kInputStatusPreviewRow, QStringLiteral("PREVIEW:"), QStringLiteral("Label_ICHP"));
    return inputStatus_;
}

void TSwitchingDesk::connectTo(const PageWiring& wiring) {
    using Handler = void (TSwitchingDesk::*)(Tlvx7340r*, int);
    const std::pair<Reg, Handler> handlers[] = {
        {Reg::ICHM, &TSwitchingDesk::MultiLvxICHMchange},
        {Reg::ICHP, &TSwitchingDesk::MultiLvxICHPchange},
        {Reg::CUT, &TSwitchingDesk::MultiLvxCUTchange},
        {Reg::TAKE, &TSwitchingDesk::MultiLvxTAKEchange},
        {Reg::TAKEEVA, &TSwitchingDesk::MultiLvxTAKEEVAchange},
        {Reg::EFFECT, &TSwitchingDesk::MultiLvxEFFECTchange},
        {Reg::IFRZM, &TSwitchingDesk::MultiLvxIFRZMchange},
        {Reg::IFRZP, &TSwitchingDesk::MultiLvxIFRZPchange},
        {Reg::TBARPO, &TSwitchingDesk::MultiLvxTBARPOchange},
        {Reg::QUERYALL, &TSwitchingDesk::MultiLvxQUERYALLchange},
    };
    for (const auto& [reg, handler] : handlers)
        wiring.onFacadeChange(reg, [this, handler](Tlvx7340r* sender, int unit) { (this->*handler)(sender, unit); });
    wiring.onBlink([this] { clignotantTimer(); });
    if (wiring.onInputLabels) wiring.onInputLabels([this] { applyInputLabels(); });
}

QToolButton* TSwitchingDesk::inputButton(int input) const {
    return input >= 0 && input < kInputs ? inputButtons_[static_cast<std::size_t>(input)] : nullptr;
}

QString TSwitchingDesk::label(std::uint32_t input) const { return input < kInputEnd ? labels_[input] : QString(); }

// ------------------------------------------------------------ operator

bool TSwitchingDesk::refusedForBusyLine(const QString& command) {
    const std::string reason = facade_.lineBusyReason();
    busyText_ = reason.empty() ? QString() : command + QStringLiteral(" not sent: ") + QString::fromStdString(reason);
    showAlarm();
    return !reason.empty();
}

void TSwitchingDesk::showRefusals() { showAlarm(); }

void TSwitchingDesk::showAlarm() {
    QStringList lines;
    for (const Tlvx7340r* link : facade_.Units())
        if (const auto& refusal = link->refusal()) {
            const QString name = unitName ? unitName(link->Tag()) : QStringLiteral("Unit %1").arg(link->Tag());
            lines << QStringLiteral("%1 refused %2 (%3)")
                         .arg(name, QString::fromLatin1(Tlvx7340r::commandName(refusal->command)),
                              QString::fromStdString(refusal->reply));
        }
    if (!busyText_.isEmpty()) lines << busyText_;
    alarmLine_->setText(lines.join(QLatin1Char('\n')));
    alarmLine_->setVisible(!lines.isEmpty());
}

bool TSwitchingDesk::unitsReady() const {
    const bool ready = facade_.TakeEvalable();
    if (!ready || !facade_.AllSame()) return false;
    if (readiness_)
        for (const Tlvx7340r* link : facade_.Units())
            if (readiness_->settling(link->Tag())) return false;
    return true;
}

void TSwitchingDesk::SpeedButton_chan_Click(int input) {
    if (refusedForBusyLine(QStringLiteral("Preview"))) return;
    facade_.setPrevChannel(static_cast<std::uint32_t>(input));
    if (readiness_)
        for (const Tlvx7340r* link : facade_.Units()) readiness_->previewChanged(link->Tag());
}

void TSwitchingDesk::BitBtn_CutClick() {
    if (refusedForBusyLine(QStringLiteral("CUT"))) return;
    if (unitsReady()) {
        cutPending_ = false;
        facade_.setCutCtrl(true);
    } else {
        cutPending_ = true;
    }
    if (cutPending_) {
        setPointSize(cut_, kActiveKeySize);
        setTextColour(cut_, kGreen);
    }
}

void TSwitchingDesk::BitBtn_TakeClick() {
    if (refusedForBusyLine(QStringLiteral("TAKE"))) return;
    // A running or held take, or units that disagree on it: stop.
    const bool running = facade_.takeCtrl();
    if (running || !facade_.AllSame()) {
        facade_.setTakeCtrl(false);
        return;
    }
    if (unitsReady()) {
        takePending_ = false;
        facade_.setTakeCtrl(true);
    } else {
        takePending_ = true;
    }
    if (takePending_) {
        setPointSize(take_, kActiveKeySize);
        setTextColour(take_, kGreen);
    }
}

void TSwitchingDesk::TBarChange(int position) {
    if (refusedForBusyLine(QStringLiteral("T-bar"))) return;
    facade_.setTbarPos(static_cast<std::uint32_t>(position));
}

void TSwitchingDesk::BitBtn_Freeze_raClick() {
    if (refusedForBusyLine(QStringLiteral("FREEZE"))) return;
    facade_.setFreezeM(!facade_.freezeM());
}

void TSwitchingDesk::BitBtn_Freeze_preview_raClick() {
    if (refusedForBusyLine(QStringLiteral("FREEZE preview"))) return;
    facade_.setFreezeP(!facade_.freezeP());
}

// ------------------------------------------------------------ reports

bool TSwitchingDesk::dumping() const {
    for (const Tlvx7340r* link : facade_.Units())
        if (link->queryall()) return true;
    return false;
}

// A dump repeats every register of a unit, and with the whole selection
// dumping at once each unit's main and preview reports would redraw all
// the input buttons: the refresh waits for the end of the dumps instead.
void TSwitchingDesk::showInputs() {
    if (!heldRefresh_ || !dumping()) {
        refreshInputButtons();
        return;
    }
    inputsHeld_ = true;
    if (!heldRefresh_->enabled()) heldRefresh_->setEnabled(true);
}

void TSwitchingDesk::MultiLvxQUERYALLchange(Tlvx7340r*, int) {
    if (inputsHeld_ && !dumping()) refreshInputButtons();
}

void TSwitchingDesk::refreshInputButtons() {
    inputsHeld_ = false;
    if (heldRefresh_) heldRefresh_->setEnabled(false);
    const std::uint32_t prev = facade_.prevChannel();
    const bool samePrev = facade_.AllSame();
    const std::uint32_t main = facade_.mainChannel();
    const bool sameMain = facade_.AllSame();
    for (std::uint32_t i = 0; i < kInputEnd; ++i) {
        QToolButton* button = inputButtons_[i];
        button->setChecked(i == main);
        if (i == main) {
            setTextColour(button, sameMain ? kGreen : kMixed);
            setBold(button, true);
        } else {
            setTextColour(button, i != prev ? normalColour() : samePrev ? kGreen : kMixed);
            setPlain(button);
        }
        showLabel(button, labels_[i]);
        static_cast<TLabelButton*>(button)->setMark(i == main   ? TLabelButton::Mark::Main
                                                    : i == prev ? TLabelButton::Mark::Preview
                                                                : TLabelButton::Mark::None);
    }
    showDisagreement(sameMain && samePrev);
    labelICHM_->setText(label(main));
    labelICHP_->setText(label(prev));
}

QString TSwitchingDesk::nameOf(int unit) const {
    return unitName ? unitName(unit) : QStringLiteral("Unit %1").arg(unit);
}

// Units that disagree: the "Input Status" box lists those that differ from
// the most of them (all of them, when no main and preview is shared by more
// units than any other), and each input button's tool tip the units that
// have it on main or on preview.
void TSwitchingDesk::showDisagreement(bool agree) {
    const auto& units = facade_.Units();
    std::array<QStringList, kInputs> onMain, onPreview;
    using Inputs = std::pair<std::uint32_t, std::uint32_t>;
    std::map<Inputs, int> unitsOn;
    if (!agree)
        for (const Tlvx7340r* link : units) {
            const std::uint32_t m = link->mainChannel(), p = link->prevChannel();
            if (m < kInputEnd) onMain[m] << nameOf(link->Tag());
            if (p < kInputEnd) onPreview[p] << nameOf(link->Tag());
            ++unitsOn[{m, p}];
        }
    // The inputs most units share, if no other pair is as common (null
    // otherwise; it points into unitsOn).
    const Inputs* majority = nullptr;
    int most = 0;
    for (const auto& [inputs, count] : unitsOn) {
        if (count > most) majority = &inputs;
        else if (count == most) majority = nullptr;
        most = std::max(most, count);
    }
    QStringList lines;
    if (!agree && !majority) lines << QStringLiteral("Units disagree:");
    if (!agree)
        for (const Tlvx7340r* link : units) {
            const Inputs inputs{link->mainChannel(), link->prevChannel()};
            if (!majority || inputs != *majority)
                lines << QStringLiteral("%1: main %2, preview %3")
                             .arg(nameOf(link->Tag()), label(inputs.first), label(inputs.second));
        }
    for (std::size_t i = 0; i < inputButtons_.size(); ++i) {
        QStringList notes;
        if (!onMain[i].isEmpty()) notes << QStringLiteral("Main on ") + onMain[i].join(QStringLiteral(", "));
        if (!onPreview[i].isEmpty()) notes << QStringLiteral("Preview on ") + onPreview[i].join(QStringLiteral(", "));
        static_cast<TLabelButton*>(inputButtons_[i])
            ->setToolTipNote(notes.join(QLatin1Char('\n')), TLabelButton::Note::Units);
    }
    unitsDiffer_->setText(lines.join(QLatin1Char('\n')));
    unitsDiffer_->setVisible(!lines.isEmpty());
}

void TSwitchingDesk::MultiLvxICHMchange(Tlvx7340r*, int) { showInputs(); }

void TSwitchingDesk::MultiLvxICHPchange(Tlvx7340r*, int) {
    if (facade_.prevChannel() == 0 && hidePreviewPolarity) hidePreviewPolarity();
    showInputs();
    if (repaintScreenGrid) repaintScreenGrid();
}

void TSwitchingDesk::MultiLvxCUTchange(Tlvx7340r*, int) {
    const bool cutting = facade_.cutCtrl();
    setEmphasis(cut_, cutting ? kActiveKeySize : kPlainKeySize, cutting);
    setTextColour(cut_, cutting ? kRed : normalColour());
}

void TSwitchingDesk::MultiLvxTAKEchange(Tlvx7340r* sender, int unit) {
    take_->setText(QStringLiteral("TAKE"));
    if (facade_.AllSame()) {
        const bool taking = facade_.takeCtrl();
        setEmphasis(take_, taking ? kActiveKeySize : kPlainKeySize, taking);
        setTextColour(take_, taking ? kRed : normalColour());
        if (setEffectKeysEnabled) setEffectKeysEnabled(!taking);
    } else {
        setEmphasis(take_, kActiveKeySize, true);
        setTextColour(take_, kMixed);
    }
    if (takeState_ && sender) takeState_(unit, sender->takeCtrl());
    followTake();
}

// ------------------------------------------------------------ T-bar

void TSwitchingDesk::followTakesOn(EventLoop& loop) {
    loop_ = &loop;
    tbarTimer_ = loop.createTimer([this] { showTakeProgress(); });
    tbarTimer_->setInterval(kTbarStepMs);
}

void TSwitchingDesk::showTbar(int position) {
    // Only the operator's actions on the bar write to the units, never this.
    tbar_->setValue(std::clamp(position, tbar_->minimum(), tbar_->maximum()));
}

void TSwitchingDesk::MultiLvxTBARPOchange(Tlvx7340r*, int) {
    // While the operator holds the bar, the units' answers to its earlier
    // positions must not pull it back.
    if (facade_.AllSame() && !tbar_->isSliderDown())
        showTbar(static_cast<int>(std::min<std::uint32_t>(facade_.tbarPos(), 255)));
}

void TSwitchingDesk::followTake() {
    if (!tbarTimer_) return;
    const bool taking = facade_.AllSame() && facade_.takeCtrl();
    if (taking == tbarTimer_->enabled()) return;
    if (taking) {
        takeStartMs_ = loop_->nowMs();
        takeLengthMs_ = std::int64_t{facade_.effectDuration()} * kTickMs;
        showTakeProgress();
    } else {
        showTbar(0);
    }
    tbarTimer_->setEnabled(taking);
}

void TSwitchingDesk::showTakeProgress() {
    const std::int64_t elapsed = loop_->nowMs() - takeStartMs_;
    const std::int64_t end = tbar_->maximum();
    showTbar(static_cast<int>(takeLengthMs_ > 0 ? std::min(end, elapsed * end / takeLengthMs_) : end));
}

void TSwitchingDesk::MultiLvxTAKEEVAchange(Tlvx7340r* sender, int unit) {
    if (readiness_ && sender) readiness_->takeAvailable(unit, sender->takeEvalable());
    releasePending();
}

void TSwitchingDesk::releasePending() {
    if (!takePending_ && !cutPending_) return;
    if (!unitsReady()) return;
    // TAKE goes first when both were asked for.
    if (takePending_) facade_.setTakeCtrl(true);
    if (cutPending_) facade_.setCutCtrl(true);
    takePending_ = false;
    cutPending_ = false;
}

void TSwitchingDesk::MultiLvxEFFECTchange(Tlvx7340r*, int) {
    const std::uint32_t effect = facade_.effect();
    cut_->setEnabled(effect < kFirstPipEffect || effect > kLastPipEffect);
}

void TSwitchingDesk::showFrozen() {
    const bool main = freezeMain_->isChecked(), preview = freezePreview_->isChecked();
    frozen_->setText(main && preview ? QStringLiteral("MAIN AND PREVIEW FROZEN")
                     : main          ? QStringLiteral("MAIN FROZEN")
                                     : QStringLiteral("PREVIEW FROZEN"));
    frozen_->setVisible(main || preview);
}

void TSwitchingDesk::showFreeze(QPushButton* button, const QString& caption, bool on) {
    if (facade_.AllSame()) {
        button->setText(caption);
        setTextColour(button, normalColour());
    } else {
        button->setText(caption + QStringLiteral("\r\n"));
        setTextColour(button, kMixed);
    }
    button->setChecked(on);
    // A frozen picture is no chosen key: the button takes the frozen colour.
    QPalette palette = button->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Button,
                         on ? kFrozenFill : QApplication::palette().color(group, QPalette::Button));
    button->setPalette(palette);
    showFrozen();
}

void TSwitchingDesk::MultiLvxIFRZMchange(Tlvx7340r*, int) { showFreeze(freezeMain_, kFreezeMain, facade_.freezeM()); }

void TSwitchingDesk::MultiLvxIFRZPchange(Tlvx7340r*, int) {
    showFreeze(freezePreview_, kFreezePreview, facade_.freezeP());
}

void TSwitchingDesk::clignotantTimer() {
    const std::uint32_t prev = facade_.prevChannel();
    if (prev < kInputEnd) toggleBold(inputButtons_[prev]);
    const std::uint32_t sequenced = facade_.ICHSEQ();
    if (sequenced != prev && sequenced < kInputEnd) {
        QToolButton* button = inputButtons_[sequenced];
        setTextColour(button, kGreen);
        toggleBold(button);
    }
    if (facade_.deviceType() != kIdentifiedDevice) toggleBold(connection_);
    for (auto [button, on] :
         {std::pair{freezeMain_, facade_.freezeM()}, std::pair{freezePreview_, facade_.freezeP()}}) {
        if (on) toggleBold(button);
        else setPlain(button);
    }
}

void TSwitchingDesk::applyInputLabels() {
    for (std::size_t i = 0; i < inputButtons_.size(); ++i) showLabel(inputButtons_[i], labels_[i]);
    labelICHM_->setText(label(facade_.mainChannel()));
    labelICHP_->setText(label(facade_.prevChannel()));
}

} // namespace brv
