#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace brv {

class Dialogs;

// The small dialog that asks for an effect's name before it joins the
// effect list. "Ok" (or Enter in the edit) closes it only when the name is
// not empty; "Cancel" or closing the window leaves the name as typed and is
// not accepted. Each opening puts the typing into the name.
class TNameForm final : public QDialog {
public:
    explicit TNameForm(Dialogs& dialogs, QWidget* parent = nullptr);

    const QString& Name() const { return name_; }
    // Sets the name and fills the edit with it.
    void SetEffectName(const QString& name);

    QLineEdit* edit() const { return edit_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Dialogs& dialogs_;
    QString name_;
    QLineEdit* edit_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;

    void okClick();
};

} // namespace brv
