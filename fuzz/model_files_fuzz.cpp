// Feeds arbitrary bytes to the sequence and effect-list readers. Checks: no
// crash, the number of records stays within the readers' fixed bound, and a
// file that reads as valid is written and read back to the same records and
// the same text. A file that declares many blank records is only counted:
// writing and reading back a hundred thousand of them would slow the fuzzer
// down without reaching new code.
#include "model/effect_lines.h"
#include "model/effect_list.h"
#include "model/sequence.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "model_files_fuzz: %s\n", what);
    std::abort();
}

constexpr int kRoundTripRecords = 1000;

bool sameRecord(const brv::TEffect& a, const brv::TEffect& b) {
    return a.Name() == b.Name() && a.Device() == b.Device() && a.EffType() == b.EffType() && a.PrevC() == b.PrevC() &&
           a.StartT() == b.StartT() && a.Dur() == b.Dur() && a.HPOS() == b.HPOS() && a.VPOS() == b.VPOS() &&
           a.SIZE() == b.SIZE() && a.HSIZE() == b.HSIZE() && a.HMP() == b.HMP() && a.VMP() == b.VMP() &&
           a.HMS() == b.HMS() && a.VMS() == b.VMS() && a.EFFADR() == b.EFFADR();
}

void sequenceRoundTrip(std::string_view input) {
    brv::TSequence first;
    if (!first.readText(input)) {
        check(first.count() == 0 && first.Name() == "No Name", "a rejected file changed the sequence");
        return;
    }
    check(first.count() <= brv::kMaxEffectsRead, "more records than the readers' bound");
    if (first.count() > kRoundTripRecords) return;
    const std::string text = first.toText();
    brv::TSequence second;
    check(second.readText(text), "a written sequence does not read back");
    check(second.Name() == first.Name() && second.Dur() == first.Dur(), "sequence header changed");
    check(second.count() == first.count(), "sequence record count changed");
    for (int n = 1; n <= first.count(); ++n)
        check(sameRecord(*first.effect(n), *second.effect(n)), "sequence record changed");
    check(second.toText() == text, "sequence text changed");
}

void effectListRoundTrip(std::string_view input) {
    brv::TEffectList first;
    if (!first.readText(input)) {
        check(first.Count() == 0 && first.listName() == "No Name", "a rejected file changed the list");
        return;
    }
    check(first.Count() <= brv::kMaxEffectsRead, "more records than the readers' bound");
    if (first.Count() > kRoundTripRecords) return;
    const std::string text = first.toText();
    brv::TEffectList second;
    check(second.readText(text), "a written effect list does not read back");
    check(second.listName() == first.listName(), "effect list name changed");
    check(second.Count() == first.Count(), "effect list record count changed");
    for (int i = 0; i < first.Count(); ++i)
        check(sameRecord(first.item(i), second.item(i)), "effect list record changed");
    check(second.toText() == text, "effect list text changed");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    sequenceRoundTrip(input);
    effectListRoundTrip(input);
    return 0;
}
