#include "control/softedge_sheet.h"

#include "control/curve_editor.h"
#include "control/softedge_curves.h"
#include "device/unit_facade.h"
#include "ui/surface_style.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <functional>

namespace brv {

namespace {

constexpr std::uint32_t kEnableBit = 1;
constexpr std::uint32_t kCoveringValue = 128;
constexpr int kCoveringMax = 240;
constexpr int kCurveMax = 63; // the last step of a point inside the area

// The image cut-out bars: bar name, caption, register, range.
struct CutOutRow {
    const char* name;
    const char* caption;
    Reg reg;
    int minimum;
    int maximum;
};
constexpr CutOutRow kCutOutRows[TSoftEdgeSheet::kCutOuts] = {
    {"Pixel_Main_Image_position_Cut_out", "Pixel Main Image position Cut out", Reg::EDPM, 128, 178},
    {"Pixel_Main_Image_size_Cut_out", "Pixel Main Image size Cut out", Reg::EDZM, 78, 128},
    {"Pixel_Preview_Image_pos_Cut_out", "Pixel Preview Image pos. Cut out", Reg::EDPP, 128, 178},
    {"Pixel_Preview_Image_size_Cut_out", "Pixel Preview Image size Cut out", Reg::EDZP, 78, 128},
};
// Cut-out values are shown from the middle of the unit's scale.
constexpr int kCutOutOrigin = 128;

// The control point values: name, caption, register, the register it must
// stay below (point 1) or above (point 2).
struct PointRow {
    const char* name;
    const char* caption;
    Reg reg;
    Reg partner;
    bool first;
};
constexpr PointRow kPointRows[TSoftEdgeSheet::kPointValues] = {
    {"EPoint1X", "Point 1 X", Reg::EDGCOEFF1, Reg::EDGCOEFF2, true},
    {"EPoint1Y", "Point 1 Y", Reg::EDGLEVEL1, Reg::EDGLEVEL2, true},
    {"EPoint2X", "Point 2 X", Reg::EDGCOEFF2, Reg::EDGCOEFF1, false},
    {"EPoint2Y", "Point 2 Y", Reg::EDGLEVEL2, Reg::EDGLEVEL1, false},
};

const QString kCoveringText = QStringLiteral("Covering Size : ");
const QString kCurvesText = QStringLiteral("Curves #");

// An up-down beside a read-only edit: a step proposes a value, which the
// sheet takes or refuses; nothing can be typed.
class PointStepper final : public QSpinBox {
public:
    PointStepper(const QString& name, std::function<void(int)> onStep, QWidget* parent)
        : QSpinBox(parent), onStep_(std::move(onStep)) {
        setObjectName(QStringLiteral("UpDown") + name);
        lineEdit()->setObjectName(name);
        lineEdit()->setReadOnly(true);
        setRange(0, INT_MAX);
        setMinimumWidth(70);
    }
    void stepBy(int steps) override {
        const long long v = static_cast<long long>(value()) + steps;
        if (v >= 0 && v <= INT_MAX) onStep_(static_cast<int>(v));
    }

private:
    std::function<void(int)> onStep_;
};

int shownValue(std::uint32_t v) { return static_cast<int>(std::min<std::uint32_t>(v, INT_MAX)); }

QScrollBar* makeBar(const QString& name, int minimum, int maximum, int pageStep, QWidget* parent) {
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(name);
    bar->setRange(minimum, maximum);
    bar->setPageStep(pageStep);
    bar->setMinimumWidth(120);
    return bar;
}

// Runs action with the bar's new position on every scroll by the operator.
template <class Action> void onScroll(QScrollBar* bar, QObject* context, Action action) {
    QObject::connect(bar, &QScrollBar::actionTriggered, context, [bar, action](int a) {
        if (a != QAbstractSlider::SliderNoAction) action(bar->sliderPosition());
    });
}

} // namespace

TSoftEdgeSheet::TSoftEdgeSheet(TMultiLvx7340r& facade, QWidget* parent) : QWidget(parent), facade_(facade) {
    setObjectName(QStringLiteral("sheet_softedge"));
    // Three columns side by side, low enough for the page control of a
    // 720-pixel screen: the blending bars, the curve editor, the curve
    // choice and the control points.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(buildBlendingControls(), 1);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("PanelSoftControl"));
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(4, 4, 4, 4);
    editor_ = new TCurveEditor(facade_, panel);
    panelLayout->addWidget(editor_);
    layout->addWidget(panel, 0, Qt::AlignTop);
    layout->addWidget(buildCurveControls());
}

QWidget* TSoftEdgeSheet::buildBlendingControls() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(2);
    CBEnableSe_ = new QCheckBox(QStringLiteral("Enable Softedge"), box);
    CBEnableSe_->setObjectName(QStringLiteral("CBEnableSe"));
    CBCoveringPat_ = new QCheckBox(QStringLiteral("Covering Pattern"), box);
    CBCoveringPat_->setObjectName(QStringLiteral("CBCoveringPat"));
    for (QCheckBox* check : {CBEnableSe_, CBCoveringPat_})
        connect(check, &QCheckBox::clicked, this, [this] { CBEnableSeClick(); });
    grid->addWidget(CBEnableSe_, 0, 0);
    grid->addWidget(CBCoveringPat_, 0, 1, 1, 2);

    LCoveringSize_ = new QLabel(kCoveringText, box);
    LCoveringSize_->setObjectName(QStringLiteral("LCoveringSize"));
    ScrollBar1_ = makeBar(QStringLiteral("ScrollBar1"), 0, kCoveringMax, 17, box);
    onScroll(ScrollBar1_, this, [this](int position) { facade_.setEdgsiz(static_cast<std::uint32_t>(position)); });
    grid->addWidget(LCoveringSize_, 1, 0);
    grid->addWidget(ScrollBar1_, 1, 1, 1, 2);

    for (int k = 0; k < kCutOuts; ++k) {
        const CutOutRow& row = kCutOutRows[k];
        CutOut& c = cutOuts_[static_cast<std::size_t>(k)];
        const QString name = QString::fromLatin1(row.name);
        c.caption = new QLabel(QString::fromLatin1(row.caption), box);
        c.caption->setObjectName(name + QStringLiteral("_caption"));
        c.value = new QLabel(QStringLiteral("0"), box);
        c.value->setObjectName(QStringLiteral("L") + name);
        c.value->setMinimumWidth(34);
        c.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        c.bar = makeBar(name, row.minimum, row.maximum, 10, box);
        onScroll(c.bar, this,
                 [this, reg = row.reg](int position) { facade_.set(reg, static_cast<std::uint32_t>(position)); });
        grid->addWidget(c.caption, 2 + k, 0);
        grid->addWidget(c.bar, 2 + k, 1);
        grid->addWidget(c.value, 2 + k, 2);
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2 + kCutOuts, 1);
    return box;
}

QWidget* TSoftEdgeSheet::buildCurveControls() {
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    LSECurves_ = new QLabel(kCurvesText, box);
    LSECurves_->setObjectName(QStringLiteral("LSECurves"));
    SBSeCurves_ = makeBar(QStringLiteral("SBSeCurves"), 1, kSoftEdgeCurveCount, 8, box);
    onScroll(SBSeCurves_, this, [this](int curve) { SBSeCurvesScroll(curve); });
    layout->addWidget(LSECurves_);
    layout->addWidget(SBSeCurves_);

    auto* points = new QGroupBox(QStringLiteral("Control Points"), box);
    points->setObjectName(QStringLiteral("GroupControlPoints"));
    auto* grid = new QGridLayout(points);
    grid->setVerticalSpacing(2);
    for (int k = 0; k < kPointValues; ++k) {
        const PointRow& row = kPointRows[k];
        auto* stepper = new PointStepper(
            QString::fromLatin1(row.name), [this, k](int v) { stepPoint(k, v); }, points);
        steppers_[static_cast<std::size_t>(k)] = stepper;
        grid->addWidget(new QLabel(QString::fromLatin1(row.caption), points), k, 0);
        grid->addWidget(stepper, k, 1);
    }
    layout->addWidget(points);
    layout->addStretch(1);
    return box;
}

void TSoftEdgeSheet::connectTo(const PageWiring& wiring) {
    wiring.onFacadeChange(Reg::EDGT, [this](Tlvx7340r*, int) { MultiLvxEDGTchange(); });
    wiring.onFacadeChange(Reg::EDGS, [this](Tlvx7340r*, int) { MultiLvxEDGSchange(); });
    for (int k = 0; k < kCutOuts; ++k)
        wiring.onFacadeChange(kCutOutRows[k].reg, [this, k](Tlvx7340r*, int) { MultiLvxCutOutChange(k); });
    for (int k = 0; k < kPointValues; ++k)
        wiring.onFacadeChange(kPointRows[k].reg, [this, k](Tlvx7340r*, int) { MultiLvxPointChange(k); });
}

QScrollBar* TSoftEdgeSheet::cutOutBar(int k) const {
    return k >= 0 && k < kCutOuts ? cutOuts_[static_cast<std::size_t>(k)].bar : nullptr;
}
QLabel* TSoftEdgeSheet::cutOutValue(int k) const {
    return k >= 0 && k < kCutOuts ? cutOuts_[static_cast<std::size_t>(k)].value : nullptr;
}
QLabel* TSoftEdgeSheet::cutOutCaption(int k) const {
    return k >= 0 && k < kCutOuts ? cutOuts_[static_cast<std::size_t>(k)].caption : nullptr;
}
QSpinBox* TSoftEdgeSheet::pointStepper(int k) const {
    return k >= 0 && k < kPointValues ? steppers_[static_cast<std::size_t>(k)] : nullptr;
}

std::pair<std::uint32_t, bool> TSoftEdgeSheet::agreed(Reg r) const {
    const std::uint32_t value = facade_.get(r);
    return {value, facade_.UnitCount() == 0 || facade_.AllSame()};
}

// ---------------------------------------------------------------- actions

void TSoftEdgeSheet::CBEnableSeClick() {
    facade_.setEdgtype((CBCoveringPat_->isChecked() ? kCoveringValue : 0) +
                       (CBEnableSe_->isChecked() ? kEnableBit : 0));
}

void TSoftEdgeSheet::SBSeCurvesScroll(int curve) {
    if (curve < 1 || curve > kSoftEdgeCurveCount) return;
    const TSoftEdgeCurve& c = kSoftEdgeCurves[static_cast<std::size_t>(curve - 1)];
    facade_.setEdgcoeff1(c.coeff1);
    facade_.setEdglevel1(c.level1);
    facade_.setEdgcoeff2(c.coeff2);
    facade_.setEdglevel2(c.level2);
    LSECurves_->setText(kCurvesText + QString::number(curve));
}

bool TSoftEdgeSheet::pointAccepts(int k, int v) const {
    const PointRow& row = kPointRows[k];
    const auto partner = static_cast<long long>(facade_.get(row.partner));
    return row.first ? (v >= 1 && v < partner) : (v > partner && v <= kCurveMax);
}

void TSoftEdgeSheet::stepPoint(int k, int v) {
    if (!pointAccepts(k, v)) return;
    const Reg reg = kPointRows[k].reg;
    if (static_cast<long long>(facade_.get(reg)) != v) facade_.set(reg, static_cast<std::uint32_t>(v));
    QSpinBox* stepper = steppers_[static_cast<std::size_t>(k)];
    const QSignalBlocker quiet(stepper);
    stepper->setValue(v);
}

// ---------------------------------------------------------------- reports

void TSoftEdgeSheet::MultiLvxEDGTchange() {
    const auto [type, same] = agreed(Reg::EDGT);
    for (QCheckBox* check : {CBEnableSe_, CBCoveringPat_}) setTextColour(check, same ? normalColour() : kMixed);
    CBEnableSe_->setChecked((type & kEnableBit) != 0);
    CBCoveringPat_->setChecked(type >= kCoveringValue);
}

void TSoftEdgeSheet::MultiLvxEDGSchange() {
    const auto [size, same] = agreed(Reg::EDGS);
    // The unit's covering size runs to 47 % of the picture.
    LCoveringSize_->setText(kCoveringText + QString::number(size / 100.0 * 19.6, 'f', 1) + QStringLiteral("%"));
    setTextColour(LCoveringSize_, same ? normalColour() : kMixed);
    ScrollBar1_->setValue(shownValue(size));
}

void TSoftEdgeSheet::MultiLvxCutOutChange(int k) {
    const CutOut& c = cutOuts_[static_cast<std::size_t>(k)];
    const auto [value, same] = agreed(kCutOutRows[k].reg);
    c.value->setText(QString::number(static_cast<long long>(value) - kCutOutOrigin));
    c.bar->setValue(shownValue(value));
    for (QLabel* label : {c.value, c.caption}) setTextColour(label, same ? normalColour() : kMixed);
}

void TSoftEdgeSheet::MultiLvxPointChange(int k) {
    const auto [value, same] = agreed(kPointRows[k].reg);
    QSpinBox* stepper = steppers_[static_cast<std::size_t>(k)];
    setTextColour(stepper, same ? normalColour() : kMixed);
    editor_->update();
    {
        const QSignalBlocker quiet(stepper);
        stepper->setValue(shownValue(value));
    }
    identifyCurve();
}

void TSoftEdgeSheet::identifyCurve() {
    bool same = true;
    std::array<std::uint32_t, kPointValues> values{};
    for (int k = 0; k < kPointValues; ++k) {
        const auto [value, agrees] = agreed(kPointRows[k].reg);
        values[static_cast<std::size_t>(k)] = value;
        same = same && agrees;
    }
    const int n = softEdgeCurveNumber({values[0], values[1], values[2], values[3]});
    if (same && n != 0) {
        SBSeCurves_->setValue(n);
        LSECurves_->setText(kCurvesText + QString::number(n));
    } else {
        LSECurves_->setText(QStringLiteral("Curves ?"));
    }
    setTextColour(LSECurves_, same ? normalColour() : kMixed);
}

} // namespace brv
