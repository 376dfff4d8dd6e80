/*
 * Lays the selected units out as a row of cells, joins neighbouring cells into walls and gives
 * them effects. Effects and group addresses are kept per unit number, so they outlast a change of
 * selection; rebuild() copies them into arrays indexed by cell position, counted from 1. The
 * merge, split, key and double-click actions change the position arrays, then call writeBack() to
 * store the result per unit, then changed(). That order matters, because changed() repaints and,
 * while keyDown() holds, sends the units what the per-unit arrays contain.
 */
#include "control/extended_page.h"

#include "control/effect_items.h"
#include "control/screen_grid.h"
#include "device/unit_facade.h"
#include "model/group_address.h"
#include "ui/dialogs.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace brv {

namespace {

constexpr std::uint32_t kSoftEdgeOption = 1;
constexpr int kTextLeft = 30;
constexpr int kTextPoints = 10;
// Entry 0 belongs to key 1; the constructor copies these kinds into the presets, which can be
// edited afterwards.
constexpr std::array<tEffType, TExtendedPage::kKeys> kPresetKinds{tEffType::FADDING, tEffType::VERT_WIPE_TC,
                                                                  tEffType::HOR_WIPE_LR, tEffType::HOLDING_PIP_FADE};
constexpr int kPresetDuration = 20;

// A missing link counts as having no soft edge. The test masks one bit, so options of 3 give true
// and options of 2 give false.
bool softEdge(const Tlvx7340r* link) { return link && (link->options() & kSoftEdgeOption) != 0; }

// The effect registers a unit receives for its own effect, in this order,
// each with no comparison against what the unit has.
void loadEffect(Tlvx7340r& link, int address, const TEffect& e) {
    link.setEffectAdress(static_cast<std::uint32_t>(address));
    link.setEffect(static_cast<std::uint32_t>(deviceEffectNumber(e.EffType())));
    link.setEffectDuration(static_cast<std::uint32_t>(e.Dur()));
    // The registers take unsigned words, so a negative position wraps: -1 is written as
    // 0xFFFFFFFF.
    auto put = [&link](Reg r, std::int32_t v) { link.write(r, static_cast<std::uint32_t>(v)); };
    // An effect that is neither pip nor shadow gets just the address, number and duration; nothing
    // is written here to the position and size registers.
    if (e.isPipEffect()) {
        put(Reg::EFFHPO, e.HPOS());
        put(Reg::EFFVPO, e.VPOS());
        put(Reg::EFFSIZ, e.SIZE());
        put(Reg::Efs, e.HSIZE());
        put(Reg::EFFHMP, e.HMP());
        put(Reg::EFFVMP, e.VMP());
        put(Reg::EFFHMS, e.HMS());
        put(Reg::EFFVMS, e.VMS());
    } else if (e.isShadowEffect()) {
        put(Reg::EFFVPO, e.VPOS());
        put(Reg::EFFSIZ, e.SIZE());
        put(Reg::EFFHMP, e.HMP());
    }
}

} // namespace

TExtendedPage::TExtendedPage(TMultiLvx7340r& facade, const TUnitRoster& roster, const InputLabels& labels,
                             Dialogs& dialogs, QWidget* parent)
    : QWidget(parent), facade_(facade), roster_(roster), labels_(labels), dialogs_(dialogs) {
    setObjectName(QStringLiteral("page_extended"));
    // Presets are indexed from 0 while the keys count from 1, hence the n - 1 wherever a key
    // number reaches the array.
    for (int n = 0; n < kKeys; ++n) {
        presets_[static_cast<std::size_t>(n)].setEffType(kPresetKinds[static_cast<std::size_t>(n)]);
        presets_[static_cast<std::size_t>(n)].setDur(kPresetDuration);
    }

    grid_ =
        new TScreenGrid(kColumnWidth, kRowHeight, [this](QPainter& p, const QRect& cell, int column, bool selected) {
            paintCell(p, cell, column, selected);
        });
    grid_->onDoubleClick = [this](int column) { ScreenDrawGridDblClick(column); };
    gridArea_ = new QScrollArea(this);
    // The scroll area takes ownership of the grid, which was created without a parent.
    gridArea_->setWidget(grid_);
    gridArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Room for one row, the horizontal scroll bar and both frame edges, so that the bar does not
    // cover the cells; there is no vertical bar to reach hidden parts.
    gridArea_->setFixedHeight(kRowHeight + gridArea_->horizontalScrollBar()->sizeHint().height() +
                              2 * gridArea_->frameWidth());
    ErrorPanel_ = new QLabel(QStringLiteral("No Lumivex Selected"), this);
    ErrorPanel_->setObjectName(QStringLiteral("ErrorPanel"));
    ErrorPanel_->setAlignment(Qt::AlignCenter);
    ErrorPanel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Same height as the grid area, because rebuild() shows one of the two in the other's place.
    ErrorPanel_->setFixedHeight(gridArea_->height());

    BMerge_ = new QPushButton(QStringLiteral("Merge"), this);
    BMerge_->setObjectName(QStringLiteral("BMerge"));
    BSplit_ = new QPushButton(QStringLiteral("Split"), this);
    BSplit_->setObjectName(QStringLiteral("BSplit"));
    connect(BMerge_, &QPushButton::clicked, this, [this] { BMergeClick(); });
    connect(BSplit_, &QPushButton::clicked, this, [this] { BSplitClick(); });

    // The grid beside the buttons, low enough for a 720-pixel screen.
    auto* keys = new QGroupBox(QStringLiteral("Effect Keys"), this);
    keys->setObjectName(QStringLiteral("GroupEffectKeys"));
    auto* keyGrid = new QGridLayout(keys);
    keyGrid->setContentsMargins(4, 4, 4, 4);
    for (int n = 1; n <= kKeys; ++n) {
        auto* key = new QToolButton(keys);
        key->setObjectName(QStringLiteral("BExtEffect%1").arg(n));
        key->setToolButtonStyle(Qt::ToolButtonTextOnly);
        key->setToolTip(QStringLiteral("Right button: edit the effect"));
        key->setFixedSize(120, 48);
        connect(key, &QToolButton::clicked, this, [this, n] { BExtEffectClick(n); });
        // clicked comes from the left button only; the right button is caught in eventFilter().
        key->installEventFilter(this);
        // Two keys to a row: n = 3 gives row 1, column 0, and n = 4 gives row 1, column 1.
        keyGrid->addWidget(key, (n - 1) / 2, (n - 1) % 2);
        keys_[static_cast<std::size_t>(n - 1)] = key;
    }

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BMerge_);
    buttons->addWidget(BSplit_);
    auto* side = new QVBoxLayout;
    side->addLayout(buttons);
    side->addWidget(keys);
    side->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(gridArea_, 1, Qt::AlignTop);
    layout->addWidget(ErrorPanel_, 1, Qt::AlignTop);
    layout->addLayout(side);

    // Both calls use the keys, grid, buttons and error panel without null checks, so they must
    // stay after the creation of all of these.
    relabelKeys();
    rebuild();
}

// An index out of range is clamped rather than refused: -3 reads entry 0, which stands for no
// unit, and anything above kUnits reads the last unit's effect.
const TEffect& TExtendedPage::unitEffect(int i) const {
    return unitEffect_[static_cast<std::size_t>(std::clamp(i, 0, kUnits))];
}

int TExtendedPage::unitEffectAddress(int i) const {
    return i >= 1 && i <= kUnits ? unitEffectAddress_[static_cast<std::size_t>(i)] : 0;
}

const TEffect& TExtendedPage::extendedPreset(int n) const {
    return presets_[static_cast<std::size_t>(std::clamp(n, 1, kKeys) - 1)];
}

// Returns 0 for a position outside the row, which linkAt() relies on to answer null.
int TExtendedPage::unitAt(int p) const {
    return p >= 1 && p <= walls_.count() ? unitAt_[static_cast<std::size_t>(p)] : 0;
}

const TEffect& TExtendedPage::positionEffect(int p) const {
    return extEffect_[static_cast<std::size_t>(std::clamp(p, 0, kUnits))];
}

QToolButton* TExtendedPage::effectKey(int n) const {
    return n >= 1 && n <= kKeys ? keys_[static_cast<std::size_t>(n - 1)] : nullptr;
}

// Null when the position is empty, when the roster has no link function, or when that function
// returns null; callers have to test the result.
Tlvx7340r* TExtendedPage::linkAt(int p) const {
    const int unit = unitAt(p);
    return unit != 0 && roster_.link ? roster_.link(unit) : nullptr;
}

// ---------------------------------------------------------------- showing

void TExtendedPage::showEvent(QShowEvent* event) {
    page_extendedShow();
    QWidget::showEvent(event);
}

void TExtendedPage::page_extendedShow() {
    relabelKeys();
    rebuild();
}

void TExtendedPage::relabelKeys() {
    for (int n = 1; n <= kKeys; ++n)
        effectKey(n)->setText(effectKeyCaption(n, deviceEffectNumber(extendedPreset(n).EffType())));
}

// Positions follow ascending unit numbers, without gaps. Tags 3, 1, 3 become two cells: position 1
// is unit 1 and position 2 is unit 3.
void TExtendedPage::rebuild() {
    std::vector<int> selected;
    for (Tlvx7340r* link : facade_.Units()) selected.push_back(link->Tag());
    std::sort(selected.begin(), selected.end());
    // std::unique drops only adjacent duplicates, so the sort has to come first.
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    // Unit numbers index the per-unit arrays below, so those outside 1 to kUnits must go before
    // the loop. With duplicates gone too, the row cannot exceed kUnits positions.
    selected.erase(std::remove_if(selected.begin(), selected.end(), [](int u) { return u < 1 || u > kUnits; }),
                   selected.end());

    unitAt_.fill(0);
    walls_.reset(static_cast<int>(selected.size()));
    for (int p = 1; p <= walls_.count(); ++p) {
        const int unit = selected[static_cast<std::size_t>(p - 1)];
        unitAt_[static_cast<std::size_t>(p)] = unit;
        // The walls are not stored separately: they are worked out again by deriveWalls() from the
        // codes decoded here, once all positions have theirs.
        walls_.setCode(p, decodeGroupAddress(unitEffectAddress_[static_cast<std::size_t>(unit)]));
        extName_[static_cast<std::size_t>(p)] = roster_.name ? roster_.name(unit) : QString();
        extEffect_[static_cast<std::size_t>(p)].Assign(unitEffect_[static_cast<std::size_t>(unit)]);
    }
    const bool any = walls_.count() > 0;
    BMerge_->setEnabled(any);
    BSplit_->setEnabled(any);
    gridArea_->setVisible(any);
    ErrorPanel_->setVisible(!any);
    // The derived codes go straight back to the units, so a mere change of selection can alter a
    // stored group address. With nothing selected the per-unit values stay untouched.
    if (any) {
        walls_.deriveWalls();
        writeBack();
    }
    grid_->setColumnCount(walls_.count());
    grid_->update();
}

// Touches the units in the row only; an unselected unit keeps its effect and address until it is
// selected again.
void TExtendedPage::writeBack() {
    for (int p = 1; p <= walls_.count(); ++p) {
        const auto unit = static_cast<std::size_t>(unitAt_[static_cast<std::size_t>(p)]);
        unitEffectAddress_[unit] = encodeGroupAddress(walls_.code(p));
        unitEffect_[unit].Assign(extEffect_[static_cast<std::size_t>(p)]);
    }
}

void TExtendedPage::changed() {
    grid_->update();
    if (keyDown()) SpeedButton_extendedClick();
}

// ---------------------------------------------------------------- actions

bool TExtendedPage::refuseDiamond(const TEffect& e, int left, int right) {
    if (!e.isDiamondEffect()) return false;
    for (int p = left; p <= right; ++p) {
        if (softEdge(linkAt(p))) {
            dialogs_.warning(QStringLiteral("Diamond effect not available with softedge option"));
            return true;
        }
    }
    return false;
}

void TExtendedPage::BMergeClick() {
    if (walls_.count() == 0) return;
    // Grid columns count from 0 and positions from 1.
    const int left = grid_->selectionLeft() + 1;
    const int right = grid_->selectionRight() + 1;
    // A reference into extEffect_, not a copy; the loop below starts at left + 1 and so never
    // assigns the entry to itself.
    const TEffect& first = extEffect_[static_cast<std::size_t>(left)];
    if (refuseDiamond(first, left, right)) return;
    walls_.merge(left, right, kMaxWall);
    // True when the selection spans at most kMaxWall positions. With a limit of 4, positions 2 to
    // 5 (difference 3) share the first effect, while 2 to 6 (difference 4) keep their own.
    if (right - left < kMaxWall) {
        for (int p = left + 1; p <= right; ++p) extEffect_[static_cast<std::size_t>(p)].Assign(first);
        Tlvx7340r* source = linkAt(left);
        // Only while the key is down do the other units also take the leftmost unit's prepared
        // input; without a link there, this step is skipped.
        if (keyDown() && source)
            for (int p = left + 1; p <= right; ++p)
                if (Tlvx7340r* link = linkAt(p)) link->setPrevChannel(source->prevChannel());
    }
    writeBack();
    changed();
}

// Changes the wall codes only; the cells keep the effects they had.
void TExtendedPage::BSplitClick() {
    if (walls_.count() == 0) return;
    walls_.split(grid_->selectionLeft() + 1, grid_->selectionRight() + 1);
    writeBack();
    changed();
}

// Assigns to the whole wall around p, so its members keep sharing one effect. If positions 2 to 4
// form a wall, giving position 3 an effect changes all three.
void TExtendedPage::giveEffect(int p, const TEffect& e) {
    for (int q = walls_.wallStart(p); q <= walls_.wallEnd(p); ++q) extEffect_[static_cast<std::size_t>(q)].Assign(e);
}

void TExtendedPage::BExtEffectClick(int n) {
    if (n < 1 || n > kKeys || walls_.count() == 0) return;
    const TEffect& e = extendedPreset(n);
    const int left = grid_->selectionLeft() + 1;
    const int right = grid_->selectionRight() + 1;
    if (refuseDiamond(e, left, right)) return;
    // Two selected positions in the same wall assign it twice with the same effect, which changes
    // nothing the second time.
    for (int p = left; p <= right; ++p) giveEffect(p, e);
    writeBack();
    changed();
}

// Sends without asking keyDown(); changed() does that test. It works from the per-unit arrays, so
// edits not yet passed through writeBack() would not be sent.
void TExtendedPage::SpeedButton_extendedClick() {
    std::vector<Tlvx7340r*> links = facade_.Units();
    // Sorts a local copy, so units are loaded in ascending number while the facade's own list
    // keeps its order.
    std::sort(links.begin(), links.end(), [](const Tlvx7340r* a, const Tlvx7340r* b) { return a->Tag() < b->Tag(); });
    for (Tlvx7340r* link : links) {
        const int unit = link->Tag();
        if (unit < 1 || unit > kUnits) continue;
        loadEffect(*link, unitEffectAddress_[static_cast<std::size_t>(unit)],
                   unitEffect_[static_cast<std::size_t>(unit)]);
    }
}

int TExtendedPage::currentUnit() const { return unitAt(grid_->currentColumn() + 1); }

std::vector<Tlvx7340r*> TExtendedPage::liveTargets() const {
    std::vector<Tlvx7340r*> links;
    // The count is tested before any wall lookup, since an empty row has no position to ask about.
    if (!keyDown() || walls_.count() == 0) return links;
    const int p = grid_->currentColumn() + 1;
    // Covers the entire wall of the current cell, not just the selected cells.
    for (int q = walls_.wallStart(p); q <= walls_.wallEnd(p); ++q)
        if (Tlvx7340r* link = linkAt(q)) links.push_back(link);
    return links;
}

bool TExtendedPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        for (int n = 1; n <= kKeys; ++n)
            if (watched == effectKey(n)) {
                BExtEffectMouseDown(n);
                // Returning true swallows the right press, so the button itself never sees it.
                return true;
            }
    return QWidget::eventFilter(watched, event);
}

void TExtendedPage::BExtEffectMouseDown(int n) {
    if (!editEffect || n < 1 || n > kKeys) return;
    TEffect edited;
    edited.Assign(extendedPreset(n));
    editEffect({edited, false, false, false});
    // Changes the preset alone. Cells and units given this effect earlier hold their own copies
    // and change only at the next click of the key.
    presets_[static_cast<std::size_t>(n - 1)].Assign(edited);
    relabelKeys();
}

void TExtendedPage::ScreenDrawGridDblClick(int column) {
    const int p = column + 1;
    if (!editEffect || p < 1 || p > walls_.count()) return;
    // Remembered before the dialog opens, since rebuild() may put another unit at this position
    // meanwhile; in that case the edit is dropped.
    const int unit = unitAt(p);
    Tlvx7340r* link = linkAt(p);
    const bool live = keyDown();
    TEffect edited;
    edited.Assign(extEffect_[static_cast<std::size_t>(p)]);
    // While live, the edit starts from the input the unit has prepared rather than the one stored
    // with the effect.
    if (live && link) edited.setPrevC(static_cast<std::int32_t>(link->prevChannel()));
    editEffect({edited, live, softEdge(link), facade_.takeCtrl()});
    // The selection may have changed while the dialog was open.
    if (unitAt(p) != unit) return;
    giveEffect(p, edited);
    writeBack();
    changed();
}

// ---------------------------------------------------------------- drawing

void TExtendedPage::paintCell(QPainter& painter, const QRect& cell, int column, bool selected) const {
    const int p = column + 1;
    painter.fillRect(cell, selected ? QColor(255, 0, 0) : QColor(Qt::white));
    painter.setPen(selected ? Qt::white : Qt::black);
    QFont font = painter.font();
    font.setPointSize(kTextPoints);
    const Tlvx7340r* link = linkAt(p);
    const std::uint32_t input = link ? link->prevChannel() : 0;
    // An input number beyond the list gives an empty name: with 8 labels, input 8 is already out
    // of range. Without a link the input counts as 0.
    const QString inputName = input < labels_.size() ? labels_[input] : QString();
    const QString kind = QString::fromLatin1(kindShortName(extEffect_[static_cast<std::size_t>(p)]));
    // The text members are references, so kind and inputName are named locals that live until the
    // loop has drawn them.
    const struct {
        int top;
        const QString& text;
        bool bold;
    } lines[] = {{20, extName_[static_cast<std::size_t>(p)], false}, {40, kind, true}, {60, inputName, false}};
    for (const auto& line : lines) {
        font.setBold(line.bold);
        painter.setFont(font);
        // Each line is 20 pixels high and the tops are 20 apart, so the three fill the band from
        // 20 to 80 below the cell's top without overlapping.
        painter.drawText(QRect(cell.left() + kTextLeft, cell.top() + line.top, cell.width() - kTextLeft, 20),
                         Qt::AlignLeft | Qt::AlignTop, line.text);
    }
    // Drawn last, because the background fill would cover the frame; its shape depends on the
    // cell's place in its wall.
    TScreenGrid::drawFrame(painter, cell, TScreenGrid::partOf(walls_, p));
}

} // namespace brv
