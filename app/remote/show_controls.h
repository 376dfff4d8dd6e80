#pragma once

#include "app/remote/live_shortcuts.h"
#include "app/remote/remote_control.h"
#include "app/remote/show_lock.h"

#include <QString>

class QMenu;

namespace brv {

class Dialogs;
class EventLoop;
class Tmainfich;

// What the operator of a running show reaches from the "S&how" menu: the
// show lock, the keyboard shortcuts of the live surface and the remote
// interfaces, all on the window's one command layer.
class ShowControls {
public:
    ShowControls(EventLoop& loop, Tmainfich& window, Dialogs& dialogs, const QString& configFolder,
                 const RemoteListen& listen);

    QMenu* menu() const { return menu_; }
    RemoteControl& remote() { return remote_; }
    TShowLock& lock() { return lock_; }
    TLiveShortcuts& shortcuts() { return shortcuts_; }

private:
    QMenu* menu_;
    RemoteControl remote_;
    TShowLock lock_;
    TLiveShortcuts shortcuts_;
};

} // namespace brv
