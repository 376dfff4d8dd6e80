#include "sequencing/name_form.h"

#include "ui/dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace brv {

TNameForm::TNameForm(Dialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
    setObjectName("NameForm");
    setWindowTitle("Name");
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Effect Name :", this));
    edit_ = new QLineEdit(this);
    edit_->setObjectName("EditName");
    row->addWidget(edit_);
    layout->addLayout(row);
    ok_ = new QPushButton("Ok", this);
    ok_->setObjectName("BtnOk");
    // Enter in the edit reaches okClick through returnPressed, not through a
    // default button, so that an empty name is refused the same way.
    ok_->setAutoDefault(false);
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("BtnCancel");
    cancel_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    layout->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) { name_ = text; });
    connect(edit_, &QLineEdit::returnPressed, this, &TNameForm::okClick);
    connect(ok_, &QPushButton::clicked, this, &TNameForm::okClick);
}

void TNameForm::SetEffectName(const QString& name) {
    name_ = name;
    edit_->setText(name);
}

void TNameForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Typing goes to the name at every opening, never to a button that kept
    // the focus from the last one (a space would press it).
    edit_->setFocus(Qt::OtherFocusReason);
    edit_->selectAll();
}

void TNameForm::okClick() {
    if (name_.isEmpty()) dialogs_.information("Give a name to your effect !");
    else accept();
}

} // namespace brv
