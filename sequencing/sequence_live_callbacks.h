#pragma once

#include <functional>

namespace brv {

class TEditEffectForm;
class TSequence;
class Tlvx7340r;

// Points the dialog's callbacks at the units of the editor's selected
// records: each change made with "Display" down is written to the unit of
// every selected record. Titles and pictures are sent as their holding
// kinds so that the picture stays up while it is being adjusted, each unit
// with its own group address.
void assignSequenceCallbacks(TEditEffectForm& form, const TSequence& sequence,
                             std::function<Tlvx7340r*(int unit)> unitLink);

} // namespace brv
