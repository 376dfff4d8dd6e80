#include "model/sequence.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace brv {

void TSequence::Assign(const TPersistent& source) {
    const auto* s = dynamic_cast<const TSequence*>(&source);
    if (!s || s == this) return;
    TRecords copies;
    copies.reserve(s->FEffectList.size());
    for (const auto& r : s->FEffectList) {
        auto c = std::make_unique<TEffect>();
        c->Assign(*r);
        copies.push_back(std::move(c));
    }
    FName = s->FName;
    FDur = s->FDur;
    FSeqFileName = s->FSeqFileName;
    FSelectionList.clear();
    FEffectList = std::move(copies);
}

TEffect* TSequence::effect(int n) const {
    if (n < 1 || n > count()) return nullptr;
    return FEffectList[static_cast<std::size_t>(n - 1)].get();
}

int TSequence::positionOf(const TEffect* e) const {
    if (!e) return 0;
    for (std::size_t i = 0; i < FEffectList.size(); ++i)
        if (FEffectList[i].get() == e) return static_cast<int>(i) + 1;
    return 0;
}

int TSequence::addEffect(std::unique_ptr<TEffect> e) {
    if (!e) return 0;
    FEffectList.push_back(std::move(e));
    return count();
}

void TSequence::deleteEffect(int n) {
    TEffect* e = effect(n);
    if (!e) return;
    std::erase(FSelectionList, e);
    FEffectList.erase(FEffectList.begin() + (n - 1));
}

void TSequence::clearEffects() {
    FSelectionList.clear();
    FEffectList.clear();
}

// ---- grouped properties ----

namespace {

template <typename T> T readFirst(const TEffect* first, T (TEffect::*get)() const, T fallback) {
    return first ? (first->*get)() : fallback;
}

template <typename T> void writeAll(const TSequence::TSelection& selection, void (TEffect::*set)(T), T v) {
    for (TEffect* e : selection) (e->*set)(v);
}

} // namespace

#define BRV_GROUPED(prop, field, type, fallback) \
    type TSequence::prop() const { return readFirst<type>(firstSelected(), &TEffect::field, fallback); } \
    void TSequence::set##prop(type v) { writeAll<type>(FSelectionList, &TEffect::set##field, v); }

BRV_GROUPED(EffType, EffType, tEffType, tEffType::CUT)
BRV_GROUPED(PrevC, PrevC, std::int32_t, 1)
BRV_GROUPED(StartT, StartT, std::int32_t, 0)
BRV_GROUPED(Duration, Dur, std::int32_t, 5)
BRV_GROUPED(HPOS, HPOS, std::int32_t, 128)
BRV_GROUPED(VPOS, VPOS, std::int32_t, 128)
BRV_GROUPED(SIZE, SIZE, std::int32_t, 100)
BRV_GROUPED(HSIZE, HSIZE, std::int32_t, 100)
BRV_GROUPED(HMP, HMP, std::int32_t, 128)
BRV_GROUPED(VMP, VMP, std::int32_t, 128)
BRV_GROUPED(HMS, HMS, std::int32_t, 200)
BRV_GROUPED(VMS, VMS, std::int32_t, 200)
BRV_GROUPED(EFFADR, EFFADR, std::int32_t, 0)

#undef BRV_GROUPED

// ---- selection ----

void TSequence::selectEffect(int n) {
    TEffect* e = effect(n);
    if (!e || std::find(FSelectionList.begin(), FSelectionList.end(), e) != FSelectionList.end()) return;
    FSelectionList.push_back(e);
}

void TSequence::deselectEffect(int n) {
    if (TEffect* e = effect(n)) std::erase(FSelectionList, e);
}

void TSequence::clearSelection() { FSelectionList.clear(); }

bool TSequence::isSelected(int n) const {
    const TEffect* e = effect(n);
    return e && std::find(FSelectionList.begin(), FSelectionList.end(), e) != FSelectionList.end();
}

void TSequence::sortSelectionByDevice() {
    std::stable_sort(FSelectionList.begin(), FSelectionList.end(),
                     [](const TEffect* a, const TEffect* b) { return a->Device() < b->Device(); });
}

// ---- time queries ----

int TSequence::effectAt(int device, std::int64_t t) const {
    for (int n = count(); n >= 1; --n) {
        const TEffect& e = *FEffectList[static_cast<std::size_t>(n - 1)];
        if (e.Device() == device && e.covers(t)) return n;
    }
    return 0;
}

int TSequence::lastEndingEffect() const {
    int best = 0;
    std::int64_t bestEnd = 0;
    for (int n = 1; n <= count(); ++n) {
        const std::int64_t end = FEffectList[static_cast<std::size_t>(n - 1)]->endTick();
        if (best == 0 || end > bestEnd) {
            best = n;
            bestEnd = end;
        }
    }
    return best;
}

std::int32_t TSequence::lastUsedTick() const {
    const TEffect* e = effect(lastEndingEffect());
    if (!e) return 0;
    const std::int64_t tick = e->isHoldingEffect() ? e->StartT() : e->endTick() - 1;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(tick, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

int TSequence::firstEffectOf(int device) const {
    return nextEffectFrom(device, std::numeric_limits<std::int64_t>::min());
}

int TSequence::nextEffectFrom(int device, std::int64_t t, int ignore) const {
    const std::int64_t end = endOfSequence();
    int best = 0;
    std::int32_t bestStart = 0;
    for (int n = 1; n <= count(); ++n) {
        if (n == ignore) continue;
        const TEffect& e = *FEffectList[static_cast<std::size_t>(n - 1)];
        if (e.Device() != device || e.StartT() < t || e.StartT() >= end) continue;
        if (best == 0 || e.StartT() < bestStart) {
            best = n;
            bestStart = e.StartT();
        }
    }
    return best;
}

int TSequence::previousEffectBefore(int device, std::int64_t t) const {
    int best = 0;
    std::int64_t bestEnd = 0;
    for (int n = 1; n <= count(); ++n) {
        const TEffect& e = *FEffectList[static_cast<std::size_t>(n - 1)];
        if (e.Device() != device || e.StartT() >= t) continue;
        const std::int64_t end = e.endTick();
        if (end > bestEnd) { // a record must end after tick 0 to count
            best = n;
            bestEnd = end;
        }
    }
    return best;
}

int TSequence::nextAfterSelection() const {
    int best = 0;
    for (const TEffect* s : FSelectionList) {
        const int c = nextEffectFrom(s->Device(), s->endTick());
        if (c != 0 && (best == 0 || effect(c)->StartT() < effect(best)->StartT())) best = c;
    }
    return best;
}

int TSequence::previousBeforeSelection() const {
    int best = 0;
    for (const TEffect* s : FSelectionList) {
        const int c = previousEffectBefore(s->Device(), s->StartT());
        if (c != 0 && (best == 0 || effect(c)->endTick() > effect(best)->endTick())) best = c;
    }
    return best;
}

bool TSequence::sameEffect(const TEffect& a, const TEffect& b) {
    return a.EffType() == b.EffType() && a.Dur() == b.Dur() && a.StartT() == b.StartT();
}

bool TSequence::fitsInTime(int device, std::int64_t t, std::int64_t u, bool holding, int ignore) const {
    const TEffect* n = effect(nextEffectFrom(device, t, ignore));
    if (!n) return true;
    if (holding) return false; // a holding record must be its unit's last
    return n->StartT() >= t + u;
}

} // namespace brv
