#pragma once

#include "device/unit_limits.h"

#include <QFrame>

#include <array>
#include <functional>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace brv {

// The radio pair of one configuration row: "valid" and "not valid".
class TPanelValidRB final : public QFrame {
public:
    explicit TPanelValidRB(int tag, QWidget* parent = nullptr);

    int tag() const { return tag_; }
    QRadioButton* validButton() const { return valid_; }
    QRadioButton* invalidButton() const { return invalid_; }

    // Raised by the operator's click on either radio, with the pair's tag.
    std::function<void(TPanelValidRB* sender, int tag)> OnPanLvxValidClick;
    std::function<void(TPanelValidRB* sender, int tag)> OnPanLvxInvalidClick;

private:
    int tag_;
    QRadioButton* valid_;
    QRadioButton* invalid_;
};

// The sixteen unit rows of the "&Configuration" tab: number, name, port,
// connection state and the valid pair. Rows are numbered 1 to 16; every
// operation ignores other numbers.
class TPanelConfig final : public QFrame {
public:
    static constexpr int kRows = kUnitCount;
    static constexpr int kWidth = 569;
    static constexpr int kMaxNameLength = 16;

    explicit TPanelConfig(QWidget* parent = nullptr);

    int lvxNbr() const { return lvxNbr_; }
    // 1 to 16: rows up to n shown and enabled, the others hidden and
    // disabled, height 22 n + 5. Other values change nothing.
    void setLvxNbr(int n);

    QString name(int row) const;
    void setName(int row, const QString& text); // raises no event
    void setPortText(int row, const QString& text);
    QString portText(int row) const;
    // Where the row's port leads (a device, or a network serial server in
    // the port map's text form): the port text's tool tip; a network port's
    // name is shown in italics. Empty: no tip.
    void setPortTarget(int row, const QString& target);
    QString portTarget(int row) const;
    bool connected(int row) const;
    void setConnected(int row, bool connected);
    QString connectionText(int row) const;
    // Why the row's port does not work (empty: nothing known): while not
    // connected the connection text is the brief form, its tool tip the
    // detail.
    void setProblem(int row, const QString& brief, const QString& detail);
    QString connectionTip(int row) const;
    bool validChecked(int row) const;
    void setValid(int row, bool valid);
    void enablePair(int row);

    QLineEdit* nameEdit(int row) const;
    TPanelValidRB* validPair(int row) const;

    // Enter in a name edit whose text was changed; the key is consumed and
    // an exception of the handler goes no further.
    std::function<void(TPanelConfig* sender, int row, const QString& text)> OnLvxNameChange;
    std::function<void(TPanelConfig* sender, int row)> OnLvxValidClick;
    std::function<void(TPanelConfig* sender, int row)> OnLvxInvalidClick;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QLabel* number = nullptr;
        QLineEdit* name = nullptr;
        QLabel* port = nullptr;
        QLabel* connection = nullptr;
        TPanelValidRB* valid = nullptr;
        bool connected = false;
        QString problem;
        QString problemDetail;
    };
    std::array<Row, kRows + 1> rows_{}; // index 0 unused
    int lvxNbr_ = kRows;

    static bool inRange(int row) { return row >= 1 && row <= kRows; }
    void showConnection(Row& row);
};

} // namespace brv
