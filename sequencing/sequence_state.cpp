#include "sequencing/sequence_state.h"

namespace brv {

TSequenceState::TSequenceState(const TSequence& sequence) : text_(sequence.toText()) {
    copy_.Assign(sequence);
    for (const TEffect* e : sequence.SelectionList()) selected_.push_back(sequence.positionOf(e));
}

void TSequenceState::restoreInto(TSequence& sequence) const {
    const std::string fileName = sequence.SeqFileName();
    const std::string name = sequence.Name();
    const bool sameFile = copy_.SeqFileName() == fileName;
    sequence.Assign(copy_);
    sequence.setSeqFileName(fileName);
    if (!sameFile) sequence.setName(name);
    for (int n : selected_) sequence.selectEffect(n);
}

} // namespace brv
