#pragma once

#include "device/unit_limits.h"
#include "model/sequence.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPushButton;
class QSpinBox;
class QToolButton;
class QUndoStack;

namespace brv {

class Dialogs;
class EventLoop;
class TEditEffectForm;
class TEditorAutosave;
class TEffectListPanel;
class TNameForm;
class TSequenceState;
class Tlvx7340r;
class SequenceGrid;
struct TGridCell;

// The "Se&quences" tab: the editor sequence on its time grid, the effect
// control buttons, the sequence's name and length, the file and clipboard
// tool buttons, undo and redo, and the effect list. Every change to the
// sequence is one step on the undo stack; the stack's clean state is the
// sequence as last saved or opened, and while it differs the editor keeps a
// recovery copy.
class TSequenceEditor final : public QWidget {
public:
    static constexpr int kInputs = kInputCount;

    // What the editor needs from the window.
    struct Context {
        Dialogs& dialogs;
        EventLoop& loop;
        TEditEffectForm& editForm;
        TNameForm& nameForm;
        const std::array<QString, kInputs>& inputLabels;
        QString recoveryFolder;
        // The link of a unit, or null.
        std::function<Tlvx7340r*(int unit)> unitLink;
        // Usable and marked valid in the configuration panel.
        std::function<bool(int unit)> unitLive;
    };

    explicit TSequenceEditor(Context context, QWidget* parent = nullptr);
    ~TSequenceEditor() override;

    // Hooks, empty until the pages that fill them exist.
    // Whether the player holds a loaded sequence (the grid's double click is
    // then never live).
    std::function<bool()> playerLoaded;
    // Runs after every save: the playlist replaces its entries of the saved
    // file with the new sequence.
    std::function<void()> refreshPlaylist;
    // The sequence now differs from its file, or no longer does.
    std::function<void(bool modified)> onModifiedChanged;

    TSequence& sequence() { return sequence_; }
    const TSequence& sequence() const { return sequence_; }
    SequenceGrid* grid() const { return grid_; }
    TEffectListPanel* effectListPanel() const { return effectList_; }
    QUndoStack* undoStack() const { return undo_; }
    const std::vector<std::unique_ptr<TEffect>>& clipboard() const { return clipboard_; }
    // The record last hit or created by a left click, or null.
    const TEffect* anchorEffect() const { return anchor_; }
    bool modified() const;
    // The folder of the sequence file last opened or saved; empty before any.
    const QString& sequenceFolder() const { return lastFolder_; }

    // Operator actions.
    void BSeqEffEraseClick();
    void BSeqEraseAllClick();
    void BSeqExtendClick();
    void BSeqSplitEffectClick();
    void TBSeqNewClick();
    void TBSeqOpenClick();
    // Reads path into the editor, as Open does once the file is chosen; a
    // file that is no sequence is reported and changes nothing.
    void openSequenceFile(const QString& path);
    bool TBSeqSaveClick();
    bool TBSeqSaveAsClick();
    void TBSeqCopyClick();
    void TBSeqPasteClick();

    // Asks "Save changes to <name>?" when there are unsaved changes; false
    // when the operator cancels (or the save fails).
    bool confirmDiscard();
    // At start-up: offers a recovery copy left by an earlier run.
    void offerRecovery();
    // At the end of the run. A clean exit drops the recovery copy; a close
    // on a signal, which asks nothing, writes it when there are unsaved
    // changes and otherwise leaves whatever copy there is for the next start.
    void closeDown(bool unsavedKept);
    // The live dialog follows a unit's take state when the unit is one of
    // the selected records'.
    void unitTakeChanged(int unit, bool take);

    void setUnitName(int unit, const QString& name);
    // Shows the sequence again after a change made from outside the editor.
    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Context ctx_;
    // One object for the whole run: New and Open refill it, so that what
    // refers to it (the grid, the dialog's live callbacks) stays valid.
    TSequence sequence_;
    std::vector<std::unique_ptr<TEffect>> clipboard_;
    TEffect* anchor_ = nullptr;
    // A clicked record refused for a time conflict: it is the anchor but is
    // not part of the sequence.
    std::unique_ptr<TEffect> detachedAnchor_;
    bool dragActive_ = false;
    QString lastFolder_;
    // The status line under the grid: the time and unit under the mouse,
    // the selected record's start, length and input.
    QLabel* status_ = nullptr;
    int hoveredUnit_ = 0;
    std::int64_t hoveredTick_ = -1;
    void showStatus();
    // A unit's configured name, or "unit N" when it has none.
    QString unitText(int unit) const;
    bool skipNextPress_ = false;
    int nextIndex_ = 0;
    int previousIndex_ = 0;
    int grabOffset_ = 0;

    QUndoStack* undo_ = nullptr;
    std::unique_ptr<TSequenceState> pendingBefore_;
    int pendingMergeId_ = -1;
    std::unique_ptr<TEditorAutosave> autosave_;

    SequenceGrid* grid_ = nullptr;
    TEffectListPanel* effectList_ = nullptr;
    std::array<QPushButton*, 4> effectButtons_{};
    QLineEdit* name_ = nullptr;
    QSpinBox* duration_ = nullptr;

    void buildControls();
    void wireGrid();
    void addToolButton(QHBoxLayout* bar, const char* name, const QString& text, const QString& hint,
                       std::function<void()> action);

    // Undo: an edit brackets one change; a change that leaves the file text
    // as it was leaves no step.
    void beginEdit(int mergeId = -1);
    void endEdit();
    template <typename Fn> void edit(Fn&& change, int mergeId = -1) {
        const bool outer = pendingBefore_ == nullptr;
        if (outer) beginEdit(mergeId);
        change();
        if (outer) endEdit();
    }
    void afterRestore();
    void resetHistory();

    // The grid's rules.
    void gridPress(QMouseEvent& event, const TGridCell& cell);
    void gridMove(QMouseEvent& event, const TGridCell& cell);
    void gridRelease(QMouseEvent& event, const TGridCell& cell);
    void gridDoubleClick();
    void selectWithGroup(int k);
    void moveSelection(int column);
    void stretchAnchor(int column);
    void eraseAll();
    void clearAnchor();
    void setEffectButtonsEnabled(bool enabled);
    void repaint();
    void showProperties();
    void durationChanged(int seconds);
    void nameEdited(const QString& text);
    bool writeSequence();
    bool isSelectedUnit(int unit) const;
};

} // namespace brv
