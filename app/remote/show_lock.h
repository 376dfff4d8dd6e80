#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QAction;
class QLabel;
class QMenu;

namespace brv {

class Dialogs;
class Tmainfich;

// The show lock (Ctrl+L, or its entry "Show &lock" in the menu it is given):
// while it is on, the "&Configuration" and "Se&quences" pages and
// every menu and tool-bar entry that configures, edits or opens files are
// disabled, so that a stray click cannot change the show; the live surface,
// the player and the remote interfaces stay usable. Entries marked live
// (markLive) stay enabled. The window says it is locked in its title and in
// a red mark beside the menus. Unlocking asks first.
class ShowLock final : public QObject {
public:
    static const QString kTitleMark; // " - SHOW LOCKED"

    ShowLock(Tmainfich& window, Dialogs& dialogs, QMenu* menu);

    static void markLive(QAction* action);

    bool locked() const { return locked_; }
    QAction* action() const { return action_; }
    QLabel* mark() const { return mark_; }

    void lock();
    // Asks "Unlock the show?" first; true when unlocked.
    bool unlock();

private:
    Tmainfich& window_;
    Dialogs& dialogs_;
    QAction* action_;
    QLabel* mark_;
    bool locked_ = false;
    std::vector<QPointer<QAction>> disabled_;

    void toggle();
    void showLocked(bool on);
};

} // namespace brv
