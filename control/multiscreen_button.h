#pragma once

#include "control/unit_roster.h"

#include <QPushButton>

namespace brv {

class Dialogs;
class TMultiScreenForm;

// The button "Multi-screens" beside the unit boxes: it opens the dialog
// "Multi-Screen" on every connected unit of the driven type, selected or
// not, and when the dialog closes, by OK or Cancel, writes each of those
// units its wall code (edgadr) on its own link.
class TMultiScreenButton final : public QPushButton {
    Q_OBJECT

public:
    TMultiScreenButton(const TUnitRoster& roster, Dialogs& dialogs, QWidget* parent = nullptr);

    TMultiScreenForm* form() const { return form_; }

    // Fills the dialog and opens it (window-modal, without a nested event
    // loop, so that closing the program is never held up by it).
    void MultiscreenClick();
    // Closes an open dialog without writing anything (the program closes).
    void abandon();

private:
    const TUnitRoster& roster_;
    TMultiScreenForm* form_;

    void writeCodes();
};

} // namespace brv
