#include "app/input_label_editor.h"

#include "app/rename_dialog.h"
#include "ui/confirm_menu.h"
#include "ui/dialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace brv {

namespace {

// The input families as the menus name them: first input and count.
struct Family {
    int first;
    int count;
};
constexpr Family kRgb{1, 8}, kComposite{9, 8}, kSVideo{17, 4};

bool in(const Family& f, int n) { return n >= f.first && n < f.first + f.count; }

// "RGB/YUV 1 Label ..." in the main menu.
QString mainCaption(int n) {
    if (n == 0) return QStringLiteral("Black Input Label ...");
    if (in(kRgb, n)) return QStringLiteral("RGB/YUV %1 Label ...").arg(n);
    if (in(kComposite, n)) return QStringLiteral("Composite %1 Label ...").arg(n);
    if (in(kSVideo, n)) return QStringLiteral("S. Video %1 Label ...").arg(n - kSVideo.first + 1);
    return QStringLiteral("SDI Label ...");
}

// "Button RGB/YUV 1 ..." in the context menu; the one-digit composite
// entry is padded to line up with the two-digit ones.
QString contextCaption(int n) {
    if (n == 0) return QStringLiteral("Button Black Enter ...");
    if (in(kRgb, n)) return QStringLiteral("Button RGB/YUV %1 ...").arg(n);
    if (n == kComposite.first) return QStringLiteral("Button composite %1   ...").arg(n);
    if (in(kComposite, n)) return QStringLiteral("Button composite %1 ...").arg(n);
    if (in(kSVideo, n)) return QStringLiteral("Button S. Video %1 ...").arg(n - kSVideo.first + 1);
    return QStringLiteral("Button SDI ...");
}

} // namespace

TInputLabelEditor::TInputLabelEditor(Labels& labels, const Labels& defaults, Dialogs& dialogs,
                                     std::function<void()> apply, QWidget* dialogParent)
    : labels_(labels), defaults_(defaults), dialogs_(dialogs), apply_(std::move(apply)) {
    rename_ = new TRename(dialogs_, dialogParent);
    popup_ = new QMenu(dialogParent);
    popup_->setObjectName(QStringLiteral("ChanButtonPopupMenu"));
    popupRename_ = popup_->addAction(QStringLiteral("&Rename"));
    popupRename_->setObjectName(QStringLiteral("Rename1"));
    QObject::connect(popupRename_, &QAction::triggered, popup_, [this] { rename(popupInput_); });
    QAction* byDefault = popup_->addAction(QStringLiteral("&Default Label"));
    byDefault->setObjectName(QStringLiteral("DefaultLabel1"));
    QObject::connect(byDefault, &QAction::triggered, popup_, [this] { setDefault(popupInput_); });
}

void TInputLabelEditor::rename(int input) {
    if (!valid(input)) return;
    const auto n = static_cast<std::size_t>(input);
    rename_->setWindowTitle(QStringLiteral("Change the button's label ") + defaults_[n]);
    rename_->edit()->setText(labels_[n]);
    if (dialogs_.exec(*rename_) != QDialog::Accepted) return;
    labels_[n] = rename_->edit()->text();
    apply_();
}

void TInputLabelEditor::setDefault(int input) {
    if (!valid(input)) return;
    labels_[static_cast<std::size_t>(input)] = defaults_[static_cast<std::size_t>(input)];
    apply_();
}

void TInputLabelEditor::setAllDefault() {
    labels_ = defaults_;
    apply_();
}

void TInputLabelEditor::addRenameEntries(QMenu* menu, QString (*caption)(int)) {
    for (int n = 0; n < kInputCount; ++n) {
        QAction* entry = menu->addAction(caption(n));
        entry->setData(n);
        QObject::connect(entry, &QAction::triggered, menu, [this, n] { rename(n); });
    }
}

void TInputLabelEditor::addMainMenus(QMenuBar* bar) {
    QMenu* customize = bar->addMenu(QStringLiteral("C&ustomize"));
    customize->setObjectName(QStringLiteral("Customize1"));
    addRenameEntries(customize, mainCaption);
    withConfirmEntry(bar->addMenu(QStringLiteral("&All Default labels")), QStringLiteral("AllDefaultlabels1"),
                     QStringLiteral("&Confirm"), [this] { setAllDefault(); });
}

QMenu* TInputLabelEditor::addCustomizeMenu(QMenu* menu) {
    QMenu* customize = menu->addMenu(QStringLiteral("&Customize"));
    customize->setObjectName(QStringLiteral("Customize2"));
    addRenameEntries(customize, contextCaption);
    customize->addSeparator();
    withConfirmEntry(customize->addMenu(QStringLiteral("&Default label")), QStringLiteral("Defaultlabel1"),
                     QStringLiteral("&Confirm"), [this] { setAllDefault(); });
    return customize;
}

void TInputLabelEditor::ChanButtonPopupMenuPopup(int input) {
    popupInput_ = valid(input) ? input : 0;
    popupRename_->setText(QStringLiteral("&Rename ") + defaults_[static_cast<std::size_t>(popupInput_)]);
}

void TInputLabelEditor::attachPopup(QWidget* button, int input) {
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(button, &QWidget::customContextMenuRequested, popup_, [this, button, input](const QPoint& at) {
        ChanButtonPopupMenuPopup(input);
        popup_->popup(button->mapToGlobal(at));
    });
}

} // namespace brv
