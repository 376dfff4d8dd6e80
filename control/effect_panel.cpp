#include "control/effect_panel.h"

#include "device/unit_facade.h"
#include "model/effect.h"
#include "model/effect_kinds.h"
#include "ui/dialogs.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brv {

namespace {

constexpr std::uint32_t kSoftEdgeOption = 1u << 0;
constexpr std::uint32_t kHoldingPopOption = 1u << 1;
constexpr int kDiamondToCenter = 14;
constexpr int kDiamondFromCenter = 15;
const QString kHoldingPopText = QString::fromLatin1(kEffectItems[kHoldingPopItem].comboText);

bool isDiamondItem(int item) { return item == kDiamondToCenter || item == kDiamondFromCenter; }

// The picture of the size link buttons: two chain links.
QIcon sizeLinkIcon() {
    QPixmap pixmap(20, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(40, 40, 40), 2));
    painter.drawRoundedRect(QRectF(2, 6, 10, 8), 4, 4);
    painter.drawRoundedRect(QRectF(8, 6, 10, 8), 4, 4);
    return QIcon(pixmap);
}

QScrollBar* makeBar(int minimum, int maximum, int position, const QString& name, QWidget* parent) {
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(name);
    bar->setRange(minimum, maximum);
    bar->setPageStep(10);
    bar->setValue(position);
    bar->setMinimumWidth(220);
    return bar;
}

} // namespace

TEffectPanel::TEffectPanel(TMultiLvx7340r& facade, Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), facade_(facade), dialogs_(dialogs) {
    setObjectName(QStringLiteral("EffectPanel"));
    buildKeys();
    buildOptionsPage();

    // Start-up: key 1 down, the combos on their first items, whose change
    // handling runs from key 4 down to key 1.
    static constexpr std::array<int, kKeys> startItems{1, 6, 12, 16};
    keys_[0].button->setChecked(true);
    for (int n = 1; n <= kKeys; ++n) {
        Key& k = *keyAt(n);
        k.previousItem = startItems[static_cast<std::size_t>(n - 1)];
        k.combo->setCurrentIndex(k.previousItem);
    }
    for (int n = kKeys; n >= 1; --n) choix_EffetChange(n);
    refreshLabels();
}

TEffectPanel::~TEffectPanel() {
    // The options page belongs to whichever page control took it; one that
    // was never placed goes with the panel.
    if (optionsPage_ && !optionsPage_->parent()) delete optionsPage_.data();
}

void TEffectPanel::connectTo(const PageWiring& wiring) {
    wiring.onFacadeChange(Reg::EFFECT, [this](Tlvx7340r* sender, int unit) { MultiLvxEFFECTchange(sender, unit); });
    wiring.onFacadeChange(Reg::OPT, [this](Tlvx7340r* sender, int unit) { MultiLvxOPTchange(sender, unit); });
}

// ---------------------------------------------------------------- building

void TEffectPanel::buildKeys() {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    keyGroup_ = new QButtonGroup(this);
    keyGroup_->setExclusive(true);

    auto makeKey = [this](const QString& name, const QString& caption) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setText(caption);
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // As wide as the combo under it, which fits its longest text.
        button->setMinimumWidth(140);
        button->setFixedHeight(66);
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        return button;
    };

    for (int n = 1; n <= kKeys; ++n) {
        Key& k = *keyAt(n);
        k.button = makeKey(QStringLiteral("SpeedButton_Effet%1").arg(n), QStringLiteral("Effect %1").arg(n));
        k.button->setToolTip(QStringLiteral("Push TAKE to Validate"));
        keyGroup_->addButton(k.button, n);
        grid->addWidget(k.button, 0, n - 1);

        k.combo = new QComboBox(this);
        k.combo->setObjectName(QStringLiteral("choix_Effet_%1").arg(n));
        for (int item = 0; item < kHoldingPopItem; ++item)
            k.combo->addItem(QString::fromLatin1(kEffectItems[static_cast<std::size_t>(item)].comboText));
        k.combo->setMaxVisibleItems(kEffectItemCount);
        // The closed box shows its whole text, so that the operator tells
        // the directions of the wipes apart at a glance.
        k.combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        // Only the operator's choice runs the change handling; the program
        // sets items through setEffectItem.
        connect(k.combo, &QComboBox::activated, this, [this, n] { choix_EffetChange(n); });
        grid->addWidget(k.combo, 1, n - 1);
    }
    extended_ = makeKey(QStringLiteral("SpeedButton_extended"), QStringLiteral("Extended Effect"));
    keyGroup_->addButton(extended_, 0);
    // A key is down from its press, before its click is known to go out.
    connect(keyGroup_, &QButtonGroup::idPressed, this, [this] { keyBeforePress_ = keyGroup_->checkedId(); });
    connect(keyGroup_, &QButtonGroup::idClicked, this, [this](int n) { keyClicked(n); });
    grid->addWidget(extended_, 0, kKeys);
    grid->setColumnStretch(kKeys + 1, 1);
}

void TEffectPanel::buildOptionsPage() {
    optionsPage_ = new QWidget;
    optionsPage_->setObjectName(QStringLiteral("page_effects"));
    auto* layout = new QVBoxLayout(optionsPage_);
    pageOptionEffect_ = new QTabWidget(optionsPage_);
    pageOptionEffect_->setObjectName(QStringLiteral("page_option_effect"));
    pageOptionEffect_->tabBar()->hide();
    pageOptionEffect_->setDocumentMode(true);
    for (int n = 1; n <= kKeys; ++n) pageOptionEffect_->addTab(buildSheet(n), QStringLiteral("Effect %1").arg(n));
    layout->addWidget(pageOptionEffect_);
}

QWidget* TEffectPanel::buildSheet(int n) {
    Key& k = *keyAt(n);
    k.sheet = new QWidget;
    k.sheet->setObjectName(QStringLiteral("option_Effect%1").arg(n));
    auto* layout = new QVBoxLayout(k.sheet);
    for (int item = 0; item < kEffectItemCount; ++item) layout->addWidget(buildGroup(n, item));
    layout->addStretch(1);
    return k.sheet;
}

QWidget* TEffectPanel::buildGroup(int n, int item) {
    const TEffectItem& row = kEffectItems[static_cast<std::size_t>(item)];
    OptionGroup& group = keyAt(n)->groups[static_cast<std::size_t>(item)];
    auto* box = new QGroupBox(QStringLiteral("Effect %1: %2").arg(n).arg(QString::fromLatin1(row.comboText).trimmed()));
    box->setObjectName(optionGroupName(item, n));
    group.widget = box;
    auto* layout = new QVBoxLayout(box);
    if (row.duration) layout->addWidget(buildDurationRow(n, item, group));

    const auto bars = optionBarsOf(row.extra);
    if (!bars.empty()) {
        auto* grid = new QGridLayout;
        layout->addLayout(grid);
        QGroupBox* mask = nullptr;
        QGridLayout* maskGrid = nullptr;
        int rowIndex = 0;
        int maskRow = 0;
        for (const TOptionBarSpec& barSpec : bars) {
            if (barSpec.mask) {
                if (!mask) {
                    mask = new QGroupBox(QStringLiteral("Mask"), box);
                    mask->setObjectName(QStringLiteral("GroupBox_mask_") + optionGroupName(item, n).mid(12));
                    maskGrid = new QGridLayout(mask);
                    layout->addWidget(mask);
                }
                addOptionBar(n, item, barSpec, group, mask, maskGrid, maskRow++);
            } else {
                addOptionBar(n, item, barSpec, group, box, grid, rowIndex++);
            }
        }
        if (row.extra == EffectExtra::Picture) {
            // The size link sits beside the two size bars, in their group.
            auto* link = new QToolButton(box);
            link->setObjectName(sizeLinkName(item, n));
            link->setCheckable(true);
            link->setIcon(sizeLinkIcon());
            link->setToolButtonStyle(Qt::ToolButtonIconOnly);
            link->setToolTip(QStringLiteral("Link the vertical and horizontal sizes"));
            connect(link, &QToolButton::clicked, this, [this, link] { pipsizeClick(link); });
            group.link = link;
            grid->addWidget(link, 2, 2, 2, 1, Qt::AlignVCenter);
        }
    }
    box->setVisible(false);
    return box;
}

QWidget* TEffectPanel::buildDurationRow(int n, int item, OptionGroup& group) {
    auto* rowWidget = new QWidget;
    rowWidget->setObjectName(QStringLiteral("duree_") + optionGroupName(item, n).mid(12));
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    group.durationLabel = new QLabel(rowWidget);
    group.durationLabel->setObjectName(durationLabelName(item, n));
    group.durationLabel->setMinimumWidth(40);
    group.duration = makeBar(kDurationMin, kDurationMax, kDurationDefault, durationBarName(item, n), rowWidget);
    row->addWidget(new QLabel(QStringLiteral("Duration"), rowWidget));
    row->addWidget(group.durationLabel);
    row->addWidget(new QLabel(QStringLiteral("0,5s"), rowWidget));
    row->addWidget(group.duration, 1);
    row->addWidget(new QLabel(QStringLiteral("25s"), rowWidget));
    QScrollBar* bar = group.duration;
    connect(bar, &QScrollBar::valueChanged, this, [this, n, item] { DurationChange(n, item); });
    static constexpr std::array<const char*, 3> captions{"1s", "3s", "5s"};
    for (int preset = 0; preset < 3; ++preset) {
        auto* button = new QPushButton(QString::fromLatin1(captions[static_cast<std::size_t>(preset)]), rowWidget);
        button->setObjectName(durationButtonName(item, n, preset));
        button->setFixedWidth(32);
        const int position = kDurationPresets[static_cast<std::size_t>(preset)];
        connect(button, &QPushButton::clicked, this, [bar, position] { bar->setValue(position); });
        row->addWidget(button);
    }
    return rowWidget;
}

void TEffectPanel::addOptionBar(int n, int item, const TOptionBarSpec& barSpec, OptionGroup& group, QWidget* parent,
                                QGridLayout* grid, int row) {
    OptionBar entry;
    entry.barSpec = &barSpec;
    entry.label = new QLabel(parent);
    entry.label->setObjectName(optionLabelName(barSpec, item, n));
    entry.label->setMinimumWidth(150);
    entry.bar =
        makeBar(barSpec.minimum, barSpec.maximum, barSpec.defaultPosition, optionBarName(barSpec, item, n), parent);
    QScrollBar* bar = entry.bar;
    QLabel* label = entry.label;
    // A bar set by the program shows its new position; only the operator's
    // scroll writes to the units.
    connect(bar, &QScrollBar::valueChanged, this,
            [label, &barSpec, item](int position) { label->setText(optionLabelText(barSpec, item, position)); });
    connect(bar, &QScrollBar::actionTriggered, this, [this, bar, reg = barSpec.reg](int action) {
        if (action != QAbstractSlider::SliderNoAction) OptionBarScroll(reg, bar);
    });
    grid->addWidget(entry.label, row, 0);
    grid->addWidget(entry.bar, row, 1);
    group.bars.push_back(entry);
}

// ---------------------------------------------------------------- access

TEffectPanel::Key* TEffectPanel::keyAt(int n) {
    return n >= 1 && n <= kKeys ? &keys_[static_cast<std::size_t>(n - 1)] : nullptr;
}

const TEffectPanel::Key* TEffectPanel::keyAt(int n) const {
    return n >= 1 && n <= kKeys ? &keys_[static_cast<std::size_t>(n - 1)] : nullptr;
}

const TEffectPanel::OptionGroup* TEffectPanel::groupAt(int n, int item) const {
    const Key* k = keyAt(n);
    if (!k || item < 0 || item >= kEffectItemCount) return nullptr;
    return &k->groups[static_cast<std::size_t>(item)];
}

const TEffectPanel::OptionBar* TEffectPanel::barAt(int n, int item, Reg r) const {
    const OptionGroup* group = groupAt(n, item);
    if (!group) return nullptr;
    for (const OptionBar& entry : group->bars)
        if (entry.barSpec->reg == r) return &entry;
    return nullptr;
}

QToolButton* TEffectPanel::key(int n) const { return keyAt(n) ? keyAt(n)->button : nullptr; }
QComboBox* TEffectPanel::combo(int n) const { return keyAt(n) ? keyAt(n)->combo : nullptr; }
QWidget* TEffectPanel::optionSheet(int n) const { return keyAt(n) ? keyAt(n)->sheet : nullptr; }
int TEffectPanel::previousEffectItem(int n) const { return keyAt(n) ? keyAt(n)->previousItem : -1; }

QWidget* TEffectPanel::optionGroup(int n, int item) const {
    const OptionGroup* group = groupAt(n, item);
    return group ? group->widget : nullptr;
}

QScrollBar* TEffectPanel::durationBar(int n, int item) const {
    const OptionGroup* group = groupAt(n, item);
    return group ? group->duration : nullptr;
}

QLabel* TEffectPanel::durationLabel(int n, int item) const {
    const OptionGroup* group = groupAt(n, item);
    return group ? group->durationLabel : nullptr;
}

QScrollBar* TEffectPanel::optionBar(int n, int item, Reg r) const {
    const OptionBar* entry = barAt(n, item, r);
    return entry ? entry->bar : nullptr;
}

QLabel* TEffectPanel::optionLabel(int n, int item, Reg r) const {
    const OptionBar* entry = barAt(n, item, r);
    return entry ? entry->label : nullptr;
}

QToolButton* TEffectPanel::sizeLink(int n, int item) const {
    const OptionGroup* group = groupAt(n, item);
    return group ? group->link : nullptr;
}

int TEffectPanel::downKey() const {
    const int id = keyGroup_->checkedId();
    return id >= 1 && id <= kKeys ? id : 0;
}

std::pair<std::uint32_t, bool> TEffectPanel::agreed(Reg r) const {
    const std::uint32_t value = facade_.get(r);
    return {value, facade_.UnitCount() == 0 || facade_.AllSame()};
}

// ---------------------------------------------------------------- actions

void TEffectPanel::SpeedButton_EffetClick(int n) {
    Key* k = keyAt(n);
    if (!k) return;
    if (enableCut) enableCut();
    const int item = k->combo->currentIndex();
    if (item >= 0 && item < kEffectItemCount) {
        const TEffectItem& row = kEffectItems[static_cast<std::size_t>(item)];
        const OptionGroup& group = k->groups[static_cast<std::size_t>(item)];
        facade_.setEffect(static_cast<std::uint32_t>(item));
        facade_.setEffectAdress(0);
        if (row.duration) facade_.setEffectDuration(static_cast<std::uint32_t>(group.duration->value()));
        for (const OptionBar& entry : group.bars)
            facade_.set(entry.barSpec->reg, static_cast<std::uint32_t>(entry.bar->value()));
    }
    pageOptionEffect_->setCurrentWidget(k->sheet);
}

// An effect number is a live command: while a unit's line is too busy for
// it to leave in time it is refused, and the key that was down stays down.
void TEffectPanel::keyClicked(int n) {
    const QString what = n == 0 ? QStringLiteral("Extended effect key") : QStringLiteral("Effect key %1").arg(n);
    if (refusedForBusyLine && refusedForBusyLine(what)) {
        if (QAbstractButton* before = keyGroup_->button(keyBeforePress_)) before->setChecked(true);
        return;
    }
    if (n == 0) SpeedButton_extendedClick();
    else SpeedButton_EffetClick(n);
}

void TEffectPanel::SpeedButton_extendedClick() {
    if (OnExtendedClick) OnExtendedClick();
}

void TEffectPanel::clickDownKey() {
    if (!keysEnabled_) {
        // A take runs: the units get the change when it is over.
        clickHeld_ = true;
        return;
    }
    const int n = downKey();
    if (n >= 1) SpeedButton_EffetClick(n);
    else SpeedButton_extendedClick();
}

void TEffectPanel::choix_EffetChange(int n) {
    Key* k = keyAt(n);
    if (!k) return;
    const int item = k->combo->currentIndex();
    const auto [options, same] = agreed(Reg::OPT);
    if (((options & kSoftEdgeOption) != 0 || !same) && isDiamondItem(item)) {
        dialogs_.warning(QStringLiteral("Diamond effect not available with softedge option"));
        k->combo->setCurrentIndex(k->previousItem);
    }
    k->previousItem = k->combo->currentIndex();
    k->button->setText(effectKeyCaption(n, k->previousItem));
    showGroup(n, k->previousItem);
    if (k->button->isChecked()) clickDownKey();
}

void TEffectPanel::showGroup(int n, int item) {
    Key* k = keyAt(n);
    for (OptionGroup& group : k->groups) group.widget->setVisible(false);
    if (item >= 0 && item < kEffectItemCount) k->groups[static_cast<std::size_t>(item)].widget->setVisible(true);
}

void TEffectPanel::setEffectItem(int n, int item) {
    Key* k = keyAt(n);
    if (!k) return;
    if (item >= 0 && item < k->combo->count()) k->combo->setCurrentIndex(item);
    choix_EffetChange(n);
}

void TEffectPanel::DurationChange(int n, int item) {
    const OptionGroup* group = groupAt(n, item);
    group->durationLabel->setText(durationLabelText(group->duration->value()));
    if (key(n)->isChecked()) clickDownKey();
}

void TEffectPanel::OptionBarScroll(Reg r, QScrollBar* moved) {
    const int position = moved->sliderPosition();
    // Every label of the register, whichever key and group it belongs to.
    for (int n = 1; n <= kKeys; ++n)
        for (int item = 0; item < kEffectItemCount; ++item)
            for (const OptionBar& entry : groupAt(n, item)->bars)
                if (entry.barSpec->reg == r)
                    entry.label->setText(optionLabelText(*entry.barSpec, item, entry.bar->sliderPosition()));
    facade_.set(r, static_cast<std::uint32_t>(position));

    if (r != Reg::EFFSIZ && r != Reg::Efs) return;
    const Reg partner = r == Reg::EFFSIZ ? Reg::Efs : Reg::EFFSIZ;
    for (QToolButton* link : sizeLinks_) {
        if (link->parent() != moved->parent()) continue;
        facade_.set(partner, static_cast<std::uint32_t>(position));
        QString name = moved->objectName();
        if (r == Reg::EFFSIZ) name.replace(QStringLiteral("EFFSIZ"), QStringLiteral("EFFHSIZ"), Qt::CaseInsensitive);
        else name.replace(QStringLiteral("EFFHSIZ"), QStringLiteral("EFFSIZ"), Qt::CaseInsensitive);
        if (auto* bar = moved->parentWidget()->findChild<QScrollBar*>(name, Qt::FindDirectChildrenOnly))
            bar->setValue(position);
    }
}

void TEffectPanel::endScroll(int n, int item, Reg r) {
    if (QScrollBar* bar = optionBar(n, item, r)) OptionBarScroll(r, bar);
}

void TEffectPanel::pipsizeClick(QToolButton* link) {
    const auto at = std::find(sizeLinks_.begin(), sizeLinks_.end(), link);
    if (link->isChecked()) {
        if (at == sizeLinks_.end()) sizeLinks_.push_back(link);
    } else if (at != sizeLinks_.end()) {
        sizeLinks_.erase(at);
    }
}

void TEffectPanel::setEffectKeysEnabled(bool enabled) {
    keysEnabled_ = enabled;
    for (const Key& k : keys_) k.button->setEnabled(enabled);
    extended_->setEnabled(enabled);
    if (enabled && clickHeld_) {
        clickHeld_ = false;
        clickDownKey();
    }
}

void TEffectPanel::rerunDownKey() { clickDownKey(); }

void TEffectPanel::refreshLabels() {
    for (int n = 1; n <= kKeys; ++n)
        for (int item = 0; item < kEffectItemCount; ++item) {
            const OptionGroup* group = groupAt(n, item);
            if (group->duration) group->durationLabel->setText(durationLabelText(group->duration->value()));
            for (const OptionBar& entry : group->bars)
                entry.label->setText(optionLabelText(*entry.barSpec, item, entry.bar->value()));
        }
}

// ---------------------------------------------------------------- reports

void TEffectPanel::MultiLvxEFFECTchange(Tlvx7340r*, int) {
    const int n = downKey();
    if (n >= 1) {
        const auto [effect, same] = agreed(Reg::EFFECT);
        const int item = keyAt(n)->combo->currentIndex();
        key(n)->setText(same && static_cast<std::uint32_t>(item) == effect ? effectKeyCaption(n, item)
                                                                           : QStringLiteral("?"));
        return;
    }
    if (!extended_->isChecked()) return;
    bool differs = false;
    for (Tlvx7340r* link : facade_.Units()) {
        const TEffect* prepared = extendedEffectOf ? extendedEffectOf(link->Tag()) : nullptr;
        if (prepared && static_cast<std::uint32_t>(deviceEffectNumber(prepared->EffType())) != link->effect())
            differs = true;
    }
    extended_->setText(differs ? QStringLiteral("?") : QStringLiteral("Extended Effect"));
}

void TEffectPanel::MultiLvxOPTchange(Tlvx7340r*, int) {
    const auto [options, same] = agreed(Reg::OPT);
    if ((options & kSoftEdgeOption) != 0 || !same)
        for (int n = 1; n <= kKeys; ++n)
            if (isDiamondItem(combo(n)->currentIndex())) setEffectItem(n, 1);
    if ((options & kHoldingPopOption) == 0 || !same) removeHoldingPop();
    else addHoldingPop();
}

void TEffectPanel::addHoldingPop() {
    for (const Key& k : keys_)
        if (k.combo->count() <= kHoldingPopItem) k.combo->addItem(kHoldingPopText);
}

void TEffectPanel::removeHoldingPop() {
    // The item goes from every combo that offers it; a combo standing on it
    // falls back to Fading first, with its change handling.
    for (int n = 1; n <= kKeys; ++n) {
        QComboBox* c = combo(n);
        if (c->count() <= kHoldingPopItem) continue;
        const bool standing = c->currentIndex() == kHoldingPopItem;
        if (standing) c->setCurrentIndex(1);
        c->removeItem(kHoldingPopItem);
        if (standing) choix_EffetChange(n);
    }
}

} // namespace brv
