#include "app/remote/show_controls.h"

#include "app/main_window.h"

#include <QMenu>
#include <QMenuBar>

namespace brv {

namespace {

QMenu* showMenu(Tmainfich& window) {
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("S&how"));
    menu->setObjectName(QStringLiteral("ShowMenu"));
    return menu;
}

} // namespace

ShowControls::ShowControls(EventLoop& loop, Tmainfich& window, Dialogs& dialogs, const QString& configFolder,
                           const RemoteListen& listen)
    : menu_(showMenu(window)), remote_(loop, window, configFolder, listen, menu_), lock_(window, dialogs, menu_),
      shortcuts_(window, remote_.surface(), dialogs, configFolder, menu_) {}

} // namespace brv
