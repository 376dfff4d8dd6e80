#pragma once

#include "model/effect.h"

#include <functional>

namespace brv {

class Tlvx7340r;

// Prepares a unit for a record: writes the unit's effect registers from the
// record, each only when the unit's mirrored value differs. STOP_HOLDING
// writes nothing; holding kinds leave the duration alone; shadow kinds write
// the shadow position, size and intensity; picture kinds the picture and
// mask. The preview input and the take are not part of this.
void writeEffectToUnit(const TEffect& e, Tlvx7340r& link);

// The link of a unit number 1 to 16, or nullptr when that unit has none.
using TUnitLinkOf = std::function<Tlvx7340r*(int unit)>;

// Writes e to the link of unit e.Device(); a Device outside 1 to 16, or a
// unit without a link, writes nothing. Returns whether a link was found.
bool writeEffectToUnit(const TEffect& e, const TUnitLinkOf& linkOf);

} // namespace brv
