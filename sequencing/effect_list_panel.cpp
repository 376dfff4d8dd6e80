#include "sequencing/effect_list_panel.h"

#include "model/line_file.h"
#include "sequencing/edit_effect_form.h"
#include "sequencing/name_form.h"
#include "ui/dialogs.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace brv {

namespace {

const QString kFilter = "Sequence files (*.ebx)";

std::string local(const QString& path) { return path.toLocal8Bit().toStdString(); }

} // namespace

TEffectListPanel::TEffectListPanel(Dialogs& dialogs, TEditEffectForm& editForm, TNameForm& nameForm,
                                   const std::array<QString, kInputs>& inputLabels, QWidget* parent)
    : QGroupBox("Effect List", parent), dialogs_(dialogs), editForm_(editForm), nameForm_(nameForm),
      inputLabels_(inputLabels) {
    setObjectName("GroupEffectList");
    auto* layout = new QVBoxLayout(this);
    listBox_ = new QListWidget(this);
    listBox_->setObjectName("VisualEffectListBox");
    listBox_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listBox_->setStyleSheet("QListWidget { background: black; color: white; }");
    listBox_->installEventFilter(this);
    layout->addWidget(listBox_, 1);
    const std::pair<const char*, const char*> buttons[] = {
        {"BSeqAddEffect", "Add Effect"},
        {"BSeqDelEffect", "Delete Effect"},
        {"BSeqLoadList", "Load Effect List"},
        {"BSaveList", "Save Effect List"},
    };
    void (TEffectListPanel::*const actions[])() = {
        &TEffectListPanel::BSeqAddEffectClick, &TEffectListPanel::BSeqDelEffectClick,
        &TEffectListPanel::BSeqLoadListClick, &TEffectListPanel::BSaveListClick};
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        auto* b = new QPushButton(buttons[i].second, this);
        b->setObjectName(buttons[i].first);
        connect(b, &QPushButton::clicked, this, actions[i]);
        layout->addWidget(b);
    }
    connect(listBox_, &QListWidget::itemDoubleClicked, this, [this] { VisualEffectListBoxDblClick(); });
}

const TEffect* TEffectListPanel::currentTemplate() const {
    const int row = listBox_->currentRow();
    return row >= 0 && row < list_.Count() ? &list_.item(row) : nullptr;
}

bool TEffectListPanel::loadAtStartUp(const QString& path) {
    if (path.isEmpty()) return true;
    list_.setListFileName(local(path));
    if (!list_.readFile()) return false;
    refill();
    return true;
}

void TEffectListPanel::refill() {
    listBox_->clear();
    for (int i = 0; i < list_.Count(); ++i) listBox_->addItem(QString::fromLocal8Bit(list_.item(i).Name()));
}

void TEffectListPanel::editRecord(TEffect& e) {
    editForm_.setMode(tMode::EDIT);
    editForm_.setInputLabels(inputLabels_);
    editForm_.result().Assign(e);
    editForm_.exec();
    e.Assign(editForm_.result());
}

void TEffectListPanel::BSeqAddEffectClick() {
    nameForm_.SetEffectName({});
    // Closing the naming dialog without "Ok" gives the add up, so that a
    // dialog ended by the program's shutdown never leads to another one.
    if (nameForm_.exec() != QDialog::Accepted || nameForm_.Name().isEmpty()) return;
    auto e = std::make_unique<TEffect>();
    e->setName(nameForm_.Name().toLocal8Bit().toStdString());
    editRecord(*e);
    listBox_->addItem(nameForm_.Name());
    list_.Add(std::move(e));
}

void TEffectListPanel::BSeqDelEffectClick() {
    std::vector<int> rows;
    for (const QListWidgetItem* item : listBox_->selectedItems()) rows.push_back(listBox_->row(item));
    std::sort(rows.rbegin(), rows.rend());
    for (int row : rows) {
        list_.Delete(row);
        delete listBox_->takeItem(row);
    }
    listBox_->clearSelection();
    if (listBox_->count() > 0) {
        listBox_->setCurrentRow(0);
        listBox_->item(0)->setSelected(true);
    }
}

void TEffectListPanel::VisualEffectListBoxDblClick() {
    const int row = listBox_->currentRow();
    if (row < 0 || row >= list_.Count()) return;
    editRecord(list_.item(row));
}

void TEffectListPanel::BSaveListClick() {
    QString path = dialogs_.saveFileName("Save Effect List", QString::fromLocal8Bit(list_.listFileName()), kFilter);
    if (path.isEmpty()) return;
    if (QFileInfo(path).suffix().isEmpty()) path += ".ebx";
    // The list takes the new names only once it is saved under them.
    const std::string oldFile = list_.listFileName(), oldName = list_.listName();
    list_.setListFileName(local(path));
    list_.setListName(local(QFileInfo(path).completeBaseName()));
    try {
        list_.writeFile();
    } catch (const EFileError& e) {
        list_.setListFileName(oldFile);
        list_.setListName(oldName);
        dialogs_.error(QString::fromLocal8Bit(e.what()));
        return;
    }
    if (storeListPath) storeListPath(path);
}

void TEffectListPanel::BSeqLoadListClick() {
    const QString path = dialogs_.openFileName("Load Effect List", {}, kFilter);
    if (path.isEmpty()) return;
    // A file that is not an effect list leaves the list as it was, its file
    // name too, so that a later save does not go over the foreign file.
    const std::string previous = list_.listFileName();
    list_.setListFileName(local(path));
    if (!list_.readFile()) {
        list_.setListFileName(previous);
        dialogs_.error(path + " Not a valid effect file");
        return;
    }
    refill();
    if (storeListPath) storeListPath(path);
}

bool TEffectListPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == listBox_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        BSeqDelEffectClick();
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace brv
