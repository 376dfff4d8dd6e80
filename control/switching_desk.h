#pragma once

#include "control/page_wiring.h"
#include "device/event_loop.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAbstractButton;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QToolButton;

namespace brv {

class EventLoop;
class TMultiLvx7340r;
class TakeReadiness;
class Tlvx7340r;

// The switching desk of the "&Settings" tab: the 22 input select buttons,
// CUT and TAKE with their hand-shake on the units' take-evaluable report,
// the T-bar, the two FREEZE buttons, the input names of the "Input Status"
// box and the blinking indications.
//
// Operator actions only write facade properties; what the controls show
// changes only when the selected units report, through the Multi...change
// handlers below.
class TSwitchingDesk final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kInputs = kInputCount;
    using InputLabels = std::array<QString, kInputs>;
    // The take state of a unit that reported it, for the edit-effect dialog.
    using TakeStateHook = std::function<void(int unit, bool take)>;

    // labels is the window's array of input names; the desk keeps the
    // reference and reads it at every refresh.
    TSwitchingDesk(TMultiLvx7340r& facade, const InputLabels& labels, TakeStateHook takeState = {},
                   QWidget* parent = nullptr);

    ~TSwitchingDesk() override;

    // Registers the change handlers and the blink step with the window.
    void connectTo(const PageWiring& wiring);
    // Gives the desk the window's clock: from then on a unit whose preview
    // the desk changed is not asked to take before it has settled
    // (TakeReadiness); a TAKE or CUT meanwhile waits as while the units
    // are busy; and while a selected unit reads out its registers (from its
    // "#1" to its "#0") the input buttons and names are refreshed once at
    // the end of the last such dump, and meanwhile at most every
    // kHeldRefreshMs, so that a dump whose end is lost leaves them stale
    // for no longer.
    void useClock(EventLoop& loop);
    static constexpr int kHeldRefreshMs = 250;
    // The operator's name of a unit, for the desk's alarm line.
    std::function<QString(int unit)> unitName;

    // Hooks to controls of other pages, empty until those pages exist.
    // The effect panel's five effect keys, disabled while a take runs.
    std::function<void(bool enabled)> setEffectKeysEnabled;
    // Hides the preview polarity indications of the "Input Status" box when
    // the preview input is Black.
    std::function<void()> hidePreviewPolarity;
    // Repaints the multi-screen grid when it is visible.
    std::function<void()> repaintScreenGrid;

    // Controls.
    QToolButton* inputButton(int input) const;
    const std::array<QToolButton*, kInputs>& inputButtons() const { return inputButtons_; }
    QWidget* inputPanel() const { return inputPanel_; }
    QPushButton* cutButton() const { return cut_; }
    QPushButton* takeButton() const { return take_; }
    QSlider* tbar() const { return tbar_; }
    QPushButton* freezeMainButton() const { return freezeMain_; }
    QPushButton* freezePreviewButton() const { return freezePreview_; }
    // The "Input Status" box: the main and preview rows, for the pages that
    // add their own indications to it.
    QGroupBox* inputStatusBox() const { return inputStatus_; }
    QGridLayout* inputStatusGrid() const { return inputStatusGrid_; }
    // Grid rows of the main and preview input names (caption in column 0,
    // name in column 1); the row under each is free for the measurements.
    static constexpr int kInputStatusMainRow = 0;
    static constexpr int kInputStatusPreviewRow = 2;
    QLabel* labelICHM() const { return labelICHM_; }
    QLabel* labelICHP() const { return labelICHP_; }
    // "Device NOT connected"; the selection logic decides when it shows.
    QLabel* connection() const { return connection_; }
    // The red alarm beside Black, two lines at most (the whole text in its
    // tool tip): what the selected units refused (until their next take or
    // cut) and a live command the desk refused because a unit's line was
    // busy.
    QLabel* alarmLine() const { return alarmLine_; }
    // "MAIN FROZEN" and the like, shown while a freeze is on.
    QLabel* frozenMark() const { return frozen_; }
    // Beside SDI, two lines at most (the whole list in its tool tip): each
    // unit that differs from the most of them with its main and preview
    // inputs, or "Units disagree:" and every unit when no inputs are the
    // most common.
    QLabel* unitsDiffer() const { return unitsDiffer_; }
    // Shows what the selected units refused now; the window runs it when a
    // unit records or clears a refusal and when the selection changes.
    void showRefusals();
    // Refuses a live command (named as the alarm line names it) while a
    // selected unit's line is too busy for it to leave in time, and says so
    // on the alarm line. Every live command checks here, whether it comes
    // from the desk, an effect key, a key or the remote layer.
    bool refusedForBusyLine(const QString& command);

    bool takePending() const { return takePending_; }
    bool cutPending() const { return cutPending_; }

    // Operator actions.
    void SpeedButton_chan_Click(int input);
    void BitBtn_CutClick();
    void BitBtn_TakeClick();
    void TBarChange(int position);
    void BitBtn_Freeze_raClick();
    void BitBtn_Freeze_preview_raClick();

    // Facade change handlers.
    void MultiLvxICHMchange(Tlvx7340r* sender, int unit);
    void MultiLvxICHPchange(Tlvx7340r* sender, int unit);
    void MultiLvxCUTchange(Tlvx7340r* sender, int unit);
    void MultiLvxTAKEchange(Tlvx7340r* sender, int unit);
    void MultiLvxTAKEEVAchange(Tlvx7340r* sender, int unit);
    void MultiLvxEFFECTchange(Tlvx7340r* sender, int unit);
    void MultiLvxIFRZMchange(Tlvx7340r* sender, int unit);
    void MultiLvxIFRZPchange(Tlvx7340r* sender, int unit);
    // Units that report the bar's position move it.
    void MultiLvxTBARPOchange(Tlvx7340r* sender, int unit);
    // A selected unit began or ended its dump.
    void MultiLvxQUERYALLchange(Tlvx7340r* sender, int unit);

    // The T-bar follows every take the selected units run, from 0 at the
    // take to the end of the bar after the effect's duration, and returns
    // to 0 when the take ends; loop gives the time.
    void followTakesOn(EventLoop& loop);

    // One tick of the blink timer.
    void clignotantTimer();

    // The input buttons' captions and the two input names from the labels,
    // after the operator renamed an input.
    void applyInputLabels();

private:
    TMultiLvx7340r& facade_;
    const InputLabels& labels_;
    TakeStateHook takeState_;
    bool takePending_ = false;
    bool cutPending_ = false;

    std::array<QToolButton*, kInputs> inputButtons_{};
    QWidget* inputPanel_ = nullptr;
    QWidget* tbarPanel_ = nullptr;
    QPushButton* cut_ = nullptr;
    QPushButton* take_ = nullptr;
    QSlider* tbar_ = nullptr;
    QPushButton* freezeMain_ = nullptr;
    QPushButton* freezePreview_ = nullptr;
    QGroupBox* inputStatus_ = nullptr;
    QGridLayout* inputStatusGrid_ = nullptr;
    QLabel* labelICHM_ = nullptr;
    QLabel* labelICHP_ = nullptr;
    QLabel* connection_ = nullptr;
    QLabel* alarmLine_ = nullptr;
    QLabel* frozen_ = nullptr;
    QLabel* unitsDiffer_ = nullptr;
    QString busyText_;
    std::unique_ptr<TakeReadiness> readiness_;
    std::unique_ptr<Timer> heldRefresh_; // single shot while a dump holds the inputs
    bool inputsHeld_ = false;            // a refresh waits for the end of a dump

    // The units can take now: they agree that they can, and none of them
    // is settling after a preview change.
    bool unitsReady() const;
    void releasePending();
    void showAlarm();
    void showDisagreement(bool agree);
    void showFrozen();
    QString nameOf(int unit) const;

    QWidget* buildInputPanel();
    QWidget* buildTbarPanel();
    QGroupBox* buildInputStatus();
    // Shows the main and preview inputs on the buttons and the input names,
    // at once or, during a dump, later (useClock).
    void showInputs();
    bool dumping() const;
    void refreshInputButtons();
    void showFreeze(QPushButton* button, const QString& caption, bool on);
    void showTbar(int position);
    void followTake();
    void showTakeProgress();

    EventLoop* loop_ = nullptr;
    std::unique_ptr<Timer> tbarTimer_;
    std::int64_t takeStartMs_ = 0;
    std::int64_t takeLengthMs_ = 0;
    QString label(std::uint32_t input) const;
};

} // namespace brv
