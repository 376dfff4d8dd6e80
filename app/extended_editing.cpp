#include "app/extended_editing.h"

#include "control/extended_page.h"
#include "device/unit_link.h"
#include "sequencing/edit_effect_form.h"

namespace brv {

TExtendedEditing::TExtendedEditing(TExtendedPage& page, TEditEffectForm& form, const InputLabels& labels,
                                   std::function<bool()> onSettingsTab)
    : page_(page), form_(form), labels_(labels), onSettingsTab_(std::move(onSettingsTab)) {
    page_.editEffect = [this](const TExtendedPage::EffectEditRequest& request) {
        if (request.live) {
            form_.setMode(request.softEdge ? tMode::SYNC_SE : tMode::SYNC);
            form_.setTAKE(request.take);
            assignCallbacks();
        } else {
            form_.setMode(request.softEdge ? tMode::ASYNC_SE : tMode::ASYNC);
        }
        form_.setInputLabels(labels_);
        form_.result().Assign(request.effect);
        editing_ = true;
        form_.exec();
        editing_ = false;
        request.effect.Assign(form_.result());
    };
}

void TExtendedEditing::connectTo(const PageWiring& wiring) {
    wiring.onFacadeChange(Reg::TAKE, [this](Tlvx7340r* sender, int unit) {
        if (editing_ && sender && onSettingsTab_() && unit == page_.currentUnit()) form_.setTAKE(sender->takeCtrl());
    });
}

void TExtendedEditing::assignCallbacks() {
    using F = TEditEffectForm;
    // Each change goes to the units of the current screen's wall, with the
    // working record's value.
    auto toScreens = [this](auto write) {
        return [this, write](F* form) {
            for (Tlvx7340r* link : page_.liveTargets()) write(*link, *form);
        };
    };
    form_.OnICHPchange = toScreens([](Tlvx7340r& l, F& f) { l.setPrevChannel(f.working().PrevC()); });
    form_.OnDURchange = toScreens([](Tlvx7340r& l, F& f) { l.setEffectDuration(f.working().Dur()); });
    form_.OnEFFECTchange =
        toScreens([](Tlvx7340r& l, F& f) { l.setEffect(deviceEffectNumber(f.working().EffType())); });
    form_.OnEFFHPOchange = toScreens([](Tlvx7340r& l, F& f) { l.setEffectHPos(f.working().HPOS()); });
    form_.OnEFFVPOchange = toScreens([](Tlvx7340r& l, F& f) { l.setEffectVPos(f.working().VPOS()); });
    form_.OnEFFSIZchange = toScreens([](Tlvx7340r& l, F& f) { l.setEffectSize(f.working().SIZE()); });
    form_.OnEFFHSIZchange = toScreens([](Tlvx7340r& l, F& f) { l.setSizehorpip(f.working().HSIZE()); });
    form_.OnEFFHMPchange = toScreens([](Tlvx7340r& l, F& f) { l.setEffectHMaskPos(f.working().HMP()); });
    form_.OnEFFVMPchange = toScreens([](Tlvx7340r& l, F& f) { l.setEffectVMaskPos(f.working().VMP()); });
    form_.OnEFFHMSchange = toScreens([](Tlvx7340r& l, F& f) { l.setEffectHMaskSiz(f.working().HMS()); });
    form_.OnEFFVMSchange = toScreens([](Tlvx7340r& l, F& f) { l.setEffectVMaskSiz(f.working().VMS()); });
    form_.OnTAKEchange = toScreens([](Tlvx7340r& l, F& f) { l.setTakeCtrl(f.TAKE()); });
}

} // namespace brv
