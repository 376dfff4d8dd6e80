#include "app/main_window.h"
#include "app/remote/remote_surface.h"
#include "sequencing/play_page.h"
#include "sequencing/player/sequence_player.h"
#include "sequencing/playlist_panel.h"

#include <QPushButton>
#include <QTabWidget>

namespace brv {

using remote::Outcome;

namespace {

// The player is worked on the "&Play" tab: a command brings it up as the
// operator's click on the tab does.
bool showPlayTab(Tmainfich& window) {
    QTabWidget* tabs = window.pageControl();
    if (tabs->currentIndex() != Tmainfich::TabPlay && tabs->isTabEnabled(Tmainfich::TabPlay))
        tabs->setCurrentIndex(Tmainfich::TabPlay);
    return tabs->currentIndex() == Tmainfich::TabPlay;
}

} // namespace

RemotePlayer remotePlayerOf(Tmainfich& window) {
    TPlayPage* page = window.playPage();
    if (!page) return {};
    TSequencePlayer& player = page->player();
    RemotePlayer remote;
    remote.load = [&window, page, &player](int entry) {
        if (entry > player.playlist().count())
            return Outcome::outOfRange("the playlist has " + std::to_string(player.playlist().count()) + " entries");
        if (player.loadedEntry() == entry) return Outcome::done();
        if (player.playing()) return Outcome::conflict("a sequence is playing: stop it first");
        if (!showPlayTab(window)) return Outcome::conflict("the Play tab cannot be shown now");
        page->playlistPanel()->activate(entry - 1); // as the entry's double click
        return player.loadedEntry() == entry ? Outcome::done() : Outcome::conflict("the entry could not be loaded");
    };
    remote.play = [&window, page, &player] {
        if (player.playing()) return Outcome::done();
        if (!player.sequence()) return Outcome::conflict("no sequence is loaded");
        if (player.unitTaking()) return Outcome::conflict("A valid Lumivex is taking an effect !");
        if (!showPlayTab(window)) return Outcome::conflict("the Play tab cannot be shown now");
        page->BPlaySeqClick();
        return player.playing() ? Outcome::done() : Outcome::conflict("the player did not start");
    };
    remote.stop = [page, &player] {
        if (player.playing() && !player.stopRequested()) page->BPlaySeqClick();
        return Outcome::done();
    };
    remote.stopAllHoldings = [page] {
        QPushButton* button = page->stopAllHoldingsButton();
        if (!button || button->isHidden()) return Outcome::conflict("no unit holds an effect");
        button->click();
        return Outcome::done();
    };
    remote.state = [&player] {
        remote::PlayerState state;
        if (const TSequence* s = player.sequence()) state.sequence = s->Name();
        state.tick = static_cast<int>(player.playTime());
        state.playing = player.playing();
        state.entry = player.loadedEntry();
        for (int n = 1; n <= player.playlist().count(); ++n)
            if (const TSequence* s = player.playlist().entry(n)) state.playlist.push_back(s->Name());
        return state;
    };
    return remote;
}

} // namespace brv
