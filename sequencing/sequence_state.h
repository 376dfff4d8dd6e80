#pragma once

#include "model/sequence.h"

#include <memory>
#include <string>
#include <vector>

namespace brv {

// A copy of the editor sequence at one moment, for undo: its name, length,
// records and which of them were selected. The file name is not part of it:
// undoing an edit does not move the sequence to another file. The name
// goes with the file: a state from before a Save As under another file
// leaves the name the sequence has now (that of its file).
class TSequenceState {
public:
    explicit TSequenceState(const TSequence& sequence);

    // The sequence's file text at that moment: two states with equal text
    // hold the same show.
    const std::string& text() const { return text_; }
    // Replaces the sequence's name, length, records and selection.
    void restoreInto(TSequence& sequence) const;

private:
    TSequence copy_;
    std::vector<int> selected_;
    std::string text_;
};

} // namespace brv
