#include "app/remote/show_lock.h"

#include "app/main_window.h"
#include "app/menu_corner.h"
#include "app/window_menus.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace brv {

const QString ShowLock::kTitleMark = QStringLiteral(" - SHOW LOCKED");

namespace {

const char* const kLiveProperty = "brvLive";

// Every entry of the window's menus (with their submenus), its context menu,
// the input buttons' pop-up and its tool bars.
std::vector<QAction*> entriesOf(Tmainfich& window) {
    std::vector<QAction*> out;
    std::vector<QMenu*> menus{window.contextMenu(), window.windowMenus()->labelEditor().chanButtonPopupMenu()};
    for (QAction* a : window.menuBar()->actions())
        if (a->menu()) menus.push_back(a->menu());
    for (QToolBar* bar : window.findChildren<QToolBar*>())
        for (QAction* a : bar->actions()) out.push_back(a);
    while (!menus.empty()) {
        QMenu* menu = menus.back();
        menus.pop_back();
        if (!menu) continue;
        for (QAction* a : menu->actions()) {
            if (a->menu()) menus.push_back(a->menu());
            else if (!a->isSeparator()) out.push_back(a);
        }
    }
    return out;
}

} // namespace

void ShowLock::markLive(QAction* action) { action->setProperty(kLiveProperty, true); }

ShowLock::ShowLock(Tmainfich& window, Dialogs& dialogs, QMenu* menu)
    : QObject(&window), window_(window), dialogs_(dialogs), action_(menu->addAction(QStringLiteral("Show &lock"))),
      mark_(new QLabel(QStringLiteral(" SHOW LOCKED  (Ctrl+L to unlock) "), &window)) {
    action_->setObjectName(QStringLiteral("ShowLockAction"));
    action_->setCheckable(true);
    action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    action_->setShortcutContext(Qt::ApplicationShortcut);
    markLive(action_);
    markLive(window.exitAction());
    window.addAction(action_); // the shortcut works whichever page has the focus
    connect(action_, &QAction::triggered, this, [this] { toggle(); });

    mark_->setObjectName(QStringLiteral("ShowLockMark"));
    mark_->setStyleSheet(QStringLiteral("QLabel { background: rgb(200, 0, 0); color: white; font-weight: bold; }"));
    mark_->hide();
    // Beside the other alarms in the menu bar's corner.
    window.menuCorner()->add(mark_);
}

void ShowLock::toggle() {
    if (locked_) unlock();
    else lock();
    action_->setChecked(locked_);
}

void ShowLock::lock() {
    if (locked_) return;
    locked_ = true;
    disabled_.clear();
    for (QAction* a : entriesOf(window_)) {
        if (a->property(kLiveProperty).toBool() || !a->isEnabled()) continue;
        a->setEnabled(false);
        disabled_.emplace_back(a);
    }
    showLocked(true);
}

bool ShowLock::unlock() {
    if (!locked_) return true;
    if (!dialogs_.confirm(QStringLiteral("Unlock the show? Configuration, editing and file commands become "
                                         "usable again.")))
        return false;
    locked_ = false;
    for (const QPointer<QAction>& a : disabled_)
        if (a) a->setEnabled(true);
    disabled_.clear();
    showLocked(false);
    return true;
}

void ShowLock::showLocked(bool on) {
    // The pages stay visible, greyed: the operator can look, not change.
    window_.pageControl()->widget(Tmainfich::TabConfiguration)->setEnabled(!on);
    window_.pageControl()->widget(Tmainfich::TabSequences)->setEnabled(!on);
    mark_->setVisible(on);
    QString title = window_.windowTitle();
    if (title.endsWith(kTitleMark)) title.chop(kTitleMark.size());
    window_.setWindowTitle(on ? title + kTitleMark : title);
    action_->setChecked(on);
}

} // namespace brv
