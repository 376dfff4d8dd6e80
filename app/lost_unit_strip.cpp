/*
 * Lists lost units as coloured boxes in one row, kept in a map ordered by unit number so that row
 * and map stay in step. A unit goes from lost() through back() to forget(), and a change to an
 * entry ends in showEntries(), the one place that decides which boxes are visible and what the
 * count label says. The strip selects nothing itself: a click goes out through selectAgain.
 */
#include "app/lost_unit_strip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include <iterator>

namespace brv {

namespace {
// White on red for a unit that is gone; a calmer amber once it is back.
const QString kLostStyle = QStringLiteral("background: rgb(200, 0, 0); color: white; font-weight: bold;");
const QString kBackStyle = QStringLiteral("background: rgb(255, 200, 0); color: black; font-weight: bold;");
// A button as flat as a menu entry, so that it fits the menu bar's height.
const QString kAgainStyle =
    QStringLiteral("QPushButton { background: white; color: black; border: 1px solid black; padding: 0 6px; }");
} // namespace

TLostUnitStrip::TLostUnitStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("LostUnitStrip"));
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 4, 0);
    row_->setSpacing(4);
    more_ = new QLabel(this);
    more_->setObjectName(QStringLiteral("LostUnitsMore"));
    more_->setStyleSheet(QStringLiteral("QLabel { %1 padding: 0 6px; }").arg(kLostStyle));
    more_->hide();
    row_->addWidget(more_);
    setFixedHeight(sizeHint().height());
}

QSize TLostUnitStrip::sizeHint() const {
    // One line of bold text and a thin button frame, listing or not.
    QFont bold = font();
    bold.setBold(true);
    return {QWidget::sizeHint().width(), QFontMetrics(bold).height() + 4};
}

// The first forget() keeps a unit lost twice to one entry. With units 2 and 5 listed, unit 3 goes
// in at index 1, between them and ahead of the count label.
void TLostUnitStrip::lost(int unit, const QString& name, const QString& port) {
    forget(unit);
    Entry e;
    e.name = name;
    e.box = new QWidget(this);
    e.box->setObjectName(QStringLiteral("LostUnit%1").arg(unit));
    e.box->setAttribute(Qt::WA_StyledBackground);
    e.box->setStyleSheet(kLostStyle);
    auto* layout = new QHBoxLayout(e.box);
    layout->setContentsMargins(6, 0, 6, 0);
    e.text = new QLabel(port.isEmpty() ? QStringLiteral("%1 lost").arg(name)
                                       : QStringLiteral("%1 lost \u2014 %2").arg(name, port),
                        e.box);
    e.again = new QPushButton(QStringLiteral("Select %1 again").arg(name).replace(u'&', QStringLiteral("&&")), e.box);
    e.again->setObjectName(QStringLiteral("SelectAgain%1").arg(unit));
    // The box's sheet has no selector and so reaches its children; the button needs its own to
    // stay white.
    e.again->setStyleSheet(kAgainStyle);
    e.again->hide();
    connect(e.again, &QPushButton::clicked, this, [this, unit] {
        if (selectAgain) selectAgain(unit);
    });
    layout->addWidget(e.text);
    layout->addWidget(e.again);
    // In unit order, before the count of the others.
    row_->insertWidget(static_cast<int>(std::distance(entries_.begin(), entries_.lower_bound(unit))), e.box);
    entries_[unit] = e;
    showEntries();
}

void TLostUnitStrip::showEntries() {
    QStringList others;
    int shown = 0;
    for (const auto& [unit, e] : entries_) {
        // The count is compared before it grows: the fourth entry sees 3 < 3, is hidden and adds
        // its text to the tool tip.
        const bool fits = shown++ < kShownEntries;
        e.box->setVisible(fits);
        if (!fits) others << e.text->text();
    }
    more_->setText(QStringLiteral("+%1 more").arg(others.size()));
    more_->setToolTip(others.join(QLatin1Char('\n')));
    more_->setVisible(!others.isEmpty());
}

void TLostUnitStrip::back(int unit) {
    const auto it = entries_.find(unit);
    if (it == entries_.end()) return;
    Entry& e = it->second;
    e.box->setStyleSheet(kBackStyle);
    e.text->setText(QStringLiteral("%1 is back").arg(e.name));
    e.again->show();
    showEntries();
}

void TLostUnitStrip::forget(int unit) {
    const auto it = entries_.find(unit);
    if (it == entries_.end()) return;
    // Out of the row at once, so that positions keep matching the map, but deleted later: the call
    // can come from a click on the button inside this very box.
    row_->removeWidget(it->second.box);
    it->second.box->hide();
    it->second.box->deleteLater();
    entries_.erase(it);
    showEntries();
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
