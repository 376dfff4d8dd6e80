#pragma once

#include "app/param_list.h"
#include "app/port_access.h"
#include "control/facade_fan_out.h"
#include "device/command_ledger.h"
#include "device/command_table.h"
#include "device/event_loop.h"
#include "device/unit_facade.h"
#include "device/unit_link.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class QAction;
class QLineEdit;
class QMenu;
class QTabWidget;

namespace brv {

class Dialogs;
class TChaseSources;
class TPanelConfig;
class TSelectionPanel;
class TUpdateForm;
class TDemoModes;
class TEffectPanel;
class TLedgerWindow;
class TLostUnitStrip;
class TMenuCorner;
class TEditEffectForm;
class TExtendedEditing;
class TNameForm;
class TSequenceEditor;
class TPlayPage;
class TSettingsFile;
class TSettingsSurface;
class TWindowMenus;
struct PageWiring;

// The main window: it owns everything that lives for the whole run (the
// parameter list, the input labels, the port list, the unit links 1 to 16,
// the facade MultiLvx, the per-unit valid flags) and composes the pages of
// its four tabs. Pages get what they need from here, not the window itself.
class Tmainfich final : public QMainWindow {
public:
    static constexpr int kMaxUnits = kUnitCount;
    static constexpr int kInputs = kInputCount;
    enum Tab { TabConfiguration = 0, TabSettings = 1, TabSequences = 2, TabPlay = 3 };

    // Reads and, when missing, writes the parameter files in configFolder,
    // binds the units to the ports found and starts their links.
    Tmainfich(EventLoop& loop, Dialogs& dialogs, const QString& configFolder, TPortAccess ports,
              QWidget* parent = nullptr);
    ~Tmainfich() override;

    static const QString kLabelFileName; // "input.ini"
    static const std::array<QString, kInputs> defaultInputLabels;

    // Shared state.
    const QString& configFolder() const { return configFolder_; }
    QString paramFilePath() const;
    QString labelFilePath() const;
    // "window.ini": where the window was at the last exit.
    QString windowFilePath() const;
    // Shows the window where it was at the last exit, or, the first time,
    // maximised on a small screen and at its first size on a larger one.
    void showPlaced();
    TParamList& paramList() { return paramList_; }
    bool writeParamFile();
    std::array<QString, kInputs>& inputLabels() { return inputLabels_; }
    const QStringList& portList() const { return portList_; }
    int unitCount() const { return unitCount_; }
    const QString& firstPort() const { return firstPort_; }
    // Link i (1 to unitCount) until the window closes, else null.
    Tlvx7340r* unit(int i) const;
    TMultiLvx7340r& multiLvx() { return MultiLvx; }
    bool unitValid(int i) const { return i >= 1 && i <= kMaxUnits && unitValid_[i]; }
    // Marked valid and shown connected in its configuration row.
    bool unitUsable(int i) const;

    // Pages and controls.
    QTabWidget* pageControl() const { return pageControl_; }
    // The alarm strip of the selected units that lost their line.
    TLostUnitStrip* lostUnitStrip() const { return lostUnits_; }
    // The menu bar's right corner: the alarms of the whole window.
    TMenuCorner* menuCorner() const { return menuCorner_; }
    TPanelConfig* panelConfig() const { return panelConfig_; }
    QLineEdit* maskEditBasePort() const { return maskEditBasePort_; }
    TSelectionPanel* selectionPanel() const { return selectionPanel_; }
    TUpdateForm* updateForm() const { return updateForm_; }
    // What holds the live surface on the "&Settings" tab: hidden, with "No
    // Selected Lumivex" in its place, while no unit is selected.
    QWidget* surfaceHolder() const { return surfaceHolder_; }
    QWidget* noSelectedLvx() const { return noSelectedLvx_; }
    QMenu* contextMenu() const;
    TWindowMenus* windowMenus() const { return menus_.get(); }
    TSettingsFile* settingsFile() const { return settingsFile_.get(); }
    QAction* exitAction() const { return exitAction_; }
    // The command ledger of every unit's port, and its window ("Ledger" in
    // the File menu), made when first asked for.
    CommandLedger& commandLedger() { return ledger_; }
    QAction* ledgerAction() const { return ledgerAction_; }
    TLedgerWindow* ledgerWindow();
    TEffectPanel* effectPanel() const { return effectPanel_; }
    // The live surface: the switching desk above the settings pages.
    TSettingsSurface* settingsSurface() const { return settingsSurface_; }
    // The one edit-effect dialog and naming dialog of the run.
    TEditEffectForm* editEffectForm() const { return editEffectForm_; }
    TNameForm* nameForm() const { return nameForm_; }
    // The "Se&quences" tab.
    TSequenceEditor* sequenceEditor() const { return sequenceEditor_; }
    // The "&Play" page with the player engine and the playlist.
    TPlayPage* playPage() const { return playPage_; }
    TDemoModes* demoModes() const { return demoModes_.get(); }

    // The facade's change events have one slot each; the window's fan-out
    // holds them all and passes every event to each handler registered for
    // it, in order of registration.
    void onFacadeChange(Reg r, TLvxNotifyEvent handler);
    // Handlers of the 1000 ms blink timer `clignotant`, which runs while at
    // least one unit is selected.
    void onBlink(std::function<void()> handler);
    bool blinking() const;
    // Refreshes of the controls that show input names, run in order of
    // registration by applyInputLabels.
    void onInputLabels(std::function<void()> handler);
    // What a page registers through: the three registrations above.
    PageWiring wiring();

    // Shows inputLabels on every control that shows an input name: runs
    // every refresh registered with onInputLabels.
    void applyInputLabels();

    // The sequence player (set by the play page): stop it, and whether a
    // sequence is playing.
    std::function<void()> stopSequencePlayer;
    std::function<bool()> sequencePlaying;

    // Port binding and configuration rows.
    void applyFirstPort();
    void refreshAllUnitRows();
    void refreshUnitRow(int i);
    // Shows the surface or "No Selected Lumivex" after a selection change.
    void quellvxestla();

    // A show file named on the command line: a playlist (.hpl) is loaded
    // on the "&Play" tab, a sequence (.seq) opened in the editor, and that
    // tab shown. A file that cannot be read is reported.
    void openShowFile(const QString& path);
    // The file kinds openShowFile takes.
    static bool isShowFile(const QString& path);

    // Closes as "&Exit" does but asks nothing: for SIGINT and SIGTERM. An
    // unsaved sequence stays in its recovery copy for the next start.
    void closeWithoutQuestions();

    // Stops the player, closes the links and writes both files. Runs once,
    // from the window's close.
    void FormClose();
    bool closed() const { return closed_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EventLoop& loop_;
    Dialogs& dialogs_;
    QString configFolder_;
    TPortAccess ports_;
    // Before the links, which record into it, and after them in destruction.
    CommandLedger ledger_;

    TParamList paramList_;
    std::array<QString, kInputs> inputLabels_;
    QStringList portList_;
    int unitCount_ = kMaxUnits;
    QString firstPort_;
    TMultiLvx7340r MultiLvx;
    std::array<std::unique_ptr<Tlvx7340r>, kMaxUnits + 1> units_; // index 0 unused
    std::array<bool, kMaxUnits + 1> unitValid_{};
    std::array<bool, kMaxUnits + 1> savedSelection_{};
    bool selectionSaved_ = false;
    TFacadeFanOut fanOut_;
    std::vector<std::function<void()>> blinkHandlers_;
    std::vector<std::function<void()>> labelHandlers_;
    std::unique_ptr<Timer> clignotant_;
    bool closed_ = false;
    // A parameter file that could be neither read nor moved aside at start:
    // never written over, so that the operator's file survives.
    bool keepParamFile_ = false;
    bool keepLabelFile_ = false;
    bool closingWithoutQuestions_ = false;
    bool revertingTab_ = false;
    int currentTab_ = TabConfiguration;

    QTabWidget* pageControl_ = nullptr;
    TLostUnitStrip* lostUnits_ = nullptr;
    TMenuCorner* menuCorner_ = nullptr;
    // Units that joined the selection and have not finished their dump.
    std::set<int> joining_;
    int scanDone_ = 0; // joining units read since the scan window showed
    QWidget* configTab_ = nullptr;
    QWidget* settingsTab_ = nullptr;
    QWidget* sequencesTab_ = nullptr;
    QWidget* playTab_ = nullptr;
    TPanelConfig* panelConfig_ = nullptr;
    QLineEdit* maskEditBasePort_ = nullptr;
    TSelectionPanel* selectionPanel_ = nullptr;
    QWidget* surfaceHolder_ = nullptr;
    TSettingsSurface* settingsSurface_ = nullptr;
    QWidget* noSelectedLvx_ = nullptr;
    TUpdateForm* updateForm_ = nullptr;
    QAction* exitAction_ = nullptr;
    QAction* ledgerAction_ = nullptr;
    TLedgerWindow* ledgerWindow_ = nullptr;
    TEffectPanel* effectPanel_ = nullptr;
    TEditEffectForm* editEffectForm_ = nullptr;
    TNameForm* nameForm_ = nullptr;
    TSequenceEditor* sequenceEditor_ = nullptr;
    TPlayPage* playPage_ = nullptr;
    std::unique_ptr<TChaseSources> chaseSources_;
    std::unique_ptr<TDemoModes> demoModes_;
    std::unique_ptr<TExtendedEditing> extendedEditing_;
    std::unique_ptr<TSettingsFile> settingsFile_;
    std::unique_ptr<TWindowMenus> menus_;

    void buildWindow();
    void buildConfigurationTab();
    void buildSettingsTab();
    void buildSequencesTab();
    void buildPlayTab();
    void buildMenus();
    void connectFacade();
    void FormCreate();
    void loadParameters();
    void loadInputLabels();
    bool writeLabelFile();
    void createUnits();
    void stopPlayer();
    // The questions before leaving: a sequence playing, an unsaved sequence,
    // a changed playlist. False when the operator stays.
    bool confirmLeave();
    QString unitNameKey(int i) const;

    // Handlers.
    void lvxConnectchange(Tlvx7340r* sender, int unit);
    void lvxIDchange(Tlvx7340r* sender, int unit);
    void lvxPortProblem(Tlvx7340r* sender, int unit);
    void PanelConfigLvxNameChange(int row, const QString& text);
    void PanelConfigLvxValidClick(int row);
    void PanelConfigLvxInvalidClick(int row);
    bool MaskEditBasePortKeyPress();
    void CBLumivexClick(int unit);
    void OngletSettingsShow();
    void MultiLvxQUERYALLchange(Tlvx7340r* sender, int unit);
    void lvxRefusalChange(Tlvx7340r* sender, int unit);
    QString unitLabel(int unit) const;
    void HandleEndScan();
    void pageControlChange(int tab);
};

} // namespace brv
