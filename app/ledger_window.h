#pragma once

#include "device/command_ledger.h"
#include "device/unit_limits.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace brv {

class Dialogs;

// The "Ledger" window: the command ledger's lines, of every unit or of one,
// with a live tail that follows new lines as they come, and an export of
// what it shows to a text file for the technician.
class TLedgerWindow final : public QWidget {
public:
    // Lines kept in the view: the whole ledger of sixteen units.
    static constexpr int kMaxShownLines = kUnitCount * static_cast<int>(CommandLedger::kLinesPerUnit);

    TLedgerWindow(CommandLedger& ledger, Dialogs& dialogs, QString folder, QWidget* parent = nullptr);
    ~TLedgerWindow() override;

    // 0: every unit.
    int unitFilter() const;
    void setUnitFilter(int unit);
    QString shownText() const;
    // Writes the lines shown to path, CR LF ended; the system's reason when
    // that failed, else empty.
    QString exportTo(const QString& path) const;

    QCheckBox* followBox() const { return follow_; }
    QPushButton* exportButton() const { return export_; }

private:
    void reload();
    void append(const LedgerLine& line);
    void scrollToEnd();
    void exportClick();

    CommandLedger& ledger_;
    Dialogs& dialogs_;
    QString folder_;
    int listener_ = 0;
    QComboBox* unitCombo_ = nullptr;
    QCheckBox* follow_ = nullptr;
    QPushButton* export_ = nullptr;
    QPlainTextEdit* view_ = nullptr;
};

} // namespace brv
