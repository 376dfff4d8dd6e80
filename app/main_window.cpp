/*
 * Builds the main window's four tabs, owns the links to the units and carries events between
 * links, facade and pages. The constructor builds the widgets first, then FormCreate() loads the
 * saved files and creates the links, whose callbacks come back into the methods here. Ticking a
 * unit puts its link into the facade MultiLvx, which the live surface works on; the play tab
 * empties the facade and reaches the links through unit() instead. A change of a link's state goes
 * through refreshUnitRow(), and FormClose() takes everything down in a fixed order.
 */
#include "app/main_window.h"

#include "app/chase_sources.h"
#include "app/config_panel.h"
#include "app/demo_modes.h"
#include "app/extended_editing.h"
#include "app/ledger_window.h"
#include "app/live_input_guard.h"
#include "app/lost_unit_strip.h"
#include "app/menu_corner.h"
#include "app/param_files.h"
#include "app/port_names.h"
#include "app/selection_panel.h"
#include "app/settings_file.h"
#include "app/update_form.h"
#include "app/window_geometry.h"
#include "app/window_menus.h"
#include "control/effect_panel.h"
#include "control/multiscreen_button.h"
#include "control/page_wiring.h"
#include "control/settings_surface.h"
#include "device/ledger_port.h"
#include "model/line_file.h"
#include "sequencing/chase_panel.h"
#include "sequencing/edit_effect_form.h"
#include "sequencing/effect_list_panel.h"
#include "sequencing/name_form.h"
#include "sequencing/play_page.h"
#include "sequencing/player/timecode_settings.h"
#include "sequencing/playlist_panel.h"
#include "sequencing/sequence_editor.h"
#include "sequencing/sequence_grid.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>

namespace brv {

namespace {

constexpr int kLabelKeyBase = 193; // "input.ini" key of input 0
constexpr int kBlinkMs = 1000;
const QString kEffectListKey = QStringLiteral("Effect list Sequence");
const QString kPlaylistKey = QStringLiteral("Current PlayList");
const QString kSequencesCaption = QStringLiteral("Se&quences");

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); }

} // namespace

const QString Tmainfich::kLabelFileName = QStringLiteral("input.ini");

// The S. Video names count from 1 again: input 17 is "S. Video1" and input 20 is "S. Video4",
// while the composite names keep the input's own number.
const std::array<QString, Tmainfich::kInputs> Tmainfich::defaultInputLabels = [] {
    std::array<QString, kInputs> labels;
    labels[0] = QStringLiteral("Black");
    for (int n = 1; n <= 8; ++n) labels[n] = QStringLiteral("RGB/YUV%1").arg(n);
    for (int n = 9; n <= 16; ++n) labels[n] = QStringLiteral("Composite%1").arg(n);
    for (int n = 17; n <= 20; ++n) labels[n] = QStringLiteral("S. Video%1").arg(n - 16);
    labels[21] = QStringLiteral("SDI");
    return labels;
}();

Tmainfich::Tmainfich(EventLoop& loop, Dialogs& dialogs, const QString& configFolder, TPortAccess ports, QWidget* parent)
    : QMainWindow(parent), loop_(loop), dialogs_(dialogs), configFolder_(configFolder), ports_(std::move(ports)),
      ledger_([start = std::chrono::steady_clock::now()] {
          return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
              .count();
      }),
      fanOut_(MultiLvx) {
    setObjectName(QStringLiteral("mainfich"));
    setWindowTitle(QStringLiteral("Brelvana"));
    // One timer serves all blink handlers, so whatever blinks on the pages does so in step.
    // quellvxestla() runs it only while a unit is ticked.
    clignotant_ = loop_.createTimer([this] {
        for (auto& handler : blinkHandlers_) handler();
    });
    clignotant_->setInterval(kBlinkMs);
    // The order matters: FormCreate() writes into widgets that buildWindow() makes, and the links
    // it creates may report at once into the rows and pages.
    buildWindow();
    connectFacade();
    FormCreate();
}

Tmainfich::~Tmainfich() {
    // The play page's player lets go of the links through this window, so
    // it goes while both still exist, not later among the window's
    // children; the chase sources hold the page's chase panel.
    chaseSources_.reset();
    // Deleting the page also takes it out of its parent tab, so the window's own clean-up of its
    // children does not meet it a second time.
    delete playPage_;
    playPage_ = nullptr;
    // The facade refers to the links; it lets go of them before they go.
    MultiLvx.RemoveAllUnits();
    // After FormClose() these slots are already empty and the reset does nothing; it matters for a
    // window that is destroyed without having been closed.
    for (auto& link : units_) link.reset();
    // The ledger window listens to the ledger, a member that goes before
    // the window's children do.
    delete ledgerWindow_;
}

TLedgerWindow* Tmainfich::ledgerWindow() {
    // Made at the first use and then kept, so FormClose() has to test the pointer before it closes
    // the window.
    if (!ledgerWindow_) ledgerWindow_ = new TLedgerWindow(ledger_, dialogs_, configFolder_, this);
    return ledgerWindow_;
}

// ---------------------------------------------------------------- building

void Tmainfich::buildWindow() {
    // The alarms of the whole window (lost units, the show lock's mark) sit
    // in the menu bar's corner, empty otherwise: every tab shows them and
    // nothing under the menu bar moves when they come or go.
    menuCorner_ = new TMenuCorner(this);
    lostUnits_ = new TLostUnitStrip(menuCorner_);
    // click() toggles the box, so one that is ticked already must be left alone or it would be
    // unticked here. Going through the box, not straight to the facade, keeps tick and facade
    // together: CBLumivexClick() adds the unit and takes its entry off the strip.
    lostUnits_->selectAgain = [this](int unit) {
        QCheckBox* box = selectionPanel_->box(unit);
        if (box && box->isEnabled() && !box->isChecked()) box->click();
    };
    menuCorner_->add(lostUnits_);
    menuBar()->setCornerWidget(menuCorner_, Qt::TopRightCorner);
    pageControl_ = new QTabWidget(this);
    pageControl_->setObjectName(QStringLiteral("pageControl"));
    setCentralWidget(pageControl_);

    configTab_ = new QWidget;
    configTab_->setObjectName(QStringLiteral("OngletConfiguration"));
    settingsTab_ = new QWidget;
    settingsTab_->setObjectName(QStringLiteral("OngletSettings"));
    sequencesTab_ = new QWidget;
    sequencesTab_->setObjectName(QStringLiteral("OngletSequences"));
    playTab_ = new QWidget;
    playTab_->setObjectName(QStringLiteral("OngletPlay"));
    pageControl_->addTab(configTab_, QStringLiteral("&Configuration"));
    pageControl_->addTab(settingsTab_, QStringLiteral("&Settings"));
    pageControl_->addTab(sequencesTab_, kSequencesCaption);
    pageControl_->addTab(playTab_, QStringLiteral("&Play"));

    // The order is needed: the play tab uses the edit-effect dialog and the sequence editor of the
    // sequences tab, and the menus take the demo modes and the desk of the settings tab by
    // reference.
    buildConfigurationTab();
    buildSettingsTab();
    buildSequencesTab();
    buildPlayTab();
    buildMenus();
    // The extended page borrows the edit-effect dialog of the sequences tab.
    extendedEditing_ = std::make_unique<TExtendedEditing>(*settingsSurface_->extendedPage(), *editEffectForm_,
                                                          inputLabels_, [this] { return currentTab_ == TabSettings; });
    extendedEditing_->connectTo(wiring());

    updateForm_ = new TUpdateForm(loop_, this);
    // Keys go to the control that uses them, the wheel only to a focused
    // control; the desk and the effect keys are the live surface.
    new TLiveInputGuard(this);
    TLiveInputGuard::markLive(settingsSurface_->desk());
    TLiveInputGuard::markLive(effectPanel_);
    TLiveInputGuard::guardWheel(this);
    // Connected only now, because adding the first tab makes it current and emits currentChanged;
    // pageControlChange() would then run before the demo modes and panels it uses exist.
    connect(pageControl_, &QTabWidget::currentChanged, this, [this](int tab) { pageControlChange(tab); });
    // Fits a laptop screen of 1280 x 720 with its title bar.
    resize(TWindowGeometry::kFirstSize);
}

void Tmainfich::buildConfigurationTab() {
    auto* label = new QLabel(QStringLiteral("&First Port Name"), configTab_);
    label->setObjectName(QStringLiteral("LabelBasePort"));
    label->setGeometry(8, 8, 120, 16);
    maskEditBasePort_ = new QLineEdit(QStringLiteral("COM1"), configTab_);
    maskEditBasePort_->setObjectName(QStringLiteral("MaskEditBasePort"));
    maskEditBasePort_->setGeometry(8, 26, 120, 21);
    // Return and Enter are caught in eventFilter(), which hands them to
    // MaskEditBasePortKeyPress().
    maskEditBasePort_->installEventFilter(this);
    label->setBuddy(maskEditBasePort_);

    panelConfig_ = new TPanelConfig(configTab_);
    panelConfig_->move(8, 56);
    panelConfig_->OnLvxNameChange = [this](TPanelConfig*, int row, const QString& text) {
        PanelConfigLvxNameChange(row, text);
    };
    panelConfig_->OnLvxValidClick = [this](TPanelConfig*, int row) { PanelConfigLvxValidClick(row); };
    panelConfig_->OnLvxInvalidClick = [this](TPanelConfig*, int row) { PanelConfigLvxInvalidClick(row); };
}

// The live surface and the "No Selected Lumivex" label share the tab with the same stretch;
// quellvxestla() shows one and hides the other, so whichever is visible fills the space under the
// selection row.
void Tmainfich::buildSettingsTab() {
    auto* layout = new QVBoxLayout(settingsTab_);
    selectionPanel_ = new TSelectionPanel(settingsTab_);
    selectionPanel_->OnBoxClick = [this](int unit) { CBLumivexClick(unit); };
    auto* selectionRow = new QHBoxLayout;
    selectionRow->addWidget(selectionPanel_, 1);
    layout->addLayout(selectionRow);

    surfaceHolder_ = new QWidget(settingsTab_);
    surfaceHolder_->setObjectName(QStringLiteral("SettingsSurface"));
    layout->addWidget(surfaceHolder_, 1);
    auto* pages = new TSettingsSurface(MultiLvx, inputLabels_, dialogs_, {}, surfaceHolder_);
    settingsSurface_ = pages;
    auto* surfaceLayout = new QVBoxLayout(surfaceHolder_);
    pages->connectTo(wiring());
    pages->addWallPages({[this](int i) { return unit(i); }, [this](int i) { return unitUsable(i); },
                         [this](int i) { return panelConfig_->name(i); }});
    selectionRow->addWidget(pages->multiscreenButton(), 0, Qt::AlignVCenter);
    // The effect keys under the desk, their option sheets on the "Effects" page.
    effectPanel_ = new TEffectPanel(MultiLvx, dialogs_, pages);
    pages->pageControl1()->addTab(effectPanel_->optionsPage(), QStringLiteral("Effects"));
    effectPanel_->connectTo(wiring());
    pages->attachEffectPanel(*effectPanel_);
    TSwitchingDesk* desk = pages->desk();
    desk->useClock(loop_);
    desk->unitName = [this](int unit) { return unitLabel(unit); };
    desk->followTakesOn(loop_);
    desk->setEffectKeysEnabled = [this](bool enabled) { effectPanel_->setEffectKeysEnabled(enabled); };
    // Desk and effect panel call each other through these functions, so neither needs to hold the
    // other. The desk's address is captured by value, since the local pointer is gone when the
    // calls come.
    effectPanel_->enableCut = [desk] { desk->cutButton()->setEnabled(true); };
    effectPanel_->refusedForBusyLine = [desk](const QString& command) { return desk->refusedForBusyLine(command); };
    demoModes_ = std::make_unique<TDemoModes>(
        MultiLvx, *effectPanel_, loop_, [desk] { desk->BitBtn_TakeClick(); }, settingsTab_);
    demoModes_->connectTo(wiring());
    layout->addWidget(demoModes_->soft.demo_mode());
    // The settings file's tool bar beside the effect keys, hidden with the
    // surface: a row of its own would take from the pages' height.
    settingsFile_ = std::make_unique<TSettingsFile>(
        *effectPanel_, inputLabels_, dialogs_, configFolder_, [this] { applyInputLabels(); },
        [this] { return inputLabels_[0]; });
    QToolBar* settingsBar = settingsFile_->makeToolBar(pages);
    settingsBar->setOrientation(Qt::Vertical);
    auto* keysRow = new QHBoxLayout;
    keysRow->addWidget(effectPanel_, 1);
    keysRow->addWidget(settingsBar, 0, Qt::AlignTop);
    // Index 1 puts the row just after the first item of the surface's layout. The cast is not
    // checked at run time: the surface must keep laying itself out in a QVBoxLayout.
    static_cast<QVBoxLayout*>(pages->layout())->insertLayout(1, keysRow);
    surfaceLayout->setContentsMargins(0, 0, 0, 0);
    surfaceLayout->addWidget(pages, 1);

    auto* none = new QLabel(QStringLiteral("No Selected Lumivex"), settingsTab_);
    none->setObjectName(QStringLiteral("no_selected_lvx"));
    none->setAlignment(Qt::AlignCenter);
    none->setFrameStyle(QFrame::Panel | QFrame::Raised);
    QFont big = none->font();
    big.setPointSize(28);
    big.setBold(true);
    none->setFont(big);
    noSelectedLvx_ = none;
    layout->addWidget(noSelectedLvx_, 1);
}

void Tmainfich::buildSequencesTab() {
    // Both dialogs come before the context below, which takes them by reference. The edit-effect
    // dialog is shared: the play page and the extended editing get the same one, so there is a
    // single instance to end at closing.
    editEffectForm_ = new TEditEffectForm(dialogs_, this);
    nameForm_ = new TNameForm(dialogs_, this);
    TSequenceEditor::Context context{dialogs_,
                                     loop_,
                                     *editEffectForm_,
                                     *nameForm_,
                                     inputLabels_,
                                     QDir(configFolder_).filePath(QStringLiteral("recovery")),
                                     [this](int unit) { return this->unit(unit); },
                                     [this](int unit) { return unitUsable(unit); }};
    sequenceEditor_ = new TSequenceEditor(std::move(context), sequencesTab_);
    (new QVBoxLayout(sequencesTab_))->addWidget(sequenceEditor_);
    sequenceEditor_->onModifiedChanged = [this](bool modified) {
        pageControl_->setTabText(TabSequences, modified ? kSequencesCaption + QStringLiteral(" *") : kSequencesCaption);
    };
    // The path is written to disk as soon as it changes, not just at exit, so that FormCreate()
    // finds the last list even after a run that ended abruptly.
    sequenceEditor_->effectListPanel()->storeListPath = [this](const QString& path) {
        paramList_.setPath(kEffectListKey, path);
        writeParamFile();
    };
    // The grid draws its records with the input names.
    onInputLabels([this] { sequenceEditor_->grid()->setInputLabels(inputLabels_); });
    // The live edit dialog shows the take state of the units it drives.
    onFacadeChange(Reg::TAKE, [this](Tlvx7340r* sender, int unit) {
        if (currentTab_ == TabSequences && sender) sequenceEditor_->unitTakeChanged(unit, sender->takeCtrl());
    });
}

void Tmainfich::buildPlayTab() {
    TPlayPage::Context context{dialogs_,
                               loop_,
                               *editEffectForm_,
                               inputLabels_,
                               [this](int unit) { return this->unit(unit); },
                               [this](int unit) { return unitUsable(unit); },
                               [this] { return unitCount_; },
                               [this](int unit, const std::string& text) { ledger_.note(unit, text); }};
    playPage_ = new TPlayPage(std::move(context), playTab_);
    (new QVBoxLayout(playTab_))->addWidget(playPage_);
    chaseSources_ = std::make_unique<TChaseSources>(loop_, *playPage_->chasePanel());
    {
        // The timecode block comes back as it was set in the last run.
        TChasePanel& chase = *playPage_->chasePanel();
        const std::string file =
            QDir(configFolder_).filePath(QString::fromLatin1(TTimecodeSettings::kFileName)).toStdString();
        // Without a readable file the panel keeps its own initial settings. The change handler is
        // set after the restore, so bringing the settings back cannot write the file again.
        if (const auto kept = TTimecodeSettings::read(file)) chase.restore(*kept);
        chase.OnSettingsChanged = [this, file](const TTimecodeSettings& s) {
            try {
                s.write(file);
            } catch (const EFileError& e) {
                dialogs_.warning(QString::fromLocal8Bit(e.what()));
            }
        };
    }
    onInputLabels([this] { playPage_->applyInputLabels(); });
    TSequencePlayer& player = playPage_->player();
    // These functions hold a reference to the player, which belongs to the play page; they must
    // not be called once the destructor has deleted that page.
    stopSequencePlayer = [&player] { player.unloadPlayer(); };
    sequencePlaying = [&player] { return player.playing(); };
    playPage_->playlistPanel()->storePlaylistPath = [this](const QString& path) {
        paramList_.setPath(kPlaylistKey, path);
        writeParamFile();
    };
    // Editor and playlist learn about each other through the window: the editor can ask whether
    // the player has a sequence loaded, the playlist where sequences are kept, and a refresh after
    // an edit reaches the playlist's entries.
    sequenceEditor_->playerLoaded = [&player] { return player.sequence() != nullptr; };
    playPage_->playlistPanel()->sequenceFolder = [this] { return sequenceEditor_->sequenceFolder(); };
    sequenceEditor_->refreshPlaylist = [this] {
        playPage_->playlistPanel()->refreshEntriesOf(sequenceEditor_->sequence());
    };
}

void Tmainfich::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    ledgerAction_ = file->addAction(QStringLiteral("&Ledger"));
    ledgerAction_->setObjectName(QStringLiteral("Ledger1"));
    connect(ledgerAction_, &QAction::triggered, this, [this] {
        TLedgerWindow* w = ledgerWindow();
        w->show();
        w->raise();
        w->activateWindow();
    });
    file->addSeparator();
    exitAction_ = file->addAction(QStringLiteral("&Exit"));
    exitAction_->setObjectName(QStringLiteral("Exit1"));
    connect(exitAction_, &QAction::triggered, this, &QWidget::close);

    menus_ = std::make_unique<TWindowMenus>(*this, MultiLvx, dialogs_, inputLabels_, defaultInputLabels, *demoModes_,
                                            [this] { applyInputLabels(); });
    menus_->connectTo(wiring());
    // isVisibleTo() asks whether the label was hidden within its tab, whatever the state of the
    // window around it. A visible label means that no unit is ticked, so the surface is not in
    // use.
    menus_->surfaceInUse = [this] { return currentTab_ == TabSettings && !noSelectedLvx_->isVisibleTo(settingsTab_); };
    menus_->unitRow = [this](int n) {
        // The name is given for any row, but the link only for a unit both ticked valid and
        // connected; otherwise the row carries a null pointer.
        const bool shown = panelConfig_->validChecked(n) && panelConfig_->connected(n);
        return Tchecksum_lvx::UnitRow{panelConfig_->name(n), shown ? unit(n) : nullptr};
    };
    TSwitchingDesk* desk = settingsSurface_->desk();
    for (int n = 0; n < kInputs; ++n) menus_->labelEditor().attachPopup(desk->inputButton(n), n);
    // Both pages bring up the same menu. The position arrives in the page's coordinates and
    // popup() wants screen coordinates, hence the mapping through the page that was clicked.
    for (QWidget* page : {configTab_, settingsTab_}) {
        page->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(page, &QWidget::customContextMenuRequested, this,
                [this, page](const QPoint& at) { contextMenu()->popup(page->mapToGlobal(at)); });
    }
}

QMenu* Tmainfich::contextMenu() const { return menus_->contextMenu(); }

void Tmainfich::connectFacade() {
    onFacadeChange(Reg::QUERYALL, [this](Tlvx7340r* sender, int unit) { MultiLvxQUERYALLchange(sender, unit); });
}

void Tmainfich::onFacadeChange(Reg r, TLvxNotifyEvent handler) { fanOut_.onFacadeChange(r, std::move(handler)); }

// Handlers are only added, never taken out, so what a handler captures must stay usable as long as
// the blink timer can run. The same goes for the label handlers and applyInputLabels().
void Tmainfich::onBlink(std::function<void()> handler) { blinkHandlers_.push_back(std::move(handler)); }

void Tmainfich::onInputLabels(std::function<void()> handler) { labelHandlers_.push_back(std::move(handler)); }

// Hands a page the three registrations as plain functions, so that it can subscribe without
// knowing this class. They capture the window and must not be used after it is gone.
PageWiring Tmainfich::wiring() {
    return {[this](Reg r, TLvxNotifyEvent h) { onFacadeChange(r, std::move(h)); },
            [this](std::function<void()> h) { onBlink(std::move(h)); },
            [this](std::function<void()> h) { onInputLabels(std::move(h)); }};
}

void Tmainfich::applyInputLabels() {
    for (auto& handler : labelHandlers_) handler();
}

bool Tmainfich::blinking() const { return clignotant_->enabled(); }

// ------------------------------------------------------------- start-up

void Tmainfich::FormCreate() {
    // The parameters come first, since the unit names, the playlist, the effect list, the unit
    // count and the first port are all read from them below.
    selectionSaved_ = false;
    savedSelection_.fill(false);
    loadParameters();
    loadInputLabels();
    // The live surface pages build here, then the selection hides them.
    quellvxestla();
    // The sequence and play pages initialise here.
    for (int i = 1; i <= kMaxUnits; ++i) sequenceEditor_->setUnitName(i, paramList_.value(unitNameKey(i)));
    // A file named in the parameter file that is not there any more is told
    // once, at this start.
    const auto unreadable = [this](const QString& what, const QString& path) {
        dialogs_.warning(
            QStringLiteral("The %1 %2 named in %3 cannot be read; it is not loaded.").arg(what, path, kParamFileName));
    };
    // LoadPlayList() gives no result here; a file name still empty afterwards is the sign that it
    // failed. An empty path means that no playlist was stored and is passed over without a
    // warning.
    if (const QString playlist = paramList_.path(kPlaylistKey); !playlist.isEmpty()) {
        playPage_->playlistPanel()->LoadPlayList(playlist);
        if (playPage_->playlistPanel()->playListFileName().isEmpty()) unreadable(QStringLiteral("playlist"), playlist);
    }
    if (const QString list = paramList_.path(kEffectListKey); !sequenceEditor_->effectListPanel()->loadAtStartUp(list))
        unreadable(QStringLiteral("effect list"), list);
    // The question about a recovery copy comes once the window is up.
    loop_.post([window = QPointer<Tmainfich>(this)] {
        // The call waits in the event loop, and by then the window may have been destroyed or
        // closed. The guarded pointer covers the first case and closed_ the second.
        if (window && !window->closed_) window->sequenceEditor_->offerRecovery();
    });
    applyInputLabels();
    // Last of the loading steps: a port that fails to open is reported while the links are being
    // made, and the report refreshes a row, the play page and the selection box, which need names
    // and pages in place.
    createUnits();
    pageControl_->setCurrentIndex(TabConfiguration);
}

void Tmainfich::loadParameters() {
    const TParamFileRead read = readParamFile(paramList_, paramFilePath());
    if (!read.message.isEmpty()) dialogs_.warning(read.message);
    if (read.outcome == TParamFileRead::Loaded) return;
    // A file that was kept although it could not be read must not be replaced by the defaults set
    // below. The flag makes writeParamFile() return at once, here and for the rest of the run, so
    // changes then last only until exit.
    keepParamFile_ = read.outcome == TParamFileRead::KeptUnreadable;
    paramList_.clear();
    paramList_.setValue(QStringLiteral("LVX_NBR"), QString::number(kMaxUnits));
    paramList_.setValue(QStringLiteral("BASE_PORT"), kDefaultFirstPort);
    // Unit 3 gets the name "LVX03" under the key "LVX03_NAME"; the two digits are part of the key
    // and must not be dropped.
    for (int i = 1; i <= kMaxUnits; ++i) paramList_.setValue(unitNameKey(i), QStringLiteral("LVX") + twoDigits(i));
    writeParamFile();
}

void Tmainfich::loadInputLabels() {
    TParamList labels;
    const TParamFileRead read = readParamFile(labels, labelFilePath());
    if (!read.message.isEmpty()) dialogs_.warning(read.message);
    if (read.outcome != TParamFileRead::Loaded) {
        // As for the parameters, the flag keeps writeLabelFile() from overwriting a file that
        // could not be read. The default labels are not written here; that waits for FormClose().
        keepLabelFile_ = read.outcome == TParamFileRead::KeptUnreadable;
        inputLabels_ = defaultInputLabels;
        return;
    }
    for (int n = 0; n < kInputs; ++n) inputLabels_[n] = labels.value(QString::number(kLabelKeyBase + n));
}

void Tmainfich::createUnits() {
    portList_.clear();
    bool ok = false;
    const int count = paramList_.value(QStringLiteral("LVX_NBR")).toInt(&ok);
    // A count that is missing, not a number or out of range falls back to kMaxUnits: "0" and "abc"
    // both give the full set, so unitCount_ is at least 1 from here on.
    unitCount_ = ok && count >= 1 && count <= kMaxUnits ? count : kMaxUnits;
    panelConfig_->setLvxNbr(unitCount_);
    firstPort_ = firstPortFrom(paramList_, ports_.family);
    portList_ = enumeratePorts(firstPort_, ports_.family, ports_.present);
    for (int i = 1; i <= unitCount_; ++i) {
        // The real port is wrapped together with the ledger and the unit's number, so what passes
        // on this link can be recorded under the right unit.
        auto link = std::make_unique<Tlvx7340r>(loop_, std::make_unique<LedgerPort>(ports_.makePort(), ledger_, i));
        link->setTag(i);
        link->OnConnected = [this](Tlvx7340r* sender, int unit) { lvxConnectchange(sender, unit); };
        link->OnVERIchange = [this](Tlvx7340r* sender, int unit) { lvxIDchange(sender, unit); };
        link->OnPortProblem = [this](Tlvx7340r* sender, int unit) { lvxPortProblem(sender, unit); };
        link->OnRefusal = [this](Tlvx7340r* sender, int unit) { lvxRefusalChange(sender, unit); };
        // The signal is acted on only when the unit is ready. back() ignores a unit without an
        // entry, so one that starts up normally does not appear on the strip.
        link->OnReady = [this](Tlvx7340r* sender, int unit) {
            if (sender->Ready()) lostUnits_->back(unit);
        };
        // The link is stored before it gets its port: setting the name can raise a port problem at
        // once, and lvxPortProblem() drops reports of a unit that unit() does not find. With fewer
        // ports than units, the links past the end of the list stay without a port.
        units_[i] = std::move(link);
        if (portList_.size() >= i) units_[i]->setPortName(portList_[i - 1].toLatin1().toStdString());
    }
    refreshAllUnitRows();
}

QString Tmainfich::paramFilePath() const { return configFolder_ + u'/' + kParamFileName; }

QString Tmainfich::labelFilePath() const { return configFolder_ + u'/' + kLabelFileName; }

QString Tmainfich::unitNameKey(int i) const { return QStringLiteral("LVX") + twoDigits(i) + QStringLiteral("_NAME"); }

// Writes the whole list each time. A false result comes with an error box when the write failed,
// but silently when the file is being kept as it was.
bool Tmainfich::writeParamFile() {
    if (keepParamFile_) return false;
    QString why;
    if (paramList_.saveToFile(paramFilePath(), &why)) return true;
    dialogs_.error(QStringLiteral("Cannot write ") + paramFilePath() + QStringLiteral(" (") + why + u')');
    return false;
}

bool Tmainfich::writeLabelFile() {
    if (keepLabelFile_) return false;
    TParamList labels;
    for (int n = 0; n < kInputs; ++n) labels.setValue(QString::number(kLabelKeyBase + n), inputLabels_[n]);
    QString why;
    if (labels.saveToFile(labelFilePath(), &why)) return true;
    dialogs_.error(QStringLiteral("Cannot write ") + labelFilePath() + QStringLiteral(" (") + why + u')');
    return false;
}

// The operator's name of a unit for the alarms, "LVX03" when it has none.
QString Tmainfich::unitLabel(int unit) const {
    const QString name = panelConfig_->name(unit);
    return name.isEmpty() ? QStringLiteral("LVX%1").arg(unit, 2, 10, QLatin1Char('0')) : name;
}

// A take, a cut or a preview change that a unit refused: the desk's alarm
// line and the ledger say so.
void Tmainfich::lvxRefusalChange(Tlvx7340r* sender, int unit) {
    // The refusal can be empty; then nothing is noted, but the desk is still refreshed below so
    // that its alarm line follows the present state.
    if (const auto& refusal = sender->refusal())
        ledger_.note(unit, "refused " + std::string(Tlvx7340r::commandName(refusal->command)) + ": " + refusal->reply);
    settingsSurface_->desk()->showRefusals();
}

// Units count from 1. The result is null for a number out of range and for a slot whose link was
// not made or is already closed, so callers have to test it.
Tlvx7340r* Tmainfich::unit(int i) const { return i >= 1 && i <= kMaxUnits ? units_[i].get() : nullptr; }

// ------------------------------------------------------------- shutdown

void Tmainfich::closeEvent(QCloseEvent* event) {
    // A window can get more than one close event. After the first complete one, closed_ skips the
    // questions and the editor's closing, and FormClose() returns at once.
    if (!closed_) {
        if (!closingWithoutQuestions_ && !confirmLeave()) {
            event->ignore();
            return;
        }
        sequenceEditor_->closeDown(closingWithoutQuestions_);
    }
    FormClose();
    event->accept();
}

bool Tmainfich::confirmLeave() {
    // A show on air is the first thing leaving would stop.
    if (sequencePlaying && sequencePlaying() &&
        !dialogs_.confirm(QStringLiteral("A sequence is playing. Leaving stops it. Leave anyway?")))
        return false;
    // The questions come one after the other and the first refusal ends them: if the operator
    // keeps the sequence, the playlist is not asked about.
    return sequenceEditor_->confirmDiscard() && playPage_->playlistPanel()->confirmLeave();
}

void Tmainfich::closeWithoutQuestions() {
    // Set before close(), which runs closeEvent() before it returns.
    closingWithoutQuestions_ = true;
    close();
}

void Tmainfich::FormClose() {
    if (closed_) return;
    // Set ahead of the teardown, so that a close arriving from one of the steps below does not
    // start it again and the posted recovery question stays away.
    closed_ = true;
    // A modal dialog open over the window ends with it.
    editEffectForm_->reject();
    nameForm_->reject();
    stopPlayer();
    if (ledgerWindow_) ledgerWindow_->close();
    // The facade lets go of the links first; a closing link then raises
    // nothing back into the window.
    MultiLvx.RemoveAllUnits();
    // Cleared before the scan window closes, or its end could run HandleEndScan(), which enables
    // the pages and calls the effect panel while the links are being taken down.
    updateForm_->OnEndScan = nullptr;
    updateForm_->closeScan();
    settingsSurface_->multiscreenButton()->abandon();
    for (int i = 1; i <= unitCount_; ++i) units_[i].reset();

    // Labels changed during the run reach the disk here. Both writers leave a file alone that was
    // marked as kept at the start.
    writeLabelFile();
    writeParamFile();
    // Only a convenience: a window place that cannot be written is not worth
    // a box at exit, and the next run opens as a first one.
    TWindowGeometry::of(*this).write(windowFilePath());
}

QString Tmainfich::windowFilePath() const { return QDir(configFolder_).filePath(TWindowGeometry::kFileName); }

void Tmainfich::showPlaced() {
    // Without a screen the first-run size serves as the available room, so that placement() has a
    // rectangle to work with.
    const QRect room = screen() ? screen()->availableGeometry() : QRect(QPoint(0, 0), TWindowGeometry::kFirstSize);
    const TWindowGeometry place = TWindowGeometry::placement(TWindowGeometry::read(windowFilePath()), room);
    // The normal geometry is set even when the window opens maximised, so that leaving the
    // maximised state brings it back to that place.
    setGeometry(place.normal);
    if (place.maximised) showMaximized();
    else show();
}

void Tmainfich::stopPlayer() {
    if (stopSequencePlayer) stopSequencePlayer();
}

// ------------------------------------------------------ ports and rows

void Tmainfich::applyFirstPort() {
    firstPort_ = maskEditBasePort_->text();
    paramList_.setValue(QStringLiteral("BASE_PORT"), firstPort_);
    writeParamFile();
    // All ports are let go before any new one is taken. When the list moves on by one port, unit 1
    // is given the port that unit 2 held until now, and taking it in a single pass would find it
    // still in use.
    for (int i = 1; i <= unitCount_; ++i)
        if (portList_.size() >= i && units_[i]) units_[i]->setPortName({});
    portList_.clear();
    portList_ = enumeratePorts(firstPort_, ports_.family, ports_.present);
    for (int i = 1; i <= unitCount_; ++i) {
        if (!units_[i]) continue;
        units_[i]->setTag(i);
        if (portList_.size() >= i) units_[i]->setPortName(portList_[i - 1].toLatin1().toStdString());
    }
    refreshAllUnitRows();
}

void Tmainfich::refreshAllUnitRows() {
    maskEditBasePort_->setText(firstPort_);
    // Runs over all rows, not just the units in use: a row without a link gets an empty port, no
    // connection and no usable tick.
    for (int i = 1; i <= kMaxUnits; ++i) refreshUnitRow(i);
}

// The one place that copies a unit's state to its configuration row, the play page and the
// selection box. Callers change unitValid_ or the link first and then call this.
void Tmainfich::refreshUnitRow(int i) {
    if (i < 1 || i > kMaxUnits) return;
    Tlvx7340r* link = units_[i].get();
    const QString port = link ? QString::fromLatin1(link->PortName()) : QString();
    panelConfig_->setPortText(i, displayPortName(port));
    // The description function is optional and skipped when there is none. What the link knows
    // about its peer is added after " = ", but only to a description that is not empty.
    QString target = port.isEmpty() || !ports_.describe ? QString() : ports_.describe(port);
    if (const std::string peer = link ? link->portPeer() : std::string(); !peer.empty() && !target.isEmpty())
        target += QStringLiteral(" = ") + QString::fromStdString(peer);
    panelConfig_->setPortTarget(i, target);
    panelConfig_->setName(i, paramList_.value(unitNameKey(i)));
    // Has to come before the usable test further down: unitUsable() reads the connection back from
    // this panel, not from the link.
    panelConfig_->setConnected(i, link && link->Connected());
    const PortProblem problem = link ? link->portProblem() : PortProblem{};
    panelConfig_->setProblem(i, QString::fromStdString(problem.brief), QString::fromStdString(problem.detail));
    if (unitValid_[i]) {
        panelConfig_->setValid(i, true);
        panelConfig_->enablePair(i);
    } else {
        panelConfig_->setValid(i, false);
    }
    // The usable test; the play page's eight controls of the unit follow it.
    playPage_->setUnitUsable(i, unitUsable(i));
    if (unitUsable(i)) {
        selectionPanel_->setBoxEnabled(i, true);
    } else {
        // An unusable unit loses its tick as well. Code that needs to know whether the unit was
        // selected must read the box before it calls this method, as lvxConnectchange() does.
        selectionPanel_->setBoxEnabled(i, false);
        selectionPanel_->setChecked(i, false);
    }
}

// Two conditions: the valid tick, which the operator can take away, and a live connection. A
// connected unit marked invalid is therefore not offered for selection.
bool Tmainfich::unitUsable(int i) const { return unitValid(i) && panelConfig_->connected(i); }

bool Tmainfich::eventFilter(QObject* watched, QEvent* event) {
    if (watched == maskEditBasePort_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // True swallows the key, false leaves it to the line edit. Just a new and valid port name
        // is swallowed.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return MaskEditBasePortKeyPress();
    }
    return QMainWindow::eventFilter(watched, event);
}

bool Tmainfich::MaskEditBasePortKeyPress() {
    if (!maskEditBasePort_->isModified()) return false;
    // Cleared at once, so that pressing Return again on the same text does not close and reopen
    // all ports. A name that is not valid is replaced by the port name in use.
    maskEditBasePort_->setModified(false);
    if (isValidPortName(maskEditBasePort_->text(), ports_.family)) {
        applyFirstPort();
        return true;
    }
    maskEditBasePort_->setText(firstPort_);
    return false;
}

// Stored in the parameter list too, because refreshUnitRow() takes the name from there and would
// otherwise put the old one back. The play page gets its names when its tab is entered, the
// selection boxes when the settings tab is.
void Tmainfich::PanelConfigLvxNameChange(int row, const QString& text) {
    if (row < 1 || row > kMaxUnits) return;
    paramList_.setValue(unitNameKey(row), text);
    sequenceEditor_->setUnitName(row, text);
    writeParamFile();
}

void Tmainfich::PanelConfigLvxValidClick(int row) {
    stopPlayer();
    if (row < 1 || row > kMaxUnits) return;
    // The click alone does not make a unit valid: without a connection the flag stays false, and
    // the refresh sets the row back accordingly.
    unitValid_[row] = units_[row] && units_[row]->Connected();
    refreshUnitRow(row);
}

void Tmainfich::PanelConfigLvxInvalidClick(int row) {
    stopPlayer();
    if (row < 1 || row > kMaxUnits) return;
    unitValid_[row] = false;
    refreshUnitRow(row);
}

// ------------------------------------------------------ scan and selection

void Tmainfich::lvxConnectchange(Tlvx7340r*, int unit) {
    // The player is not stopped: a unit lost or regained is that unit's
    // affair, and the show goes on for the others (the player skips the
    // records of a unit away and takes it back when it is ready).
    Tlvx7340r* link = this->unit(unit);
    if (!link) return;
    // A selected unit that goes down is named on the strip until it is
    // selected again; the refresh below unticks it.
    if (!link->Connected() && selectionPanel_->checked(unit))
        lostUnits_->lost(unit, unitLabel(unit), displayPortName(QString::fromLatin1(link->PortName())));
    // The tick follows the line: a unit that reconnects becomes valid again, even if the operator
    // had marked it invalid before.
    unitValid_[unit] = link->Connected();
    refreshUnitRow(unit);
}

void Tmainfich::lvxIDchange(Tlvx7340r*, int unit) {
    if (!this->unit(unit)) return;
    unitValid_[unit] = units_[unit]->Connected();
    refreshUnitRow(unit);
}

bool Tmainfich::isShowFile(const QString& path) {
    return path.endsWith(QStringLiteral(".hpl"), Qt::CaseInsensitive) ||
           path.endsWith(QStringLiteral(".seq"), Qt::CaseInsensitive);
}

void Tmainfich::openShowFile(const QString& path) {
    const QFileInfo file(path);
    if (!file.isFile() || !file.isReadable()) {
        dialogs_.error(path + QStringLiteral(" cannot be read"));
        return;
    }
    const bool playlist = path.endsWith(QStringLiteral(".hpl"), Qt::CaseInsensitive);
    // The absolute path keeps the file findable if it was given relative to the folder the program
    // was started from.
    if (playlist) playPage_->playlistPanel()->LoadPlayList(file.absoluteFilePath());
    else sequenceEditor_->openSequenceFile(file.absoluteFilePath());
    pageControl_->setCurrentIndex(playlist ? TabPlay : TabSequences);
}

void Tmainfich::lvxPortProblem(Tlvx7340r* link, int unit) {
    if (!this->unit(unit)) return;
    // The row is refreshed even when the port was let go, so that an old problem does not stay on
    // it; the ledger and standard error are left out in that case.
    refreshUnitRow(unit);
    // Told once per change; a port that was let go has nothing to tell.
    const PortProblem& problem = link->portProblem();
    if (link->PortName().empty()) return;
    ledger_.note(unit, problem.empty() ? "port open" : "port: " + problem.detail);
    std::fprintf(stderr, "brelvana: %s\n", problemLine(unit, link->PortName(), problem).c_str());
}

void Tmainfich::CBLumivexClick(int unit) {
    Tlvx7340r* link = this->unit(unit);
    if (link) {
        if (selectionPanel_->checked(unit)) {
            // Marked as joining before AddUnit(), since MultiLvxQUERYALLchange() ignores units
            // that are not in this set and would miss a dump that starts during the call.
            // Unticking takes the mark away again, so a scan does not wait for a unit that has
            // left.
            joining_.insert(unit);
            MultiLvx.AddUnit(link);
            lostUnits_->forget(unit);
        } else {
            joining_.erase(unit);
            MultiLvx.RemoveUnit(link);
            // Set anew after the removal, so that VERI changes reach the window's own handler
            // whatever the link was given while it belonged to the facade.
            link->OnVERIchange = [this](Tlvx7340r* sender, int n) { lvxIDchange(sender, n); };
        }
    }
    demoModes_->soft.stop();
    quellvxestla();
}

// Matches the settings tab to the ticks: with none, the surface, the blinking and the menus' about
// entry go and the label shows. The surface is told of the selection last, once it is shown or
// hidden.
void Tmainfich::quellvxestla() {
    settingsSurface_->desk()->showRefusals();
    if (!selectionPanel_->anyChecked()) {
        surfaceHolder_->hide();
        noSelectedLvx_->show();
        clignotant_->setEnabled(false);
        menus_->setAboutVisible(false);
    } else {
        surfaceHolder_->show();
        noSelectedLvx_->hide();
        clignotant_->setEnabled(true);
        menus_->setAboutVisible(true);
    }
    settingsSurface_->selectionChanged();
}

void Tmainfich::OngletSettingsShow() {
    for (int i = 1; i <= kMaxUnits; ++i) selectionPanel_->setCaption(i, panelConfig_->name(i));
}

// The scan window holds the surface only while a unit that joins the
// selection loads its dump: until then its mirror cannot be trusted. The
// units that are read again after another unit left keep the surface
// usable with what they mirror already; their dump refreshes it.
void Tmainfich::MultiLvxQUERYALLchange(Tlvx7340r*, int unit) {
    updateForm_->OnEndScan = [this](QObject*) {
        scanDone_ = 0;
        HandleEndScan();
    };
    if (!joining_.count(unit)) return;
    Tlvx7340r* link = this->unit(unit);
    // A unit whose queryall() has become false has finished loading: it leaves the joining set and
    // counts as done.
    if (link && !link->queryall()) {
        joining_.erase(unit);
        ++scanDone_;
    }
    // Only joining units that are in the facade count as loading; one that was taken out meanwhile
    // does not hold the scan window open.
    int loading = 0;
    for (int n : joining_)
        if (MultiLvx.IndexOfUnit(n) >= 0) ++loading;
    if (loading == 0) {
        scanDone_ = 0;
        updateForm_->closeScan();
        return;
    }
    pageControl_->setEnabled(false);
    const int first = *joining_.begin();
    // With three units joining, the text starts at "1 of 3" (none done, three loading). When one
    // has finished it reads "2 of 3", as 1 done and 2 loading still add up to 3.
    updateForm_->setProgress(
        QStringLiteral("%1 of %2: %3").arg(scanDone_ + 1).arg(scanDone_ + loading).arg(unitLabel(first)));
    updateForm_->showScan();
}

void Tmainfich::HandleEndScan() {
    // The counterpart of the disabling in MultiLvxQUERYALLchange(). The pages are enabled before
    // the effect panel is called, so it works on controls that accept input again.
    pageControl_->setEnabled(true);
    effectPanel_->rerunDownKey();
}

void Tmainfich::pageControlChange(int tab) {
    // setCurrentIndex() below emits currentChanged before it returns and so comes back into this
    // method; the flag makes that inner call do nothing.
    if (revertingTab_) return;
    currentTab_ = tab;
    if (tab == TabSettings) OngletSettingsShow();
    demoModes_->soft.stop();
    if ((tab == TabSettings || tab == TabConfiguration) && sequencePlaying && sequencePlaying()) {
        // Back on "&Play" before the box shows, so that the refused page is
        // never painted behind it.
        revertingTab_ = true;
        pageControl_->setCurrentIndex(TabPlay);
        revertingTab_ = false;
        // Set by hand, because the inner call returned before it could record the tab. play's
        // enter() is not run again either: the player goes on as it was.
        currentTab_ = TabPlay;
        dialogs_.information(QStringLiteral("Stop your sequence in play panel."));
        return;
    }
    if (tab == TabPlay) {
        // Saved on the first entry only. Going from play to sequences and back leaves the facade
        // empty in between, and the selection to restore is still the one from before; the flag
        // falls when the settings tab takes it back.
        if (!selectionSaved_) {
            for (int i = 1; i <= kMaxUnits; ++i) savedSelection_[i] = selectionPanel_->checked(i);
            selectionSaved_ = true;
        }
        // The boxes keep their ticks while the facade is empty, which is what lets the settings
        // tab check them against the saved selection.
        MultiLvx.RemoveAllUnits();
        for (int i = 1; i <= kMaxUnits; ++i) playPage_->setUnitName(i, paramList_.value(unitNameKey(i)));
        playPage_->enter();
    } else if (tab == TabSettings) {
        if (selectionSaved_) {
            // A unit that became unusable meanwhile has lost its check and
            // stays out of the facade.
            for (int i = 1; i <= unitCount_; ++i)
                if (savedSelection_[i] && selectionPanel_->checked(i) && units_[i]) {
                    // Same order as in CBLumivexClick(): marked as joining first, then added, so
                    // that the scan window covers the dump that is loaded again.
                    joining_.insert(i);
                    MultiLvx.AddUnit(units_[i].get());
                }
            selectionSaved_ = false;
        }
        // A playing sequence was already refused above, so what is unloaded here is one that is
        // not running.
        stopPlayer();
    }
    // Entering "Se&quences", the sequence editor's take handler joins the
    // links that have none.
}

} // namespace brv
