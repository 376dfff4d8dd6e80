#include "app/settings_file.h"

#include "app/param_list.h"
#include "control/effect_panel.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QToolBar>

namespace brv {

namespace {

const QString kSaveTitle = QStringLiteral("Save Effects Values & Input Name");
const QString kOpenTitle = QStringLiteral("Open Effects Values & Input Name");
const QString kFilter = QStringLiteral("Setting File (*.set)");
const QString kExtension = QStringLiteral(".set");

// Effect combo items whose bars the file keeps.
constexpr int kPip = 16, kHoldingPip = 17, kPipFade = 18, kHoldingPipFade = 19;
// The duration bars, in file order of their kinds (keys 5 to 64).
constexpr std::array<int, 15> kDurationItems{1, 2, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, kPip, kPipFade};
// Picture bars of the PIP and holding PIP groups, per key (keys 65 to 120).
constexpr std::array<Reg, 7> kPipOrder{Reg::EFFHPO, Reg::EFFVPO, Reg::EFFSIZ, Reg::EFFHMP,
                                       Reg::EFFVMP, Reg::EFFHMS, Reg::EFFVMS};
// Picture bars of the PIP fade groups, per register (keys 121 to 176); a
// read also sends the holding PIP bars in this order.
constexpr std::array<Reg, 7> kPipFadeOrder{Reg::EFFSIZ, Reg::EFFHPO, Reg::EFFVPO, Reg::EFFHMS,
                                           Reg::EFFVMS, Reg::EFFHMP, Reg::EFFVMP};

QString notAnInteger(const QString& text) { return QStringLiteral("'%1' is not a valid integer value").arg(text); }

} // namespace

TSettingsFile::TSettingsFile(TEffectPanel& panel, Labels& labels, Dialogs& dialogs, QString folder,
                             std::function<void()> applyLabels, std::function<QString()> blackCaption)
    : panel_(panel), labels_(labels), dialogs_(dialogs), folder_(std::move(folder)),
      applyLabels_(std::move(applyLabels)), blackCaption_(std::move(blackCaption)) {
    constexpr int kKeys = TEffectPanel::kKeys;
    for (int n = 1; n <= kKeys; ++n) controls_.push_back({panel.combo(n), nullptr});
    for (int item : kDurationItems)
        for (int n = 1; n <= kKeys; ++n) controls_.push_back({nullptr, panel.durationBar(n, item)});
    for (int n = 1; n <= kKeys; ++n)
        for (int item : {kPip, kHoldingPip})
            for (Reg r : kPipOrder) controls_.push_back({nullptr, panel.optionBar(n, item, r)});
    for (Reg r : kPipFadeOrder)
        for (int item : {kPipFade, kHoldingPipFade})
            for (int n = 1; n <= kKeys; ++n) controls_.push_back({nullptr, panel.optionBar(n, item, r)});
    for (int item : {kPip, kHoldingPip, kPipFade, kHoldingPipFade})
        for (int n = 1; n <= kKeys; ++n) controls_.push_back({nullptr, panel.optionBar(n, item, Reg::Efs)});
}

QToolBar* TSettingsFile::makeToolBar(QWidget* parent) {
    auto* bar = new QToolBar(parent);
    bar->setObjectName(QStringLiteral("ToolBarSetting"));
    const struct {
        const char* caption;
        const char* name;
        const char* hint;
        void (TSettingsFile::*click)();
    } buttons[] = {
        {"Open Setting", "TBOpenSetting", "Open Effects Values & Input Name", &TSettingsFile::TBOpenSettingClick},
        {"Save Setting", "TBSaveSetting", "Save Effects Values & Input Name", &TSettingsFile::TBSaveSettingClick},
        {"Save Setting As", "TBSaveSettingAs", "Save Effects Values & Input Name  As....",
         &TSettingsFile::TBSaveSettingAsClick},
    };
    for (const auto& b : buttons) {
        QAction* action = bar->addAction(QString::fromLatin1(b.caption));
        action->setObjectName(QString::fromLatin1(b.name));
        action->setToolTip(QString::fromLatin1(b.hint));
        QObject::connect(action, &QAction::triggered, bar, [this, click = b.click] { (this->*click)(); });
    }
    return bar;
}

// ---------------------------------------------------------------- tool buttons

void TSettingsFile::TBSaveSettingClick() {
    if (settingsFileName_.isEmpty()) saveWithDialog();
    else write(settingsFileName_);
}

void TSettingsFile::TBSaveSettingAsClick() { saveWithDialog(); }

void TSettingsFile::saveWithDialog() {
    QString path = dialogs_.saveFileName(kSaveTitle, folder_, kFilter);
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += kExtension;
    write(path);
}

void TSettingsFile::TBOpenSettingClick() {
    const QString path = dialogs_.openFileName(kOpenTitle, folder_, kFilter);
    if (path.isEmpty()) return;
    settingsFileName_ = path;
    read(path);
}

// ---------------------------------------------------------------- write

QStringList TSettingsFile::lines() const {
    QStringList out;
    auto add = [&out](int key, const QString& value) { out << QString::number(key) + u'=' + value; };
    for (int k = 1; k <= kControlKeys; ++k) {
        const Control& c = controls_[static_cast<std::size_t>(k - 1)];
        add(k, QString::number(c.combo ? c.combo->currentIndex() : c.bar->value()));
    }
    add(kLabelKeyBase, blackCaption_());
    for (int n = 0; n < kInputCount; ++n) add(kLabelKeyBase + n, labels_[static_cast<std::size_t>(n)]);
    return out;
}

bool TSettingsFile::write(const QString& path) {
    TParamList file;
    for (const QString& line : lines()) file.appendLine(line);
    QString why;
    if (file.saveToFile(path, &why)) return true;
    dialogs_.error(QStringLiteral("Cannot write ") + path + QStringLiteral(" (") + why + u')');
    return false;
}

// ---------------------------------------------------------------- read

bool TSettingsFile::read(const QString& path) {
    TParamList file;
    // A folder, a pipe or a device is no settings file; the read refuses
    // them without opening them.
    QString why;
    if (!file.loadFromFile(path, &why)) {
        dialogs_.error(QStringLiteral("Cannot read ") + path + QStringLiteral(" (") + why + u')');
        return false;
    }

    // Every value is checked before the first control changes.
    std::array<int, kControlKeys> values{};
    for (int k = 1; k <= kControlKeys; ++k) {
        const QString text = file.value(QString::number(k));
        bool ok = false;
        const int v = text.trimmed().toInt(&ok, 10);
        if (!ok) {
            dialogs_.error(notAnInteger(text));
            return false;
        }
        const Control& c = controls_[static_cast<std::size_t>(k - 1)];
        const int low = c.combo ? 0 : c.bar->minimum();
        const int high = c.combo ? c.combo->count() - 1 : c.bar->maximum();
        if (v < low || v > high) {
            dialogs_.error(
                QStringLiteral("Value %1 of key %2 out of range (%3 to %4)").arg(v).arg(k).arg(low).arg(high));
            return false;
        }
        values[static_cast<std::size_t>(k - 1)] = v;
    }

    // The bars move without their own handling, which the effect change
    // handling below runs once for the key that is down.
    for (int k = 1; k <= kControlKeys; ++k) {
        const Control& c = controls_[static_cast<std::size_t>(k - 1)];
        const int v = values[static_cast<std::size_t>(k - 1)];
        if (c.combo) {
            c.combo->setCurrentIndex(v);
        } else {
            const QSignalBlocker quiet(c.bar);
            c.bar->setValue(v);
        }
    }
    panel_.refreshLabels();
    for (int n = 0; n < kInputCount; ++n)
        labels_[static_cast<std::size_t>(n)] = file.value(QString::number(kLabelKeyBase + n));
    applyLabels_();
    for (int n = TEffectPanel::kKeys; n >= 1; --n) panel_.choix_EffetChange(n);
    for (Reg r : kPipFadeOrder) panel_.endScroll(1, kHoldingPip, r);
    if (endScrollScreenPip) endScrollScreenPip();
    return true;
}

} // namespace brv
