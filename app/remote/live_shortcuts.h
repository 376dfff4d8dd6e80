#pragma once

#include "remote/remote_command.h"

#include <QKeySequence>
#include <QObject>
#include <QString>

#include <vector>

class QAbstractButton;
class QAction;
class QMenu;

namespace brv {

class Dialogs;
class Tmainfich;
namespace remote {
class RemoteSurface;
}

// One keyboard shortcut of the live surface: its key in "shortcuts.ini",
// its caption in the dialog, the command it runs and its default keys.
struct ShortcutSpec {
    QString key;
    QString caption;
    remote::RemoteCommand command;
    QKeySequence defaults;
};

// The table: the 22 inputs, CUT, TAKE, the five effect keys, Play and Stop.
const std::vector<ShortcutSpec>& shortcutSpecs();

// Keyboard shortcuts for the live surface. Each runs its command through
// the same command layer as the remote interfaces, so a key does exactly
// what the click does (and nothing where the click could not be made). The
// keys are remappable in "&Keyboard shortcuts..." and kept in
// "shortcuts.ini" in the configuration folder.
class LiveShortcuts final : public QObject {
public:
    static const QString kFileName; // "shortcuts.ini"

    LiveShortcuts(Tmainfich& window, remote::RemoteSurface& surface, Dialogs& dialogs, const QString& configFolder,
                  QMenu* menu);

    QKeySequence keys(int row) const;
    QAction* action(int row) const { return actions_.at(static_cast<std::size_t>(row)); }
    // New keys for every row, in table order. Refused (with a warning, and
    // false) when one key is given to two commands; saved otherwise.
    bool apply(const std::vector<QKeySequence>& keys);
    // The dialog; not modal, so that nothing waits on it.
    void showDialog();

private:
    Tmainfich& window_;
    remote::RemoteSurface& surface_;
    Dialogs& dialogs_;
    QString path_;
    std::vector<QAction*> actions_;

    void load();
    bool save() const;
    // Each live button's tool tip names its key: "TAKE (Return)".
    void showKeysInToolTips() const;
    QAbstractButton* buttonOf(const remote::RemoteCommand& command) const;
};

} // namespace brv
