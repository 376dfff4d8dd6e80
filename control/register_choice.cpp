#include "control/register_choice.h"

#include "device/unit_facade.h"
#include "ui/surface_style.h"

#include <QButtonGroup>
#include <QRadioButton>

namespace brv {

QString channelName(const char* pattern, const QString& suffix) {
    const QString name = QString::fromLatin1(pattern);
    return name.contains(QStringLiteral("%1")) ? name.arg(suffix) : name;
}

TRegisterChoice::TRegisterChoice(TMultiLvx7340r& facade, Reg reg, TChoiceRule rule,
                                 std::span<const TChoiceButton> buttons, const QString& suffix, QWidget* parent)
    : facade_(facade), reg_(reg), rule_(rule), group_(new QButtonGroup(parent)) {
    group_->setExclusive(true);
    for (const TChoiceButton& b : buttons) {
        auto* button = new QRadioButton(QString::fromLatin1(b.caption), parent);
        button->setObjectName(channelName(b.name, suffix));
        const int index = static_cast<int>(buttons_.size());
        group_->addButton(button, index);
        // Only the operator's press or click writes; a report checks the
        // button without either signal.
        if (rule.write == ChoiceWrite::Press)
            QObject::connect(button, &QRadioButton::pressed, button, [this, index] { chose(index); });
        else QObject::connect(button, &QRadioButton::clicked, button, [this, index] { chose(index); });
        buttons_.push_back(button);
        values_.push_back(b.value);
    }
}

void TRegisterChoice::colourAlso(QWidget* widget) {
    coloured_.push_back(widget);
    // The buttons inside a coloured group box keep the normal colour.
    if (!rule_.colourButtons)
        for (QRadioButton* button : buttons_)
            if (widget->isAncestorOf(button)) setTextColour(button, normalColour());
}

void TRegisterChoice::connectTo(const PageWiring& wiring) {
    wiring.onFacadeChange(reg_, [this](Tlvx7340r*, int) { show(); });
}

int TRegisterChoice::buttonOf(std::uint32_t value) const {
    if (rule_.truth) value = value != 0 ? 1 : 0;
    for (std::size_t i = 0; i < values_.size(); ++i)
        if (values_[i] == value) return static_cast<int>(i);
    return rule_.fallback;
}

void TRegisterChoice::show() {
    const std::uint32_t value = facade_.get(reg_);
    const bool same = facade_.UnitCount() == 0 || facade_.AllSame();
    const int index = buttonOf(value);
    if (index >= 0 && index < static_cast<int>(buttons_.size()))
        buttons_[static_cast<std::size_t>(index)]->setChecked(true);
    const QColor colour = same ? normalColour() : kMixed;
    if (rule_.colourButtons)
        for (QRadioButton* button : buttons_) setTextColour(button, colour);
    for (QWidget* widget : coloured_) setTextColour(widget, colour);
}

void TRegisterChoice::chose(int index) {
    QRadioButton* button = buttons_[static_cast<std::size_t>(index)];
    const std::uint32_t value = values_[static_cast<std::size_t>(index)];
    if (rule_.write == ChoiceWrite::ClickIfChanged) {
        const std::uint32_t held = facade_.get(reg_);
        const bool differs = rule_.truth ? (held != 0) != (value != 0) : held != value;
        if (!button->isChecked() || !differs) return;
    }
    facade_.set(reg_, value);
}

} // namespace brv
