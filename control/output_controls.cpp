#include "control/output_controls.h"

#include "control/offset_text.h"
#include "device/unit_facade.h"
#include "ui/surface_style.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace brv {

namespace {

QComboBox* makeCombo(const char* name, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    return combo;
}

QLabel* makeLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

constexpr int kLevelMaximum = 255;
constexpr int kLevelDesign = 128;
constexpr std::uint32_t kKiloHertz = 1000;

} // namespace

TOutputControls::TOutputControls(TMultiLvx7340r& facade, QWidget* parent) : QWidget(parent), facade_(facade) {
    setObjectName(QStringLiteral("OutputControls"));
    auto* column = new QVBoxLayout;
    column->addWidget(buildFormat());
    column->addWidget(buildStatus());
    column->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(column);
    layout->addWidget(buildChoices(), 0, Qt::AlignTop);
    layout->addWidget(buildLevels(), 0, Qt::AlignTop);
    follow_->hide();
}

TOutputControls::~TOutputControls() = default;

void TOutputControls::connectTo(const PageWiring& wiring) {
    using Handler = void (TOutputControls::*)(Tlvx7340r*, int);
    const std::pair<Reg, Handler> handlers[] = {
        {Reg::OFMT, &TOutputControls::MultiLvxOFMTchange},     {Reg::SCHACT, &TOutputControls::MultiLvxSCHACTchange},
        {Reg::SCHREQ, &TOutputControls::MultiLvxSCHREQchange}, {Reg::SCHFAM, &TOutputControls::MultiLvxSCHFAMchange},
        {Reg::SCHFRQ, &TOutputControls::MultiLvxSCHFRQchange},
    };
    for (const auto& [reg, handler] : handlers)
        wiring.onFacadeChange(reg, [this, handler](Tlvx7340r* sender, int unit) { (this->*handler)(sender, unit); });
    for (const Level& level : levels_)
        wiring.onFacadeChange(level.rowSpec->reg, [this, &level](Tlvx7340r*, int) { showLevel(level); });
    for (const auto& [choice, box] : choices_) choice->connectTo(wiring);
}

// ---------------------------------------------------------------- building

QWidget* TOutputControls::buildFormat() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    outputFormatLabel_ = makeLabel("Label_output_format", QStringLiteral("Output format:"), box);
    internal_ = makeCombo("output_format_interne", box);
    for (const TOutputFormat& f : kOutputFormats)
        if (f.internalItem) internal_->addItem(QString::fromLatin1(f.internalItem));
    follow_ = makeCombo("output_format_follow", box);
    for (const char* item : kFollowItems) follow_->addItem(QString::fromLatin1(item));
    reference_ = makeCombo("reference_trame_voulue", box);
    for (const char* item : kReferenceItems) reference_->addItem(QString::fromLatin1(item));
    for (QComboBox* combo : {internal_, follow_}) combo->setMinimumWidth(200);
    connect(internal_, &QComboBox::activated, this, [this](int item) { output_format_interneChange(item); });
    connect(follow_, &QComboBox::activated, this, [this](int item) { output_format_followChange(item); });
    connect(reference_, &QComboBox::activated, this, [this](int item) { reference_trame_voulueChange(item); });
    grid->addWidget(outputFormatLabel_, 0, 0);
    grid->addWidget(internal_, 1, 0);
    grid->addWidget(follow_, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Output Rate:"), box), 2, 0);
    grid->addWidget(reference_, 3, 0);
    return box;
}

QGroupBox* TOutputControls::addChoice(const TOutputChoiceSpec& rowSpec, QWidget* parent) {
    auto* box = new QGroupBox(QString::fromLatin1(rowSpec.title), parent);
    auto choice =
        std::make_unique<TRegisterChoice>(facade_, rowSpec.reg, rowSpec.rule, rowSpec.buttons, QString(), box);
    auto* layout = new QVBoxLayout(box);
    layout->setSpacing(1);
    for (QRadioButton* b : choice->buttons()) layout->addWidget(b);
    choice->colourAlso(box);
    choices_.emplace_back(std::move(choice), box);
    return box;
}

QWidget* TOutputControls::buildChoices() {
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    // Side by side: each caption over its main and preview groups, then
    // the screen type.
    const std::pair<const char*, std::array<const TOutputChoiceSpec*, 2>> pairs[] = {
        {"Output Sync:", {&kOutputSyncMain, &kOutputSyncPreview}},
        {"Test pattern:", {&kPatternMain, &kPatternPreview}},
    };
    int column = 0;
    for (const auto& [caption, pair] : pairs) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption), panel), 0, column, 1, 2);
        for (const TOutputChoiceSpec* rowSpec : pair)
            grid->addWidget(addChoice(*rowSpec, panel), 1, column++, Qt::AlignTop);
    }
    grid->addWidget(addChoice(kScreenType, panel), 1, column, Qt::AlignTop);
    return panel;
}

QWidget* TOutputControls::buildLevels() {
    auto* box = new QGroupBox(QStringLiteral("RGB Levels"), this);
    auto* grid = new QGridLayout(box);
    int column = 0;
    for (const TLevelBarSpec& rowSpec : kLevelBars) {
        auto* bar = new QScrollBar(Qt::Vertical, box);
        bar->setObjectName(QString::fromLatin1(rowSpec.bar));
        bar->setRange(0, kLevelMaximum);
        bar->setValue(kLevelDesign);
        bar->setMinimumHeight(110);
        auto* label = makeLabel(rowSpec.label, offsetText(QString::fromLatin1(rowSpec.caption), kLevelDesign), box);
        label->setMinimumWidth(56);
        // Every operator scroll writes the position.
        connect(bar, &QScrollBar::actionTriggered, this, [this, bar, reg = rowSpec.reg](int action) {
            if (action != QAbstractSlider::SliderNoAction)
                facade_.set(reg, static_cast<std::uint32_t>(bar->sliderPosition()));
        });
        grid->addWidget(bar, 0, column, Qt::AlignHCenter);
        grid->addWidget(label, 1, column++);
        levels_.push_back({&rowSpec, bar, label});
    }
    return box;
}

QWidget* TOutputControls::buildStatus() {
    auto* box = new QGroupBox(QStringLiteral("Output Status:"), this);
    box->setObjectName(QStringLiteral("GroupBox_output_status"));
    auto* grid = new QGridLayout(box);
    formatStatus_ = makeLabel("Label_formatdsortie", QString(), box);
    referenceStatus_ = makeLabel("Label_input_trame", QString(), box);
    frequencyStatus_ = makeLabel("Label_Hz", QString(), box);
    referenceFamily_ = makeLabel("Label_SCHFAM", QString(), box);
    referenceFamily_->hide();
    grid->addWidget(new QLabel(QStringLiteral("Format:"), box), 0, 0);
    grid->addWidget(formatStatus_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Output Sync:"), box), 1, 0);
    grid->addWidget(referenceStatus_, 1, 1);
    grid->addWidget(frequencyStatus_, 1, 2);
    for (QLabel* label : {formatStatus_, referenceStatus_}) label->setMinimumWidth(110);
    return box;
}

// ---------------------------------------------------------------- access

QScrollBar* TOutputControls::levelBar(Reg r) const {
    for (const Level& level : levels_)
        if (level.rowSpec->reg == r) return level.bar;
    return nullptr;
}

QLabel* TOutputControls::levelLabel(Reg r) const {
    for (const Level& level : levels_)
        if (level.rowSpec->reg == r) return level.label;
    return nullptr;
}

QGroupBox* TOutputControls::choiceBox(Reg r) const {
    for (const auto& [choice, box] : choices_)
        if (choice->reg() == r) return box;
    return nullptr;
}

// ---------------------------------------------------------------- operator

void TOutputControls::output_format_interneChange(int item) {
    facade_.setOutputFormat(static_cast<std::uint32_t>(item));
}

void TOutputControls::output_format_followChange(int item) {
    if (item >= 0 && item < static_cast<int>(kFollowItemFormat.size()))
        facade_.setOutputFormat(kFollowItemFormat[static_cast<std::size_t>(item)]);
}

void TOutputControls::reference_trame_voulueChange(int item) {
    if (item >= 0 && item < static_cast<int>(kReferenceInputs.size()))
        facade_.setRefRequest(kReferenceInputs[static_cast<std::size_t>(item)]);
}

// ---------------------------------------------------------------- reports

void TOutputControls::showFormat(bool captionToo) {
    const bool following = facade_.refActual() != 0;
    const std::uint32_t format = facade_.outputFormat();
    const bool same = facade_.UnitCount() == 0 || facade_.AllSame();
    follow_->setVisible(following);
    internal_->setVisible(!following);
    QComboBox* shown = following ? follow_ : internal_;
    const QColor colour = same ? normalColour() : kMixed;
    if (captionToo) setTextColour(outputFormatLabel_, colour);
    shown->setCurrentIndex(!same ? -1 : following ? followItemOf(format) : internalItemOf(format));
    formatStatus_->setText(same ? formatName(format, following) : QString());
    setTextColour(shown, colour);
    setTextColour(formatStatus_, colour);
}

void TOutputControls::MultiLvxOFMTchange(Tlvx7340r*, int) { showFormat(true); }

void TOutputControls::MultiLvxSCHACTchange(Tlvx7340r*, int) {
    showFormat(false);
    const std::uint32_t actual = facade_.refActual();
    const bool same = facade_.UnitCount() == 0 || facade_.AllSame();
    referenceStatus_->setText(same ? actualReferenceName(actual) : QString());
    setTextColour(referenceStatus_, same ? normalColour() : kMixed);
}

void TOutputControls::MultiLvxSCHREQchange(Tlvx7340r*, int) {
    reference_->setCurrentIndex(referenceItemOf(facade_.refRequest()));
}

void TOutputControls::MultiLvxSCHFAMchange(Tlvx7340r*, int) {
    const std::uint32_t family = facade_.refFamily();
    if (const QString name = referenceFamilyName(family); !name.isEmpty()) referenceFamily_->setText(name);
}

void TOutputControls::MultiLvxSCHFRQchange(Tlvx7340r*, int) {
    const std::uint32_t v = facade_.refFrameFreq();
    frequencyStatus_->setText(v < kKiloHertz ? QString::number(v) + QStringLiteral(" Hz")
                                             : QString::number(v / 1000.0, 'f', 1) + QStringLiteral(" kHz"));
}

void TOutputControls::showLevel(const Level& level) {
    const std::uint32_t value = facade_.get(level.rowSpec->reg);
    const bool same = facade_.UnitCount() == 0 || facade_.AllSame();
    const QString caption = QString::fromLatin1(level.rowSpec->caption);
    level.label->setText(same ? offsetText(caption, value) : caption);
    setTextColour(level.label, same ? normalColour() : kMixed);
    level.bar->setValue(static_cast<int>(std::min<std::uint32_t>(value, kLevelMaximum)));
}

} // namespace brv
