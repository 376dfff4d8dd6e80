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
    ShowLock& lock() { return lock_; }
    LiveShortcuts& shortcuts() { return shortcuts_; }

private:
    QMenu* menu_;
    RemoteControl remote_;
    ShowLock lock_;
    LiveShortcuts shortcuts_;
};

} // namespace brv
