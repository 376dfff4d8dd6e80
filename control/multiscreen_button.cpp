#include "control/multiscreen_button.h"

#include "control/multi_screen_form.h"
#include "device/unit_link.h"

#include <QSignalBlocker>

namespace brv {

namespace {
constexpr std::uint32_t kDrivenType = 12;
constexpr std::uint32_t kSoftEdgeOption = 1;
} // namespace

TMultiScreenButton::TMultiScreenButton(const TUnitRoster& roster, Dialogs& dialogs, QWidget* parent)
    : QPushButton(QStringLiteral("Multi-screens"), parent), roster_(roster) {
    setObjectName(QStringLiteral("Multiscreen"));
    form_ = new TMultiScreenForm(dialogs, this);
    form_->setWindowModality(Qt::ApplicationModal);
    connect(this, &QPushButton::clicked, this, [this] { MultiscreenClick(); });
    connect(form_, &QDialog::finished, this, [this] { writeCodes(); });
}

void TMultiScreenButton::MultiscreenClick() {
    for (int i = 1; i <= TMultiScreenForm::kUnits; ++i) {
        Tlvx7340r* link = roster_.link ? roster_.link(i) : nullptr;
        const bool present = link && roster_.usable && roster_.usable(i) && link->deviceType() == kDrivenType;
        const QString name = roster_.name ? roster_.name(i) : QString();
        // The units that can blend their edges are the ones that can join a wall.
        form_->setUnit(i, present, name, present ? link->edgadr() : 0,
                       present && (link->options() & kSoftEdgeOption) != 0);
    }
    form_->open();
}

void TMultiScreenButton::writeCodes() {
    for (int i = 1; i <= TMultiScreenForm::kUnits; ++i) {
        if (!form_->present(i)) continue;
        if (Tlvx7340r* link = roster_.link ? roster_.link(i) : nullptr)
            link->setEdgadr(static_cast<std::uint32_t>(form_->unitCode(i)));
    }
}

void TMultiScreenButton::abandon() {
    if (!form_->isVisible()) return;
    const QSignalBlocker quiet(form_);
    form_->reject();
}

} // namespace brv
