#pragma once

#include "model/effect.h"
#include "model/group_address.h"
#include "model/sequence.h"

namespace brv {

// Whether m is the member of e's group rowStep units away (-1 the unit
// above, +1 the one below): same start, and the group position that far
// from e's in a group of the same size. A hand-edited file can leave a
// grouped record without its partners; such a record stands alone.
inline bool isGroupMember(const TEffect& e, const TEffect& m, int rowStep) {
    const int g = decodeGroupAddress(e.EFFADR());
    return e.EFFADR() >= 1 && m.StartT() == e.StartT() && m.Device() == e.Device() + rowStep &&
           decodeGroupAddress(m.EFFADR()) == g + rowStep && groupSizeOf(g) == groupSizeOf(g + rowStep);
}

// Adds record k and the members of its group present in s to s's
// selection, ordered by unit.
inline void selectGroupOf(TSequence& s, int k) {
    const TEffect* e = s.effect(k);
    if (e == nullptr) return;
    const int g = decodeGroupAddress(e->EFFADR());
    const int p = groupPositionOf(g);
    for (int i = 0; i < groupSizeOf(g); ++i) {
        if (i == p) {
            s.selectEffect(k);
            continue;
        }
        const int m = s.effectAt(e->Device() - p + i, e->StartT());
        if (m != 0 && isGroupMember(*e, *s.effect(m), i - p)) s.selectEffect(m);
    }
    s.sortSelectionByDevice();
}

} // namespace brv
