/*
 * Builds the menu bar's entries and the context menu, and opens the about box and the checksum
 * window through Dialogs. The constructor has labels_ and locking_ ready before the builders run,
 * because both add entries of their own to the menus. Confirmed unit commands go straight to the
 * facade, while the visibility of the unit entries is worked out anew from surfaceInUse each time
 * the context menu opens.
 */
#include "app/window_menus.h"

#include "app/about_box.h"
#include "app/demo_modes.h"
#include "device/unit_facade.h"
#include "ui/confirm_menu.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace brv {

TWindowMenus::TWindowMenus(QMainWindow& window, TMultiLvx7340r& facade, Dialogs& dialogs,
                           TInputLabelEditor::Labels& labels, const TInputLabelEditor::Labels& defaults,
                           TDemoModes& demoModes, std::function<void()> applyLabels)
    : window_(window), dialogs_(dialogs), labels_(labels, defaults, dialogs, std::move(applyLabels), &window),
      locking_(facade), aboutBox_(new TAbout_Brelvana(facade, &window)), checksum_(new Tchecksum_lvx(&window)) {
    // The about box knows nothing of the checksum window; its details request comes back here and
    // returns that dialog's result.
    aboutBox_->showDetails = [this] { return showChecksum(); };
    buildMainMenus();
    buildContextMenu(facade, demoModes);
}

void TWindowMenus::connectTo(const PageWiring& wiring) {
    locking_.connectTo(wiring);
    aboutBox_->connectTo(wiring);
}

void TWindowMenus::buildMainMenus() {
    QMenuBar* bar = window_.menuBar();
    labels_.addMainMenus(bar);
    QMenu* about = bar->addMenu(QStringLiteral("&About"));
    about->setObjectName(QStringLiteral("About1"));
    QAction* entry = about->addAction(QStringLiteral("&About Brelvana"));
    entry->setObjectName(QStringLiteral("AboutBrelvana1"));
    QObject::connect(entry, &QAction::triggered, &window_, [this] { showAbout(); });
}

void TWindowMenus::buildContextMenu(TMultiLvx7340r& facade, TDemoModes& demoModes) {
    sous_menu_ = new QMenu(&window_);
    sous_menu_->setObjectName(QStringLiteral("sous_menu"));
    // The action holds facade by reference and uses it long after this method has returned, so the
    // facade must outlive the menu.
    defaultValue_ = withConfirmEntry(sous_menu_->addMenu(QStringLiteral("&Default value")),
                                     QStringLiteral("Defaultvalue1"), QStringLiteral("&Confirm default value"),
                                     [&facade] { facade.setFactoryReset(true); });
    erasePosSiz_ = withConfirmEntry(
        sous_menu_->addMenu(QStringLiteral("Erase Position && Size")), QStringLiteral("ErasePositionSize1"),
        QStringLiteral("&Confirm erase position & size"), [&facade] { facade.setErasePosSiz(true); });
    sous_menu_->addSeparator();
    lockingMenu_ = locking_.addMenu(sous_menu_);
    labels_.addCustomizeMenu(sous_menu_);
    sous_menu_->addSeparator();
    modeDemo_ = demoModes.addModeDemoMenu(sous_menu_);
    QAction* exit = sous_menu_->addAction(QStringLiteral("&Exit"));
    exit->setObjectName(QStringLiteral("Exit2"));
    // Goes through QWidget::close, so the main window's close event is delivered and can still
    // refuse.
    QObject::connect(exit, &QAction::triggered, &window_, &QWidget::close);
    sous_menu_->addSeparator();
    about_ = sous_menu_->addAction(QStringLiteral("&About Brelvana"));
    about_->setObjectName(QStringLiteral("AboutBrelvana2"));
    QObject::connect(about_, &QAction::triggered, &window_, [this] { showAbout(); });
    // aboutToShow comes before the menu is drawn, so the entries are already right when it
    // appears.
    QObject::connect(sous_menu_, &QMenu::aboutToShow, sous_menu_, [this] { sous_menuPopup(); });
}

void TWindowMenus::sous_menuPopup() {
    // Without a surfaceInUse callback the surface counts as not in use and the unit entries are
    // hidden.
    const bool inUse = surfaceInUse && surfaceInUse();
    // A submenu's line in its parent belongs to its menuAction, so that is what gets hidden, not
    // the QMenu.
    for (QMenu* unitEntry : {defaultValue_, erasePosSiz_, lockingMenu_, modeDemo_})
        unitEntry->menuAction()->setVisible(inUse);
    // When not in use, the about entry keeps what setAboutVisible last gave it.
    if (inUse) about_->setVisible(true);
}

void TWindowMenus::setAboutVisible(bool visible) { about_->setVisible(visible); }

void TWindowMenus::showAbout() { dialogs_.exec(*aboutBox_); }

int TWindowMenus::showChecksum() {
    // The rows are fetched anew at each opening; without a unitRow callback they are default ones.
    checksum_->refresh([this](int n) { return unitRow ? unitRow(n) : Tchecksum_lvx::UnitRow{}; });
    return dialogs_.exec(*checksum_);
}

} // namespace brv
