#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace brv {

class Dialogs;

// The label dialog: one edit for an input's new name of 1 to 12
// characters. A longer text is cut to 12 with a warning, as it is typed and
// again on OK; an empty one is refused on OK.
class TRename final : public QDialog {
public:
    static constexpr int kMaxLength = 12;

    TRename(Dialogs& dialogs, QWidget* parent = nullptr);

    QLineEdit* edit() const { return edit_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // Operator actions.
    void Edit1Change();
    void BitBtnOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Dialogs& dialogs_;
    QLineEdit* edit_;
    QPushButton* ok_;
    QPushButton* cancel_;

    // Cuts a text longer than 12 characters, with the warning; false when it
    // had to.
    bool withinLength();
    bool keepable();
};

} // namespace brv
