#pragma once

#include "device/unit_limits.h"
#include "model/effect_list.h"

#include <QGroupBox>
#include <QString>

#include <array>
#include <functional>

class QListWidget;
class QPushButton;

namespace brv {

class Dialogs;
class TEditEffectForm;
class TNameForm;

// The "Effect List" group of the "Se&quences" tab: a palette of named,
// prepared effects. Its current item is the template of the record that a
// click on an empty grid cell creates. The list is kept in an ".ebx" file
// whose path the parameter file remembers.
class TEffectListPanel final : public QGroupBox {
public:
    static constexpr int kInputs = kInputCount;

    TEffectListPanel(Dialogs& dialogs, TEditEffectForm& editForm, TNameForm& nameForm,
                     const std::array<QString, kInputs>& inputLabels, QWidget* parent = nullptr);

    // The parameter file's "Effect list Sequence": read at start-up, and
    // stored (and the file saved) after a load or save.
    std::function<void(const QString& path)> storeListPath;
    // Loads the list remembered in the parameter file; an empty path
    // leaves the list empty. False when the file cannot be read or is no
    // effect list (the list is then empty too), for the caller to tell.
    bool loadAtStartUp(const QString& path);

    TEffectList& effectList() { return list_; }
    // The current item's record, or null.
    const TEffect* currentTemplate() const;

    QListWidget* listBox() const { return listBox_; }

    // Operator actions.
    void BSeqAddEffectClick();
    void BSeqDelEffectClick();
    void BSeqLoadListClick();
    void BSaveListClick();
    void VisualEffectListBoxDblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Dialogs& dialogs_;
    TEditEffectForm& editForm_;
    TNameForm& nameForm_;
    const std::array<QString, kInputs>& inputLabels_;
    TEffectList list_;
    QListWidget* listBox_ = nullptr;

    // Runs the edit dialog in EDIT mode on a copy of e and stores its
    // result back (the name stays; Cancel gives back the copy).
    void editRecord(TEffect& e);
    void refill();
};

} // namespace brv
