#include "app/rename_dialog.h"

#include "ui/centre_on_parent.h"
#include "ui/dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brv {

TRename::TRename(Dialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("Rename"));
    setWindowTitle(QStringLiteral("Change the button's label"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Enter a new label (12 characters maximum)"), this));
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QStringLiteral("Edit1"));
    layout->addWidget(edit_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("BitBtnOK"));
    ok_->setDefault(true); // Enter in the edit is OK
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("BitBtnCancel"));
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(edit_, &QLineEdit::textEdited, this, [this] { Edit1Change(); });
    connect(ok_, &QPushButton::clicked, this, [this] { BitBtnOKClick(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void TRename::showEvent(QShowEvent* event) {
    setResult(Rejected);
    centreOnParent(*this);
    edit_->setFocus();
    QDialog::showEvent(event);
}

bool TRename::withinLength() {
    if (edit_->text().size() <= kMaxLength) return true;
    dialogs_.warning(QStringLiteral("Too many caracters"));
    edit_->setText(edit_->text().left(kMaxLength));
    return false;
}

// The label files are 8-bit text: a character beyond Latin-1 would come
// back as "?" at the next start. It is refused here, with the reason,
// rather than lost at the save.
bool TRename::keepable() {
    const QString text = edit_->text();
    QString kept;
    for (const QChar c : text)
        if (c.unicode() <= 0xFF) kept += c;
    if (kept.size() == text.size()) return true;
    dialogs_.warning(QStringLiteral("The label files keep Western European characters only: ") +
                     QStringLiteral("the others were taken out"));
    edit_->setText(kept);
    return false;
}

void TRename::Edit1Change() {
    if (keepable()) withinLength();
}

void TRename::BitBtnOKClick() {
    if (!keepable()) return;
    if (edit_->text().isEmpty()) {
        dialogs_.warning(QStringLiteral("Empty string not allowed"));
        return;
    }
    if (withinLength()) accept();
}

} // namespace brv
