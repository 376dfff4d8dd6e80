#include "sequencing/sequence_editor.h"

#include "device/unit_link.h"
#include "model/group_address.h"
#include "model/line_file.h"
#include "sequencing/edit_effect_form.h"
#include "sequencing/editor_autosave.h"
#include "sequencing/effect_list_panel.h"
#include "sequencing/group_member.h"
#include "sequencing/record_legend.h"
#include "sequencing/sequence_edit_command.h"
#include "sequencing/sequence_grid.h"
#include "sequencing/sequence_live_callbacks.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace brv {

namespace {

const QString kFilter = "Sequence files (*.seq)";
const QString kNeverSaved = "No Name";
const QString kTimeConflict = "Time conflict with an existing effect";
constexpr int kMinStretch = 5;
// Undo steps that merge with the previous one of the same kind.
constexpr int kMergeName = 1;
constexpr int kMergeDuration = 2;

std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

QString fromLocal(const std::string& s) { return QString::fromLocal8Bit(s); }
std::string toLocal(const QString& s) { return s.toLocal8Bit().toStdString(); }

} // namespace

TSequenceEditor::TSequenceEditor(Context context, QWidget* parent) : QWidget(parent), ctx_(std::move(context)) {
    setObjectName("SequenceEditor");
    undo_ = new QUndoStack(this);
    connect(undo_, &QUndoStack::cleanChanged, this, [this](bool clean) {
        if (onModifiedChanged) onModifiedChanged(!clean);
    });
    autosave_ = std::make_unique<TEditorAutosave>(
        ctx_.loop, toLocal(ctx_.recoveryFolder), [this] { return modified(); }, [this] { return sequence_.toText(); });
    buildControls();
    wireGrid();
    showProperties();
    eraseAll();
}

TSequenceEditor::~TSequenceEditor() {
    // The undo stack goes with the editor's children and reports on its way
    // out; by then the window behind the hooks is being destroyed.
    undo_->disconnect(this);
}

// ---------------------------------------------------------------- building

void TSequenceEditor::addToolButton(QHBoxLayout* bar, const char* name, const QString& text, const QString& hint,
                                    std::function<void()> action) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(text);
    b->setToolTip(hint);
    connect(b, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
    bar->addWidget(b);
}

void TSequenceEditor::buildControls() {
    auto* root = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    root->addLayout(left, 1);

    auto* tools = new QHBoxLayout;
    addToolButton(tools, "TBSeqNew", "New", "New", [this] { TBSeqNewClick(); });
    addToolButton(tools, "TBSeqOpen", "Open", "Open", [this] { TBSeqOpenClick(); });
    addToolButton(tools, "TBSeqSave", "Save", "Save", [this] { TBSeqSaveClick(); });
    addToolButton(tools, "TBSeqSaveAs", "Save As", "Save As", [this] { TBSeqSaveAsClick(); });
    addToolButton(tools, "TBSeqCopy", "Copy", "Copy Sequence", [this] { TBSeqCopyClick(); });
    addToolButton(tools, "TBSeqPaste", "Paste", "Paste Sequence", [this] { TBSeqPasteClick(); });

    // Undo and redo, with their keys on the whole tab.
    QAction* undo = undo_->createUndoAction(this, "Undo");
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = undo_->createRedoAction(this, "Redo");
    redo->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
    for (auto [action, name] : {std::pair{undo, "TBSeqUndo"}, std::pair{redo, "TBSeqRedo"}}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setDefaultAction(action);
        tools->addWidget(b);
    }
    tools->addStretch();
    left->addLayout(tools);

    grid_ = new SequenceGrid(this);
    grid_->setSequence(&sequence_);
    grid_->setInputLabels(ctx_.inputLabels);
    // As high as its 16 rows: the room below goes to the controls.
    grid_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    grid_->viewport()->setMouseTracking(true);
    left->addWidget(grid_);
    status_ = new QLabel(this);
    status_->setObjectName("EditorStatus");
    status_->setTextFormat(Qt::PlainText);
    left->addWidget(status_);

    auto* below = new QHBoxLayout;
    auto* control = new QGroupBox("Effect Control", this);
    auto* controlGrid = new QGridLayout(control);
    const std::pair<const char*, const char*> buttons[] = {
        {"BSeqEffErase", "Erase Effect"},
        {"BSeqEraseAll", "Erase All Effects"},
        {"BSeqExtend", "Extend Effect"},
        {"BSeqSplitEffect", "Split Effect"},
    };
    void (TSequenceEditor::*const actions[])() = {
        &TSequenceEditor::BSeqEffEraseClick, &TSequenceEditor::BSeqEraseAllClick, &TSequenceEditor::BSeqExtendClick,
        &TSequenceEditor::BSeqSplitEffectClick};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(buttons[i].second, control);
        b->setObjectName(buttons[i].first);
        connect(b, &QPushButton::clicked, this, actions[i]);
        controlGrid->addWidget(b, i / 2, i % 2);
        effectButtons_[static_cast<std::size_t>(i)] = b;
    }
    below->addWidget(control);

    auto* property = new QGroupBox("Sequence Property", this);
    auto* propertyGrid = new QGridLayout(property);
    propertyGrid->addWidget(new QLabel("Sequence Name :", property), 0, 0);
    name_ = new QLineEdit(property);
    name_->setObjectName("ESeqName");
    propertyGrid->addWidget(name_, 1, 0);
    propertyGrid->addWidget(new QLabel("Duration :", property), 0, 1);
    duration_ = new QSpinBox(property);
    duration_->setObjectName("SpSeqDuration");
    duration_->setRange(0, 999'999);
    duration_->setSuffix(" s");
    // The length applies when the typing is done (Enter or leaving the
    // box), not at each key: "30" is not first 3 s, refused, then 100 s.
    duration_->setKeyboardTracking(false);
    propertyGrid->addWidget(duration_, 1, 1);
    below->addWidget(property);
    auto* legend = new QGroupBox("Record Colours", this);
    (new QVBoxLayout(legend))->addWidget(new TRecordLegend(legend));
    below->addWidget(legend);
    below->addStretch();
    left->addLayout(below);
    left->addStretch();

    connect(name_, &QLineEdit::textEdited, this, &TSequenceEditor::nameEdited);
    connect(duration_, &QSpinBox::valueChanged, this, &TSequenceEditor::durationChanged);

    effectList_ = new TEffectListPanel(ctx_.dialogs, ctx_.editForm, ctx_.nameForm, ctx_.inputLabels, this);
    effectList_->setFixedWidth(220);
    root->addWidget(effectList_);
}

void TSequenceEditor::wireGrid() {
    grid_->onMousePress = [this](QMouseEvent& e, const TGridCell& c) { gridPress(e, c); };
    grid_->onMouseMove = [this](QMouseEvent& e, const TGridCell& c) {
        hoveredUnit_ = c.unit;
        hoveredTick_ = c.column >= 1 ? c.tick() : -1;
        gridMove(e, c);
        showStatus();
    };
    grid_->onMouseRelease = [this](QMouseEvent& e, const TGridCell& c) { gridRelease(e, c); };
    grid_->onDoubleClick = [this](QMouseEvent&, const TGridCell&) { gridDoubleClick(); };
    grid_->onKey = [this](QKeyEvent& e) {
        if (e.key() == Qt::Key_Delete) {
            BSeqEffEraseClick();
        } else if (e.matches(QKeySequence::Copy)) {
            TBSeqCopyClick();
        } else if (e.matches(QKeySequence::Paste)) {
            TBSeqPasteClick();
        } else {
            return false;
        }
        return true;
    };
}

void TSequenceEditor::showEvent(QShowEvent* event) {
    // The labels may have been renamed on another tab.
    grid_->setInputLabels(ctx_.inputLabels);
    QWidget::showEvent(event);
}

void TSequenceEditor::setUnitName(int unit, const QString& name) { grid_->setUnitName(unit, name); }

void TSequenceEditor::refresh() {
    nextIndex_ = sequence_.nextAfterSelection();
    previousIndex_ = sequence_.previousBeforeSelection();
    setEffectButtonsEnabled(sequence_.count() > 0);
    showProperties();
    repaint();
}

// -------------------------------------------------------------- undo

bool TSequenceEditor::modified() const { return !undo_->isClean(); }

void TSequenceEditor::beginEdit(int mergeId) {
    if (pendingBefore_) return;
    pendingBefore_ = std::make_unique<TSequenceState>(sequence_);
    pendingMergeId_ = mergeId;
}

void TSequenceEditor::endEdit() {
    if (!pendingBefore_) return;
    auto before = std::move(pendingBefore_);
    auto after = std::make_unique<TSequenceState>(sequence_);
    if (after->text() == before->text()) return;
    undo_->push(new TSequenceEditCommand(sequence_, std::move(before), std::move(after), pendingMergeId_,
                                         [this] { afterRestore(); }));
}

void TSequenceEditor::afterRestore() {
    clearAnchor();
    dragActive_ = false;
    refresh();
}

void TSequenceEditor::resetHistory() {
    pendingBefore_.reset();
    undo_->clear();
    undo_->setClean();
}

// ------------------------------------------------------------- the grid

void TSequenceEditor::repaint() {
    grid_->sequenceChanged();
    showStatus();
}

namespace {
QString seconds(std::int64_t ticks) { return QString::number(static_cast<double>(ticks) / 10.0, 'f', 1) + " s"; }
} // namespace

QString TSequenceEditor::unitText(int unit) const {
    const QString name = grid_->unitName(unit);
    return name.isEmpty() ? "unit " + QString::number(unit) : name;
}

void TSequenceEditor::showStatus() {
    QStringList parts;
    if (hoveredUnit_ >= 1 && hoveredTick_ >= 0) parts << "at " + seconds(hoveredTick_) + ", " + unitText(hoveredUnit_);
    const auto& selection = sequence_.SelectionList();
    if (!selection.empty()) {
        const TEffect& e = *selection.front();
        parts << "selected: " + unitText(e.Device()) + " starts " + seconds(e.StartT()) + ", lasts " +
                     seconds(e.Dur()) + ", " + grid_->recordText(e);
    }
    status_->setText(parts.join("    "));
}

void TSequenceEditor::clearAnchor() {
    anchor_ = nullptr;
    detachedAnchor_.reset();
}

void TSequenceEditor::setEffectButtonsEnabled(bool enabled) {
    for (QPushButton* b : effectButtons_) b->setEnabled(enabled);
}

bool TSequenceEditor::isSelectedUnit(int unit) const {
    const auto& sel = sequence_.SelectionList();
    return std::any_of(sel.begin(), sel.end(), [unit](const TEffect* s) { return s->Device() == unit; });
}

void TSequenceEditor::selectWithGroup(int k) {
    const TEffect* e = sequence_.effect(k);
    if (e == nullptr) return;
    if (isSelectedUnit(e->Device())) sequence_.clearSelection();
    selectGroupOf(sequence_, k);
    nextIndex_ = sequence_.nextAfterSelection();
    previousIndex_ = sequence_.previousBeforeSelection();
    repaint();
}

void TSequenceEditor::gridPress(QMouseEvent& event, const TGridCell& cell) {
    const bool skip = skipNextPress_;
    skipNextPress_ = false;
    dragActive_ = true;
    if (skip || !cell.valid() || cell.column == 0) return;
    // A whole drag, from the press to the release, is one undo step.
    beginEdit();
    if (event.button() != Qt::LeftButton) return;

    if (!(event.modifiers() & Qt::ControlModifier)) sequence_.clearSelection();
    if (sequence_.count() == 0) setEffectButtonsEnabled(true);
    const std::int32_t tick = clamp32(cell.tick());
    if (const int k = grid_->recordAt(cell.unit, tick); k != 0) {
        grabOffset_ = tick - sequence_.effect(k)->StartT();
        clearAnchor();
        anchor_ = sequence_.effect(k);
        selectWithGroup(k);
    } else {
        auto e = std::make_unique<TEffect>();
        if (const TEffect* t = effectList_->currentTemplate()) e->Assign(*t);
        e->setDevice(cell.unit);
        e->setStartT(tick);
        clearAnchor();
        anchor_ = e.get();
        if (!sequence_.fitsInTime(*e)) {
            // Refused, yet still the target of a paste. The gesture ends
            // here: the message box takes the release.
            detachedAnchor_ = std::move(e);
            endEdit();
            ctx_.dialogs.information(kTimeConflict);
        } else {
            const int added = sequence_.addEffect(std::move(e));
            grabOffset_ = 0;
            selectWithGroup(added);
        }
    }
    repaint();
}

void TSequenceEditor::gridMove(QMouseEvent& event, const TGridCell& cell) {
    if (!dragActive_ || sequence_.count() == 0 || cell.column < 0) return;
    if (event.buttons() & Qt::LeftButton) moveSelection(cell.column);
    else if ((event.buttons() & Qt::RightButton) && anchor_ != nullptr && !anchor_->isHoldingEffect())
        stretchAnchor(cell.column);
}

void TSequenceEditor::moveSelection(int column) {
    if (sequence_.SelectionList().empty()) return;
    std::int64_t start = std::int64_t{column} - grabOffset_ - 1;
    const std::int64_t length = sequence_.Duration();
    if (const TEffect* previous = sequence_.effect(previousIndex_); previous && start < previous->endTick())
        start = previous->endTick();
    if (const TEffect* next = sequence_.effect(nextIndex_); next && start + length >= next->StartT())
        start = next->StartT() - length;
    const std::int64_t end = std::int64_t{sequence_.Dur()} * 10;
    if (start + length > end) start = end - length;
    else if (start < 0) start = 0;
    sequence_.setStartT(clamp32(start));
    repaint();
}

void TSequenceEditor::stretchAnchor(int column) {
    const std::int64_t anchorStart = anchor_->StartT();
    std::int64_t v = column - anchorStart + 1;
    if (v < kMinStretch) {
        sequence_.setDuration(kMinStretch);
    } else if (v != anchor_->Dur()) {
        if (const TEffect* next = sequence_.effect(nextIndex_); next && column + 1 >= next->StartT())
            v = next->StartT() - anchorStart;
        sequence_.setDuration(clamp32(v));
    }
    repaint();
    grabOffset_ = clamp32(column - anchorStart - 1);
}

void TSequenceEditor::gridRelease(QMouseEvent& event, const TGridCell&) {
    if (event.button() == Qt::LeftButton) dragActive_ = false;
    if (event.buttons() == Qt::NoButton) endEdit();
}

void TSequenceEditor::gridDoubleClick() {
    if (sequence_.SelectionList().empty()) return;
    endEdit();
    // The double click arrives as its own event, not as a press; the flag
    // keeps a press that comes while the dialog is open from acting.
    skipNextPress_ = true;
    TEditEffectForm& form = ctx_.editForm;
    const TEffect& first = *sequence_.SelectionList().front();
    form.result().Assign(first);

    const auto& sel = sequence_.SelectionList();
    const bool live = !(playerLoaded && playerLoaded()) &&
                      std::all_of(sel.begin(), sel.end(), [this](const TEffect* s) {
                          return ctx_.unitLive(s->Device()) && ctx_.unitLink(s->Device()) != nullptr;
                      });
    if (live) {
        const Tlvx7340r& link = *ctx_.unitLink(first.Device());
        form.setMode((link.options() & 1) ? tMode::EDIT_SYNC_SE : tMode::EDIT_SYNC);
        form.setTAKE(link.takeCtrl());
        assignSequenceCallbacks(form, sequence_, ctx_.unitLink);
    } else {
        form.setMode(tMode::EDIT);
    }
    form.setInputLabels(ctx_.inputLabels);
    // A selected unit outside the facade's selection reports its take state
    // straight to the dialog while it is open (the window passes on the
    // reports of the units in the facade). Units are looked up again
    // afterwards: a close on a signal may have ended the links meanwhile.
    std::vector<int> hooked;
    if (live) {
        for (const TEffect* s : sel) {
            Tlvx7340r* link = ctx_.unitLink(s->Device());
            if (link == nullptr || link->OnTAKEchange) continue;
            link->OnTAKEchange = [this](Tlvx7340r* l, int unit) { unitTakeChanged(unit, l->takeCtrl()); };
            hooked.push_back(s->Device());
        }
    }
    const bool accepted = form.exec() == QDialog::Accepted;
    for (int unit : hooked)
        if (Tlvx7340r* link = ctx_.unitLink(unit)) link->OnTAKEchange = nullptr;
    skipNextPress_ = false;
    // Cancel leaves every selected record as it was (the dialog's result is
    // then the first record, which would otherwise be copied onto the rest).
    if (!accepted) return;

    const TEffect& result = form.result();
    for (const TEffect* s : sequence_.SelectionList()) {
        const TEffect* n = sequence_.effect(sequence_.nextEffectFrom(s->Device(), s->endTick()));
        if (n && (result.isHoldingEffect() || n->StartT() < std::int64_t{s->StartT()} + result.Dur())) {
            ctx_.dialogs.information(kTimeConflict);
            return;
        }
    }
    edit([&] {
        for (TEffect* s : sequence_.SelectionList()) {
            const auto start = s->StartT();
            const auto device = s->Device();
            const auto address = s->EFFADR();
            s->Assign(result);
            s->setStartT(start);
            s->setDevice(device);
            s->setEFFADR(address);
        }
    });
    nextIndex_ = sequence_.nextAfterSelection();
    previousIndex_ = sequence_.previousBeforeSelection();
    repaint();
}

void TSequenceEditor::unitTakeChanged(int unit, bool take) {
    if (ctx_.editForm.isVisible() && isSelectedUnit(unit)) ctx_.editForm.setTAKE(take);
}

// ------------------------------------------------------ effect control

void TSequenceEditor::BSeqEffEraseClick() {
    edit([this] {
        std::vector<int> positions;
        for (const TEffect* s : sequence_.SelectionList()) positions.push_back(sequence_.positionOf(s));
        std::sort(positions.rbegin(), positions.rend());
        for (int n : positions) {
            if (sequence_.effect(n) == anchor_) clearAnchor();
            sequence_.deleteEffect(n);
        }
        if (sequence_.count() == 0) eraseAll();
        else selectWithGroup(sequence_.count());
    });
    repaint();
}

void TSequenceEditor::eraseAll() {
    dragActive_ = false;
    skipNextPress_ = false;
    sequence_.clearEffects();
    clearAnchor();
    nextIndex_ = previousIndex_ = 0;
    setEffectButtonsEnabled(false);
    repaint();
}

void TSequenceEditor::BSeqEraseAllClick() {
    edit([this] { eraseAll(); });
}

void TSequenceEditor::BSeqExtendClick() {
    const auto sel = sequence_.SelectionList();
    const int count = static_cast<int>(sel.size());
    if (count < 2 || count > 3) {
        ctx_.dialogs.information("Select 2 or 3 effects to group !");
        return;
    }
    bool failed = false;
    for (int i = 1; i < count; ++i) {
        const TEffect& a = *sel[static_cast<std::size_t>(i - 1)];
        const TEffect& b = *sel[static_cast<std::size_t>(i)];
        if (b.Device() - a.Device() != 1) {
            ctx_.dialogs.information("Can only group contigus device !");
            failed = true;
        } else if (!TSequence::sameEffect(a, b)) {
            ctx_.dialogs.information("Can only group same effect !");
            failed = true;
        }
    }
    if (failed) return;
    edit([&] {
        for (int i = 0; i < count; ++i)
            sel[static_cast<std::size_t>(i)]->setEFFADR(encodeGroupAddress((count - 1) * 16 + i));
    });
    repaint();
}

void TSequenceEditor::BSeqSplitEffectClick() {
    edit([this] { sequence_.setEFFADR(0); });
    repaint();
}

// ------------------------------------------------------------ clipboard

void TSequenceEditor::TBSeqCopyClick() {
    clipboard_.clear();
    for (const TEffect* s : sequence_.SelectionList()) {
        auto copy = std::make_unique<TEffect>();
        copy->Assign(*s);
        clipboard_.push_back(std::move(copy));
    }
}

void TSequenceEditor::TBSeqPasteClick() {
    if (anchor_ == nullptr || clipboard_.empty()) return;
    const TEffect& first = *clipboard_.front();
    const std::int64_t unitShift = std::int64_t{first.Device()} - anchor_->Device();
    const std::int64_t tickShift = std::int64_t{first.StartT()} - anchor_->StartT();
    std::vector<std::unique_ptr<TEffect>> pasted;
    for (const auto& c : clipboard_) {
        auto e = std::make_unique<TEffect>();
        e->Assign(*c);
        e->setDevice(clamp32(c->Device() - unitShift));
        e->setStartT(clamp32(c->StartT() - tickShift));
        pasted.push_back(std::move(e));
    }

    // Out of range also covers a record that would start before the
    // sequence (a later unit's copy starting earlier than the first's).
    const std::int64_t end = std::int64_t{sequence_.Dur()} * 10;
    for (const auto& p : pasted) {
        if (p->Device() < 1 || p->Device() > kUnitCount || p->StartT() < 0 || p->endTick() > end) {
            ctx_.dialogs.information("Paste out of range");
            return;
        }
    }
    for (std::size_t i = 0; i < pasted.size(); ++i) {
        const TEffect& p = *pasted[i];
        if (i > 0 && sequence_.effectAt(p.Device(), p.StartT()) != 0) {
            ctx_.dialogs.information("Can't Paste on existing effect");
            return;
        }
        // Record 0 takes the anchor's place, so the search starts after it.
        const TEffect* n = sequence_.effect(sequence_.nextEffectFrom(p.Device(), p.StartT() + (i == 0 ? 1 : 0)));
        if (n && (p.isHoldingEffect() || n->StartT() < p.endTick())) {
            ctx_.dialogs.information(kTimeConflict);
            return;
        }
    }
    edit([&] {
        for (std::size_t i = 1; i < pasted.size(); ++i)
            sequence_.selectEffect(sequence_.addEffect(std::move(pasted[i])));
        anchor_->Assign(*pasted.front());
        sequence_.sortSelectionByDevice();
    });
    nextIndex_ = sequence_.nextAfterSelection();
    previousIndex_ = sequence_.previousBeforeSelection();
    repaint();
}

// ------------------------------------------------------------ properties

void TSequenceEditor::showProperties() {
    QSignalBlocker a(name_), b(duration_);
    name_->setText(fromLocal(sequence_.Name()));
    duration_->setValue(sequence_.Dur());
}

void TSequenceEditor::durationChanged(int seconds) {
    if (seconds > 0 && sequence_.lastUsedTick() < std::int64_t{seconds} * 10) {
        edit([&] { sequence_.setDur(seconds); }, kMergeDuration);
        repaint();
    } else {
        QSignalBlocker block(duration_);
        duration_->setValue(sequence_.Dur());
    }
}

void TSequenceEditor::nameEdited(const QString& text) {
    if (!text.isEmpty()) edit([&] { sequence_.setName(toLocal(text)); }, kMergeName);
}

// ----------------------------------------------------------------- files

bool TSequenceEditor::confirmDiscard() {
    if (!modified()) return true;
    switch (ctx_.dialogs.yesNoCancel("Save changes to " + fromLocal(sequence_.Name()) + "?")) {
    case Dialogs::Answer::Yes: return TBSeqSaveClick();
    case Dialogs::Answer::No: return true;
    case Dialogs::Answer::Cancel: break;
    }
    return false;
}

void TSequenceEditor::TBSeqNewClick() {
    if (!confirmDiscard()) return;
    sequence_.Assign(TSequence());
    clipboard_.clear();
    showProperties();
    eraseAll();
    resetHistory();
    autosave_->remove();
}

void TSequenceEditor::TBSeqOpenClick() {
    if (!confirmDiscard()) return;
    const QString path = ctx_.dialogs.openFileName("Open", {}, kFilter);
    if (path.isEmpty()) return;
    openSequenceFile(path);
}

void TSequenceEditor::openSequenceFile(const QString& path) {
    sequence_.clearSelection();
    clearAnchor();
    // A file that cannot be read leaves the sequence as it was, its file
    // name too, so that a later Save does not go over the foreign file.
    const std::string previous = sequence_.SeqFileName();
    sequence_.setSeqFileName(toLocal(path));
    bool valid = false;
    QString failure = path + " Not a valid sequence file";
    try {
        valid = sequence_.readFile();
    } catch (const EFileError& e) {
        failure = fromLocal(e.what());
    }
    if (!valid) {
        sequence_.setSeqFileName(previous);
        ctx_.dialogs.error(failure);
        repaint();
        return;
    }
    lastFolder_ = QFileInfo(path).absolutePath();
    if (const int dropped = sequence_.recordsWithoutUnit(); dropped > 0)
        ctx_.dialogs.information(path + QStringLiteral(": %1 record(s) name no unit and were left out").arg(dropped));
    showProperties();
    if (sequence_.count() == 0) {
        eraseAll();
    } else {
        setEffectButtonsEnabled(true);
        selectWithGroup(1);
        grid_->setFocus();
    }
    repaint();
    resetHistory();
    autosave_->remove();
}

bool TSequenceEditor::writeSequence() {
    try {
        sequence_.writeFile();
    } catch (const EFileError& e) {
        ctx_.dialogs.error(fromLocal(e.what()));
        return false;
    }
    undo_->setClean();
    autosave_->remove();
    lastFolder_ = QFileInfo(fromLocal(sequence_.SeqFileName())).absolutePath();
    if (refreshPlaylist) refreshPlaylist();
    return true;
}

bool TSequenceEditor::TBSeqSaveClick() {
    if (fromLocal(sequence_.SeqFileName()) == kNeverSaved) return TBSeqSaveAsClick();
    return writeSequence();
}

bool TSequenceEditor::TBSeqSaveAsClick() {
    const QString current = fromLocal(sequence_.SeqFileName());
    const QString folder = current == kNeverSaved ? QString() : QFileInfo(current).absolutePath() + "/";
    QString path = ctx_.dialogs.saveFileName("Save As", folder + fromLocal(sequence_.Name()) + ".seq", kFilter);
    if (path.isEmpty()) return false;
    if (QFileInfo(path).suffix().isEmpty()) path += ".seq";
    // The sequence takes the new name only once it is saved under it.
    const std::string oldName = sequence_.Name();
    const std::string oldFile = sequence_.SeqFileName();
    sequence_.setName(toLocal(QFileInfo(path).completeBaseName()));
    sequence_.setSeqFileName(toLocal(path));
    if (!writeSequence()) {
        sequence_.setName(oldName);
        sequence_.setSeqFileName(oldFile);
        return false;
    }
    name_->setText(QFileInfo(path).completeBaseName());
    return true;
}

// -------------------------------------------------------------- recovery

void TSequenceEditor::offerRecovery() {
    const auto bytes = autosave_->load();
    if (!bytes) return;
    // Declined, the copy stays until the next save or a clean exit: an answer
    // forced by a signal during the question loses nothing.
    if (!ctx_.dialogs.confirmDefaultYes("The sequence being edited when the program last stopped was not saved. "
                                        "Restore it?"))
        return;
    if (!sequence_.readText(*bytes)) {
        autosave_->remove();
        return;
    }
    clearAnchor();
    refresh();
    resetHistory();
    // Restored but not saved: it differs from every file.
    undo_->resetClean();
    if (onModifiedChanged) onModifiedChanged(true);
}

void TSequenceEditor::closeDown(bool unsavedKept) {
    if (!unsavedKept) autosave_->remove();
    else if (modified()) autosave_->writeNow();
}

} // namespace brv
