#include "sequencing/sequence_live_callbacks.h"

#include "device/unit_link.h"
#include "model/sequence.h"
#include "sequencing/edit_effect_form.h"

namespace brv {

void assignSequenceCallbacks(TEditEffectForm& form, const TSequence& sequence,
                             std::function<Tlvx7340r*(int unit)> unitLink) {
    // Runs write(link, working record, selected record) for every selected
    // record whose unit has a link.
    auto toUnits = [&sequence, unitLink](auto write) {
        return [&sequence, unitLink, write](TEditEffectForm* edited) {
            for (const TEffect* s : sequence.SelectionList())
                if (Tlvx7340r* link = unitLink(s->Device())) write(*link, edited->working(), *s, *edited);
        };
    };
    using L = Tlvx7340r;
    using E = TEffect;
    using F = TEditEffectForm;
    form.OnICHPchange = toUnits([](L& l, const E& w, const E&, F&) { l.setPrevChannel(w.PrevC()); });
    form.OnDURchange = toUnits([](L& l, const E& w, const E&, F&) { l.setEffectDuration(w.Dur()); });
    form.OnEFFECTchange = toUnits([](L& l, const E& w, const E& s, F&) {
        l.setEffect(livePreviewEffectNumber(w.EffType()));
        l.setEffectAdress(s.EFFADR());
    });
    form.OnEFFHPOchange = toUnits([](L& l, const E& w, const E&, F&) { l.setEffectHPos(w.HPOS()); });
    form.OnEFFVPOchange = toUnits([](L& l, const E& w, const E&, F&) { l.setEffectVPos(w.VPOS()); });
    form.OnEFFSIZchange = toUnits([](L& l, const E& w, const E&, F&) { l.setEffectSize(w.SIZE()); });
    form.OnEFFHSIZchange = toUnits([](L& l, const E& w, const E&, F&) { l.setSizehorpip(w.HSIZE()); });
    form.OnEFFHMPchange = toUnits([](L& l, const E& w, const E&, F&) { l.setEffectHMaskPos(w.HMP()); });
    form.OnEFFVMPchange = toUnits([](L& l, const E& w, const E&, F&) { l.setEffectVMaskPos(w.VMP()); });
    form.OnEFFHMSchange = toUnits([](L& l, const E& w, const E&, F&) { l.setEffectHMaskSiz(w.HMS()); });
    form.OnEFFVMSchange = toUnits([](L& l, const E& w, const E&, F&) { l.setEffectVMaskSiz(w.VMS()); });
    form.OnTAKEchange = toUnits([](L& l, const E&, const E&, F& f) { l.setTakeCtrl(f.TAKE()); });
}

} // namespace brv
