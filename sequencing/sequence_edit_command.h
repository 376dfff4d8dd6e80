#pragma once

#include "sequencing/sequence_state.h"

#include <QUndoCommand>

#include <functional>
#include <memory>

namespace brv {

// One undoable change to the editor sequence, held as the sequence before
// and after it. The change has already been made when the command is pushed,
// so its first redo does nothing. Consecutive commands with the same merge
// id (typing a name, stepping the duration) become one step.
class TSequenceEditCommand final : public QUndoCommand {
public:
    // afterRestore runs after every undo and redo so that the editor shows
    // the restored sequence.
    TSequenceEditCommand(TSequence& sequence, std::unique_ptr<TSequenceState> before,
                         std::unique_ptr<TSequenceState> after, int mergeId, std::function<void()> afterRestore);

    void undo() override;
    void redo() override;
    int id() const override { return mergeId_; }
    bool mergeWith(const QUndoCommand* other) override;

private:
    TSequence& sequence_;
    std::unique_ptr<TSequenceState> before_;
    std::unique_ptr<TSequenceState> after_;
    int mergeId_;
    std::function<void()> afterRestore_;
    bool done_ = true;
};

} // namespace brv
