#pragma once

#include "device/unit_limits.h"
#include "model/effect.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QWidget;

namespace brv {

class Dialogs;

// How the edit-effect dialog is used. The live modes (SYNC, EDIT_SYNC,
// SYNC_SE, EDIT_SYNC_SE) pass changes to the caller's callbacks while
// "Display" is down; the _SE modes are for units with the soft-edge option.
enum class tMode { SYNC, ASYNC, EDIT, EDIT_SYNC, ASYNC_SE, SYNC_SE, EDIT_SYNC_SE, VIEW };

bool isLiveMode(tMode mode);
bool isSoftEdgeMode(tMode mode);

// The one modal dialog that edits an effect record. The caller fills
// result(), sets Mode (and, for a live mode, the callbacks and TAKE),
// passes the input labels and runs the dialog; after OK result() holds the
// edited record (its name untouched), after Cancel it is as supplied.
//
// Showing copies result() into the working record, which the controls edit.
// Each control's change rule updates the working record and its label, then
// calls its callback when it is assigned, the mode is live and "Display" is
// down. Pressing "Display" sends the whole effect through the callbacks.
class TEditEffectForm final : public QDialog {
public:
    using TNotifyEvent = std::function<void(TEditEffectForm* sender)>;
    static constexpr int kInputs = kInputCount;
    static constexpr int kWideWidth = 822;   // with the picture or shadow panel
    static constexpr int kNarrowWidth = 276; // the left panel alone

    // One picture or shadow bar: its control, record field and callback.
    struct BarRow;

    explicit TEditEffectForm(Dialogs& dialogs, QWidget* parent = nullptr);
    ~TEditEffectForm() override;

    tMode Mode() const { return mode_; }
    void setMode(tMode mode) { mode_ = mode; }

    TEffect& result() { return result_; }
    const TEffect& working() const { return working_; }
    bool displayOn() const { return displayOn_; }

    // Writing sets the take state shown (the unit's); reading gives the
    // state requested by the last click on "Take".
    bool TAKE() const { return requestedTake_; }
    void setTAKE(bool shown);

    void setInputLabels(const std::array<QString, kInputs>& labels);

    TNotifyEvent OnICHPchange, OnEFFECTchange, OnDURchange, OnEFFHPOchange, OnEFFVPOchange, OnEFFSIZchange,
        OnEFFHSIZchange, OnEFFHMPchange, OnEFFVMPchange, OnEFFHMSchange, OnEFFVMSchange, OnTAKEchange;

    // Controls, for the callers' tests and the screenshots.
    QComboBox* kindSelector() const { return kind_; }
    QScrollBar* durationBar() const { return duration_; }
    QLabel* durationLabel() const { return durationLabel_; }
    QComboBox* inputSelector() const { return input_; }
    QPushButton* displayButton() const { return display_; }
    QPushButton* takeButton() const { return take_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QWidget* effectPanel() const { return effectPanel_; }
    QWidget* pipPanel() const { return pipPanel_; }
    QWidget* shadowPanel() const { return shadowPanel_; }
    // The picture and shadow bars by objectName ("ScrollHPos", ...).
    QScrollBar* bar(const QString& name) const;
    QLabel* barLabel(const QString& name) const;

    // Closes with OK or Cancel: OK copies the working record into result().
    void done(int r) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Bar {
        const BarRow* row;
        QScrollBar* bar;
        QLabel* label;
    };

    Dialogs& dialogs_;
    tMode mode_ = tMode::ASYNC;
    TEffect result_;
    TEffect working_;
    bool displayOn_ = false;
    bool shownTake_ = false;
    bool requestedTake_ = false;

    QWidget* leftPanel_ = nullptr;
    QWidget* effectPanel_ = nullptr;
    QComboBox* kind_ = nullptr;
    QScrollBar* duration_ = nullptr;
    QLabel* durationCaption_ = nullptr;
    QLabel* durationLabel_ = nullptr;
    QLabel* inputCaption_ = nullptr;
    QComboBox* input_ = nullptr;
    QPushButton* display_ = nullptr;
    QPushButton* take_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QWidget* pipPanel_ = nullptr;
    QWidget* shadowPanel_ = nullptr;
    std::vector<Bar> bars_;

    void buildControls();
    QWidget* buildBarPanel(const QString& name, const QString& caption, bool shadow);
    void loadControls();
    void layoutForm();
    void fire(const TNotifyEvent& callback);

    // Change rules; each takes the value to store.
    void kindRule(tEffType kind, bool warnOnRefusal);
    void durationRule(int value);
    void inputRule(int value);
    void barRule(const Bar& bar, int value);
    void runAllRules();

    void displayClick();
    void takeClick();
    void showStopHoldingItem(bool shown);
};

} // namespace brv
