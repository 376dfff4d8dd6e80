#include "sequencing/sequence_edit_command.h"

namespace brv {

TSequenceEditCommand::TSequenceEditCommand(TSequence& sequence, std::unique_ptr<TSequenceState> before,
                                           std::unique_ptr<TSequenceState> after, int mergeId,
                                           std::function<void()> afterRestore)
    : sequence_(sequence), before_(std::move(before)), after_(std::move(after)), mergeId_(mergeId),
      afterRestore_(std::move(afterRestore)) {}

void TSequenceEditCommand::undo() {
    before_->restoreInto(sequence_);
    done_ = false;
    afterRestore_();
}

void TSequenceEditCommand::redo() {
    if (done_) return; // pushed after the change was made
    after_->restoreInto(sequence_);
    done_ = true;
    afterRestore_();
}

bool TSequenceEditCommand::mergeWith(const QUndoCommand* other) {
    if (other->id() != id() || id() < 0) return false;
    // Merging happens as the newer command is pushed, with the sequence in
    // that command's after state.
    after_ = std::make_unique<TSequenceState>(sequence_);
    return true;
}

} // namespace brv
