#pragma once

#include "app/checksum_window.h"
#include "app/front_panel_locking.h"
#include "app/input_label_editor.h"
#include "control/page_wiring.h"

#include <functional>
#include <memory>

class QAction;
class QMainWindow;
class QMenu;

namespace brv {

class Dialogs;
class TAbout_Brelvana;
class TDemoModes;
class TMultiLvx7340r;

// The main window's menus and the small windows they open: the main menus
// "C&ustomize", "&All Default labels" and "&About", the context menu
// sous_menu of the "&Configuration" and "&Settings" tabs, the front-panel
// locking, the label dialog, the about box and the "Update ?" window.
class TWindowMenus {
public:
    TWindowMenus(QMainWindow& window, TMultiLvx7340r& facade, Dialogs& dialogs, TInputLabelEditor::Labels& labels,
                 const TInputLabelEditor::Labels& defaults, TDemoModes& demoModes, std::function<void()> applyLabels);

    void connectTo(const PageWiring& wiring);

    // Whether the live surface is in use: the "&Settings" tab is active and
    // units are selected. The context menu offers the unit entries then only.
    std::function<bool()> surfaceInUse;
    // What the "Update ?" window shows of unit n.
    std::function<Tchecksum_lvx::UnitRow(int unit)> unitRow;

    QMenu* contextMenu() const { return sous_menu_; }
    // Before the context menu opens: hides or shows the unit entries.
    void sous_menuPopup();
    // The about entry follows the selection: hidden while no unit is selected.
    void setAboutVisible(bool visible);

    QMenu* defaultValueMenu() const { return defaultValue_; }
    QMenu* erasePosSizMenu() const { return erasePosSiz_; }
    QMenu* lockingMenu() const { return lockingMenu_; }
    QMenu* modeDemoMenu() const { return modeDemo_; }
    QAction* aboutEntry() const { return about_; }

    TInputLabelEditor& labelEditor() { return labels_; }
    TFrontPanelLocking& locking() { return locking_; }
    TAbout_Brelvana* aboutBox() const { return aboutBox_; }
    Tchecksum_lvx* checksumWindow() const { return checksum_; }

    // "&About Brelvana": the about box, modally.
    void showAbout();
    // "Details": the "Update ?" window refreshed and shown modally; its result.
    int showChecksum();

private:
    QMainWindow& window_;
    Dialogs& dialogs_;
    TInputLabelEditor labels_;
    TFrontPanelLocking locking_;
    // The windows and menus belong to the main window.
    TAbout_Brelvana* aboutBox_;
    Tchecksum_lvx* checksum_;
    QMenu* sous_menu_ = nullptr;
    QMenu* defaultValue_ = nullptr;
    QMenu* erasePosSiz_ = nullptr;
    QMenu* lockingMenu_ = nullptr;
    QMenu* modeDemo_ = nullptr;
    QAction* about_ = nullptr;

    void buildMainMenus();
    void buildContextMenu(TMultiLvx7340r& facade, TDemoModes& demoModes);
};

} // namespace brv
