#pragma once

#include "control/page_wiring.h"

#include <QString>

#include <cstdint>
#include <span>
#include <vector>

class QButtonGroup;
class QRadioButton;
class QWidget;

namespace brv {

class TMultiLvx7340r;

// One radio button of a register choice: its object name ("%1" stands for
// the channel suffix "main" or "prev" where the choice has twins), caption,
// and the value it writes.
struct TChoiceButton {
    const char* name;
    const char* caption;
    std::uint32_t value;
};

// When the operator's button writes its value.
enum class ChoiceWrite : std::uint8_t {
    Press,          // on mouse-down, unconditionally
    Click,          // on click, unconditionally
    ClickIfChanged, // on click, only when the button is checked and the units hold another value
};

// How a report picks the button and how disagreement shows.
struct TChoiceRule {
    ChoiceWrite write;
    bool truth;         // the value counts as zero or non-zero (a Yes/No pair)
    int fallback;       // button shown for a value no button has
    bool colourButtons; // the buttons take the mixed colour; else only the widgets added by colourAlso
};

// A group of radio buttons that writes one register of the selected units
// and shows the first selected unit's value, in the mixed colour while the
// units disagree. The buttons are made here; the page lays them out.
class TRegisterChoice {
public:
    TRegisterChoice(TMultiLvx7340r& facade, Reg reg, TChoiceRule rule, std::span<const TChoiceButton> buttons,
                    const QString& suffix, QWidget* parent);

    const std::vector<QRadioButton*>& buttons() const { return buttons_; }
    Reg reg() const { return reg_; }
    // A caption or group box that takes the group's colour too.
    void colourAlso(QWidget* widget);
    // Registers show() for the register's reports.
    void connectTo(const PageWiring& wiring);
    // The report: check the first unit's button, colour the group.
    void show();
    // The button index a value shows as.
    int buttonOf(std::uint32_t value) const;

private:
    TMultiLvx7340r& facade_;
    Reg reg_;
    TChoiceRule rule_;
    std::vector<std::uint32_t> values_;
    std::vector<QRadioButton*> buttons_;
    std::vector<QWidget*> coloured_;
    QButtonGroup* group_;

    void chose(int index);
};

// The object name of a control with a channel suffix: "%1" in the pattern
// becomes the suffix; a pattern without it stands as it is.
QString channelName(const char* pattern, const QString& suffix);

} // namespace brv
