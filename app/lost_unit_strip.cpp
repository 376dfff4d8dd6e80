#include "app/lost_unit_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace brv {

namespace {
// White on red for a unit that is gone; a calmer amber once it is back.
const QString kLostStyle = QStringLiteral("background: rgb(200, 0, 0); color: white; font-weight: bold;");
const QString kBackStyle = QStringLiteral("background: rgb(255, 200, 0); color: black; font-weight: bold;");
} // namespace

TLostUnitStrip::TLostUnitStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LostUnitStrip"));
    // A band across the window, red while any unit is gone.
    setAttribute(Qt::WA_StyledBackground);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(4, 2, 4, 2);
    row_->addStretch(1);
    hide();
}

void TLostUnitStrip::lost(int unit, const QString& name, const QString& port) {
    forget(unit);
    Entry e;
    e.name = name;
    e.box = new QWidget(this);
    e.box->setObjectName(QStringLiteral("LostUnit%1").arg(unit));
    e.box->setAttribute(Qt::WA_StyledBackground);
    e.box->setStyleSheet(kLostStyle);
    auto* layout = new QHBoxLayout(e.box);
    layout->setContentsMargins(6, 2, 6, 2);
    e.text = new QLabel(port.isEmpty() ? QStringLiteral("%1 lost").arg(name)
                                       : QStringLiteral("%1 lost \u2014 %2").arg(name, port),
                        e.box);
    e.again = new QPushButton(QStringLiteral("Select %1 again").arg(name).replace(u'&', QStringLiteral("&&")), e.box);
    e.again->setObjectName(QStringLiteral("SelectAgain%1").arg(unit));
    e.again->hide();
    connect(e.again, &QPushButton::clicked, this, [this, unit] {
        if (selectAgain) selectAgain(unit);
    });
    layout->addWidget(e.text);
    layout->addWidget(e.again);
    row_->insertWidget(row_->count() - 1, e.box);
    entries_[unit] = e;
    showBand();
}

void TLostUnitStrip::showBand() {
    bool anyGone = false;
    for (const auto& [unit, e] : entries_) anyGone = anyGone || e.again->isHidden();
    setStyleSheet(QStringLiteral("#LostUnitStrip { %1 }").arg(anyGone ? kLostStyle : kBackStyle));
    setVisible(!entries_.empty());
}

void TLostUnitStrip::back(int unit) {
    const auto it = entries_.find(unit);
    if (it == entries_.end()) return;
    Entry& e = it->second;
    e.box->setStyleSheet(kBackStyle);
    e.text->setText(QStringLiteral("%1 is back").arg(e.name));
    e.again->show();
    showBand();
}

void TLostUnitStrip::forget(int unit) {
    const auto it = entries_.find(unit);
    if (it == entries_.end()) return;
    it->second.box->deleteLater();
    it->second.box->hide();
    entries_.erase(it);
    showBand();
}

QString TLostUnitStrip::entryText(int unit) const {
    const auto it = entries_.find(unit);
    return it == entries_.end() ? QString() : it->second.text->text();
}

QPushButton* TLostUnitStrip::selectAgainButton(int unit) const {
    const auto it = entries_.find(unit);
    return it == entries_.end() ? nullptr : it->second.again;
}

} // namespace brv
