#pragma once

#include "device/command_table.h"

#include <QString>

#include <array>
#include <functional>
#include <vector>

class QAbstractSlider;
class QComboBox;
class QToolBar;
class QWidget;

namespace brv {

class Dialogs;
class TEffectPanel;

// A show's settings file (".set"): the effect chosen on each of the four
// effect keys, the 188 option bars of the effect panel that a show keeps,
// the Black button's caption and the 22 input labels, as 215 "key=value"
// lines. Keys 1 to 192 are the controls in a fixed order; key 193 comes
// twice, first with the Black button's caption, then with input 0's label.
//
// A file is checked whole before anything changes: a missing or bad
// number, or a value outside its control's range, is reported and leaves
// every control and label as it was.
class TSettingsFile {
public:
    using Labels = std::array<QString, kInputCount>;
    static constexpr int kControlKeys = 192;
    static constexpr int kLabelKeyBase = 193;
    static constexpr int kLineCount = kControlKeys + 1 + kInputCount; // 215

    // folder is where the file dialogs start; applyLabels brings the labels
    // to every control that shows input names; blackCaption reads the Black
    // input button's caption.
    TSettingsFile(TEffectPanel& panel, Labels& labels, Dialogs& dialogs, QString folder,
                  std::function<void()> applyLabels, std::function<QString()> blackCaption);

    // The end-of-scroll of the multi-screen PIP bar, run last by a read.
    std::function<void()> endScrollScreenPip;

    // The "Open Setting", "Save Setting" and "Save Setting As" tool buttons.
    QToolBar* makeToolBar(QWidget* parent);

    void TBSaveSettingClick();
    void TBSaveSettingAsClick();
    void TBOpenSettingClick();

    const QString& settingsFileName() const { return settingsFileName_; }

    // The 215 lines from the controls.
    QStringList lines() const;
    // Writes the lines over path; false (with the error shown) when it
    // could not.
    bool write(const QString& path);
    // Reads path into the controls and labels; false (with the error shown,
    // nothing changed) for a bad file.
    bool read(const QString& path);

private:
    // Control key k (1 to 192): a combo or a bar.
    struct Control {
        QComboBox* combo = nullptr;
        QAbstractSlider* bar = nullptr;
    };
    TEffectPanel& panel_;
    Labels& labels_;
    Dialogs& dialogs_;
    QString folder_;
    std::function<void()> applyLabels_;
    std::function<QString()> blackCaption_;
    std::vector<Control> controls_; // index k - 1
    QString settingsFileName_;

    void saveWithDialog();
};

} // namespace brv
