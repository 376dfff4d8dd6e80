#include "sequencing/sequence_state.h"

namespace brv {

TSequenceState::TSequenceState(const TSequence& sequence) : text_(sequence.toText()) {
    copy_.Assign(sequence);
    for (const TEffect* e : sequence.SelectionList()) selected_.push_back(sequence.positionOf(e));
}

void TSequenceState::restoreInto(TSequence& sequence) const {
    const std::string fileName = sequence.SeqFileName();
    sequence.Assign(copy_);
    sequence.setSeqFileName(fileName);
    for (int n : selected_) sequence.selectEffect(n);
}

} // namespace brv
