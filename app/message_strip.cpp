#include "app/message_strip.h"

#include <QAction>
#include <QLabel>

namespace brv {

TMessageStrip::TMessageStrip(QWidget* parent) : QToolBar(QStringLiteral("Messages"), parent) {
    setObjectName(QStringLiteral("MessageStrip"));
    setMovable(false);
    setFloatable(false);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("MessageStripText"));
    // One line a message; the whole text is the tool tip too.
    label_->setTextFormat(Qt::PlainText);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    label_->setStyleSheet(QStringLiteral("QLabel { background: #fff2b3; color: black; padding: 4px; }"));
    addWidget(label_);
    QAction* dismiss = addAction(QStringLiteral("Dismiss"));
    dismiss->setObjectName(QStringLiteral("MessageStripDismiss"));
    connect(dismiss, &QAction::triggered, this, [this] {
        label_->clear();
        label_->setToolTip({});
        hide();
    });
    hide();
}

void TMessageStrip::showMessages(const QStringList& messages) {
    if (messages.isEmpty()) return;
    QStringList lines = label_->text().isEmpty() ? QStringList() : QStringList{label_->text()};
    for (const QString& m : messages) lines << QString(m).replace(u'\r', u' ');
    label_->setText(lines.join(u'\n'));
    label_->setToolTip(label_->text());
    QToolBar::show();
}

QString TMessageStrip::text() const { return label_->text(); }

} // namespace brv
