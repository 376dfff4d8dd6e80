#include "app/selection_panel.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>

namespace brv {

TSelectionPanel::TSelectionPanel(QWidget* parent) : QGroupBox(QStringLiteral("Selected Lumivex"), parent) {
    setObjectName(QStringLiteral("GroupSelectedLumivex"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(2);
    // Two rows of eight, units in reading order.
    for (int i = 1; i <= kUnits; ++i) {
        auto* box = new QCheckBox(QStringLiteral("Lumivex %1").arg(i), this);
        box->setObjectName(QStringLiteral("CBLumivex%1").arg(i));
        box->setEnabled(false);
        connect(box, &QCheckBox::clicked, this, [this, i] { runClick(i); });
        grid->addWidget(box, (i - 1) / 8, (i - 1) % 8);
        boxes_[i] = box;
    }
    selectAll_ = new QPushButton(QStringLiteral("Select All"), this);
    selectAll_->setObjectName(QStringLiteral("BSelectAllLvx"));
    grid->addWidget(selectAll_, 0, 8, 2, 1);
    connect(selectAll_, &QPushButton::clicked, this, [this] {
        for (int i = 1; i <= kUnits; ++i)
            if (boxes_[i]->isEnabled()) setChecked(i, true);
    });
}

QCheckBox* TSelectionPanel::box(int unit) const { return inRange(unit) ? boxes_[unit] : nullptr; }

bool TSelectionPanel::checked(int unit) const { return inRange(unit) && boxes_[unit]->isChecked(); }

bool TSelectionPanel::enabled(int unit) const { return inRange(unit) && boxes_[unit]->isEnabled(); }

void TSelectionPanel::setChecked(int unit, bool checked) {
    if (!inRange(unit) || boxes_[unit]->isChecked() == checked) return;
    boxes_[unit]->setChecked(checked);
    runClick(unit);
}

void TSelectionPanel::setBoxEnabled(int unit, bool enabled) {
    if (inRange(unit)) boxes_[unit]->setEnabled(enabled);
}

void TSelectionPanel::setCaption(int unit, const QString& caption) {
    // The operator's name of the unit: an "&" in it is text, not an Alt key.
    if (inRange(unit)) boxes_[unit]->setText(QString(caption).replace(u'&', QStringLiteral("&&")));
}

bool TSelectionPanel::anyChecked() const {
    for (int i = 1; i <= kUnits; ++i)
        if (boxes_[i]->isChecked()) return true;
    return false;
}

void TSelectionPanel::runClick(int unit) {
    if (OnBoxClick) OnBoxClick(unit);
}

} // namespace brv
