#pragma once

#include "device/command_table.h"

#include <QString>

#include <array>
#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace brv {

class Dialogs;
class TRename;

// The operator's names of the 22 inputs: the rename dialog, the defaults,
// and every menu that leads to them (the main menus "C&ustomize" and
// "&All Default labels", the context menu's "&Customize" and the pop-up
// menu of the input buttons). After each change it runs apply, which
// brings the new names to every control that shows them.
class TInputLabelEditor {
public:
    using Labels = std::array<QString, kInputCount>;

    TInputLabelEditor(Labels& labels, const Labels& defaults, Dialogs& dialogs, std::function<void()> apply,
                      QWidget* dialogParent);

    // Opens the rename dialog on input n; OK takes its text as the label.
    void rename(int input);
    void setDefault(int input);
    void setAllDefault();

    // The main menus "C&ustomize" (22 entries) and "&All Default labels".
    void addMainMenus(QMenuBar* bar);
    // The context menu's "&Customize" submenu, with "&Default label" last.
    QMenu* addCustomizeMenu(QMenu* menu);
    // Gives button the pop-up menu ChanButtonPopupMenu for input n.
    void attachPopup(QWidget* button, int input);

    QMenu* chanButtonPopupMenu() const { return popup_; }
    // Runs the pop-up's opening for input n, as a right click on its button.
    void ChanButtonPopupMenuPopup(int input);
    int popupInput() const { return popupInput_; }

private:
    Labels& labels_;
    const Labels& defaults_;
    Dialogs& dialogs_;
    std::function<void()> apply_;
    // The dialog and the pop-up belong to dialogParent.
    TRename* rename_;
    QMenu* popup_;
    QAction* popupRename_;
    int popupInput_ = 0;

    bool valid(int input) const { return input >= 0 && input < kInputCount; }
    void addRenameEntries(QMenu* menu, QString (*caption)(int));
};

} // namespace brv
