#include "app/remote/remote_surface.h"

#include "app/config_panel.h"
#include "app/main_window.h"
#include "app/selection_panel.h"
#include "app/update_form.h"
#include "control/effect_panel.h"
#include "control/settings_surface.h"
#include "control/switching_desk.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>

namespace brv {

using remote::CommandKind;
using remote::Outcome;

namespace {

// A click, if the operator could click the control now.
Outcome click(QAbstractButton* button, const char* what) {
    if (!button) return Outcome::conflict(std::string(what) + " is not there");
    if (!button->isEnabled()) return Outcome::conflict(std::string(what) + " is disabled now");
    button->click();
    return Outcome::done();
}

Outcome playerAction(const std::function<Outcome()>& action) {
    return action ? action() : Outcome::conflict("the player is not available");
}

} // namespace

// The operator selects on the "&Settings" tab: the command brings it up as
// a click on the tab does (which the window may refuse, as while playing).
Outcome WindowRemoteSurface::select(int unit, bool on) {
    QTabWidget* tabs = window_.pageControl();
    if (tabs->currentIndex() != Tmainfich::TabSettings) {
        if (!tabs->isTabEnabled(Tmainfich::TabSettings)) return Outcome::conflict("the Settings tab is disabled now");
        // The window would refuse the tab with a box; the remote says why.
        if (window_.sequencePlaying && window_.sequencePlaying())
            return Outcome::conflict("a sequence is playing: stop it first");
        tabs->setCurrentIndex(Tmainfich::TabSettings);
    }
    QCheckBox* box = window_.selectionPanel()->box(unit);
    if (!box || unit > window_.unitCount() || !window_.unitUsable(unit))
        return Outcome::conflict("unit " + std::to_string(unit) + " is not connected");
    if (!box->isEnabled()) return Outcome::conflict("the selection waits for the units being read: try again");
    if (box->isChecked() == on) return Outcome::done();
    return click(box, "the unit's box");
}

// Surface actions need the "&Settings" tab with at least one unit selected,
// as a click does; a live command is refused while a selected unit's line
// is too busy for it to leave in time.
// The desk shows that refusal too, as for its own buttons.
Outcome WindowRemoteSurface::onSurface(const char* what, const std::function<Outcome()>& action) {
    if (window_.pageControl()->currentIndex() != Tmainfich::TabSettings)
        return Outcome::conflict("the live surface is not shown: open the Settings tab");
    if (!window_.selectionPanel()->anyChecked()) return Outcome::conflict("no unit is selected");
    if (window_.settingsSurface()->desk()->refusedForBusyLine(QString::fromLatin1(what)))
        return Outcome::lineBusy(window_.multiLvx().lineBusyReason());
    return action();
}

Outcome WindowRemoteSurface::execute(const remote::RemoteCommand& command) {
    // While a box waits for the operator's answer the window takes no
    // clicks; neither does the remote.
    if (QApplication::activeModalWidget()) return Outcome::operatorBusy();
    TSwitchingDesk* desk = window_.settingsSurface()->desk();
    TEffectPanel* effects = window_.effectPanel();
    const int v = command.value;
    switch (command.kind) {
    case CommandKind::Select: return select(v, true);
    case CommandKind::Deselect: return select(v, false);
    case CommandKind::Preview: return onSurface("Preview", [&] { return click(desk->inputButton(v), "that input"); });
    case CommandKind::Cut: return onSurface("CUT", [&] { return click(desk->cutButton(), "CUT"); });
    case CommandKind::Take: return onSurface("TAKE", [&] { return click(desk->takeButton(), "TAKE"); });
    case CommandKind::FreezeMain: return onSurface("FREEZE", [&] { return click(desk->freezeMainButton(), "FREEZE"); });
    case CommandKind::FreezePreview:
        return onSurface("FREEZE preview", [&] { return click(desk->freezePreviewButton(), "FREEZE preview"); });
    case CommandKind::TBar:
        return onSurface("T-bar", [&] {
            QSlider* bar = desk->tbar();
            if (!bar->isEnabled()) return Outcome::conflict("the T-bar is disabled now");
            // As a drag: the bar moves and reports the operator's action.
            bar->setSliderPosition(v);
            return Outcome::done();
        });
    case CommandKind::EffectKey:
        return onSurface("Effect key", [&] { return click(effects->effectKey(v), "that effect key"); });
    case CommandKind::Load: return player.load ? player.load(v) : Outcome::conflict("the player is not available");
    case CommandKind::Play: return playerAction(player.play);
    case CommandKind::Stop: return playerAction(player.stop);
    case CommandKind::StopAllHoldings: return playerAction(player.stopAllHoldings);
    }
    return Outcome::badRequest("unknown command");
}

remote::RemoteState WindowRemoteSurface::state() const {
    remote::RemoteState state;
    for (int i = 1; i <= window_.unitCount(); ++i) {
        remote::UnitState u;
        u.unit = i;
        u.name = window_.panelConfig()->name(i).toStdString();
        u.connected = window_.unitUsable(i);
        u.selected = window_.selectionPanel()->checked(i);
        if (const Tlvx7340r* link = window_.unit(i); link && u.connected) {
            u.main = static_cast<int>(link->mainChannel());
            u.preview = static_cast<int>(link->prevChannel());
            u.take = link->takeCtrl();
            u.effect = static_cast<int>(link->effect());
            u.tallies = {link->tally1On(), link->tally2On(), link->tally3On(), link->tally4On()};
            if (const auto& refusal = link->refusal())
                u.refused = std::string(Tlvx7340r::commandName(refusal->command)) + " " + refusal->reply;
        }
        state.units.push_back(std::move(u));
    }
    if (player.state) state.player = player.state();
    for (std::size_t i = 0; i < state.inputNames.size(); ++i)
        state.inputNames[i] = window_.inputLabels()[i].toStdString();
    state.scanning = window_.updateForm()->isVisible();
    return state;
}

} // namespace brv
