#pragma once

#include "control/page_wiring.h"
#include "device/unit_limits.h"

#include <QString>

#include <array>
#include <functional>

namespace brv {

class TEditEffectForm;
class TExtendedPage;

// Lends the one edit-effect dialog to the "Extended" page: a preset key's
// right button edits the preset, a grid double click the screen's effect,
// live while the Extended key is down. A live edit writes each change to
// the unit of the current screen, or to every unit of its wall, and keeps
// the dialog's "Take" in step with that unit's take state.
class TExtendedEditing {
public:
    using InputLabels = std::array<QString, kInputCount>;

    // onSettingsTab tells whether the "&Settings" tab is the one shown.
    TExtendedEditing(TExtendedPage& page, TEditEffectForm& form, const InputLabels& labels,
                     std::function<bool()> onSettingsTab);

    void connectTo(const PageWiring& wiring);

private:
    TExtendedPage& page_;
    TEditEffectForm& form_;
    const InputLabels& labels_;
    std::function<bool()> onSettingsTab_;
    bool editing_ = false;

    void assignCallbacks();
};

} // namespace brv
