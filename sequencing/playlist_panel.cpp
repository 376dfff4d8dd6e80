/*
 * Shows the player's playlist in a list widget and lets the operator add, remove, reorder, load
 * and save entries. The playlist itself lives in the player: each edit goes there first, and
 * refill() then rebuilds the rows from it. Rows count from 0 and playlist entries from 1, so calls
 * to the player add one. Unsaved changes are found by comparing the playlist's text with the copy
 * taken by markSaved(). File errors are caught here and shown through the dialogs.
 */
#include "sequencing/playlist_panel.h"

#include "model/line_file.h"
#include "sequencing/player/sequence_player.h"
#include "ui/dialogs.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace brv {

namespace {

const QString kSeqFilter = QStringLiteral("Sequence files (*.seq)");
const QString kListFilter = QStringLiteral("PlayList files (*.hpl)");

QString fromLocal(const std::string& s) { return QString::fromLocal8Bit(s.c_str()); }
// Paths reach the player in the local 8-bit encoding; a character that encoding lacks does not
// survive the conversion.
std::string local(const QString& s) { return s.toLocal8Bit().toStdString(); }

// Items on black, navy when selected, red for the loaded entry; the text is
// the 1-based position, a space and the item text, at the top left.
class PlaylistDelegate final : public QStyledItemDelegate {
public:
    PlaylistDelegate(const TSequencePlayer& player, QObject* parent) : QStyledItemDelegate(parent), player_(player) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int n = index.row() + 1;
        QColor ground = Qt::black;
        if (option.state & QStyle::State_Selected) ground = QColor(0, 0, 128);
        // Tested last, so the loaded entry is red even while it is selected.
        if (n == player_.loadedEntry()) ground = Qt::red;
        painter->fillRect(option.rect, ground);
        painter->setPen(Qt::white);
        painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop,
                          QString::number(n) + QLatin1Char(' ') + index.data().toString());
    }

private:
    // Read at each paint. The view is not told when the loaded entry changes, so whoever changes
    // it must ask for a repaint.
    const TSequencePlayer& player_;
};

} // namespace

TPlaylistPanel::TPlaylistPanel(Dialogs& dialogs, TSequencePlayer& player, QWidget* parent)
    : QGroupBox(QStringLiteral("PlayList"), parent), dialogs_(dialogs), player_(player) {
    setObjectName(QStringLiteral("GroupPlayList"));
    auto* layout = new QVBoxLayout(this);
    struct Action {
        const char* button;
        const char* tool;
        const char* caption;
        void (TPlaylistPanel::*run)();
    };
    // One table feeds both the tool buttons and the push buttons, so each pair runs the same
    // method and cannot drift apart.
    const Action actions[] = {
        {"BAddSequence", "TBAddSequence", "Add Sequence", &TPlaylistPanel::BAddSequenceClick},
        {"BRemoveSequence", "TBRemoveSequence", "Remove Sequence", &TPlaylistPanel::BRemoveSequenceClick},
        {"BSavePlayList", "TBSavePlayList", "Save PlayList", &TPlaylistPanel::BSavePlayListClick},
        {"BLoadPlayList", "TBLoadPlayList", "Load PlayList", &TPlaylistPanel::BLoadPlayListClick},
    };
    auto* tools = new QHBoxLayout;
    for (const Action& a : actions) {
        auto* tool = new QToolButton(this);
        tool->setObjectName(QString::fromLatin1(a.tool));
        // The tool button shows the caption's first word, "Add" for "Add Sequence"; the tool tip
        // has it whole.
        tool->setText(QString::fromLatin1(a.caption).section(QLatin1Char(' '), 0, 0));
        tool->setToolTip(QString::fromLatin1(a.caption));
        connect(tool, &QToolButton::clicked, this, a.run);
        tools->addWidget(tool);
    }
    tools->addStretch(1);
    layout->addLayout(tools);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("PlayList"));
    list_->setItemDelegate(new PlaylistDelegate(player_, list_));
    list_->setStyleSheet(QStringLiteral("QListWidget { background: black; }"));
    list_->installEventFilter(this);
    // Key presses arrive at the list but mouse events at its viewport, so the filter is needed on
    // both.
    list_->viewport()->installEventFilter(this);
    auto* buttons = new QGridLayout;
    for (int i = 0; i < static_cast<int>(std::size(actions)); ++i) {
        const Action& a = actions[i];
        auto* button = new QPushButton(QString::fromLatin1(a.caption), this);
        button->setObjectName(QString::fromLatin1(a.button));
        connect(button, &QPushButton::clicked, this, a.run);
        // Two buttons to a row: the fourth, i = 3, lands in row 1, column 1.
        buttons->addWidget(button, i / 2, i % 2);
    }
    layout->addLayout(buttons);
    layout->addWidget(list_, 1);
    connect(list_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { activate(list_->row(item)); });
    // The playlist as it stands now counts as saved, so leaving without an edit asks nothing.
    markSaved();
}

void TPlaylistPanel::refill() {
    // Clearing the list loses the current row, so it is noted first and put back afterwards, held
    // to the last row if the list got shorter.
    const int current = list_->currentRow();
    const TPlaylist& playlist = player_.playlist();
    list_->clear();
    for (int n = 1; n <= playlist.count(); ++n) list_->addItem(fromLocal(TPlaylist::itemText(*playlist.entry(n))));
    if (current >= 0 && list_->count() > 0) list_->setCurrentRow(std::min(current, list_->count() - 1));
    list_->viewport()->update();
}

void TPlaylistPanel::refreshEntriesOf(const TSequence& saved) {
    const int last = player_.refreshEntriesOf(saved);
    refill();
    // A result above 0 is a 1-based position; otherwise the selection restored by refill() stays.
    if (last > 0) list_->setCurrentRow(last - 1);
}

void TPlaylistPanel::report(const std::string& path, const char* what) {
    dialogs_.error(fromLocal(path) + QString::fromLatin1(what));
}

void TPlaylistPanel::activate(int row) {
    if (row < 0 || row >= list_->count()) return;
    list_->setCurrentRow(row);
    player_.activateEntry(row + 1);
    // Activating may change the loaded entry without touching any item, so the red row has to be
    // repainted explicitly.
    list_->viewport()->update();
}

void TPlaylistPanel::BAddSequenceClick() {
    QString folder = sequenceFolder ? sequenceFolder() : QString();
    // The folder supplied from outside comes first; the one used for the last addition is the
    // fallback.
    if (folder.isEmpty()) folder = lastAddedFolder_;
    const QStringList paths = dialogs_.openFileNames(QStringLiteral("Add Sequence"), folder, kSeqFilter);
    if (!paths.isEmpty()) lastAddedFolder_ = QFileInfo(paths.last()).absolutePath();
    for (const QString& path : paths) {
        // Each file has its own try, so one that fails does not keep the rest from being added. A
        // false result means the content is not a sequence; an exception carries its own message.
        try {
            if (!player_.appendEntryFile(local(path))) report(local(path), " Not a valid sequence file");
        } catch (const EFileError& e) {
            dialogs_.error(QString::fromLocal8Bit(e.what()));
        }
    }
    refill();
}

// The selection stays at the same row, so with rows 0 to 4, removing row 2 selects the entry that
// followed it, and removing row 4 selects row 3. Without a selection nothing happens.
void TPlaylistPanel::BRemoveSequenceClick() {
    const int row = list_->currentRow();
    if (row < 0) return;
    player_.removeEntry(row + 1);
    refill();
    if (list_->count() > 0) list_->setCurrentRow(std::min(row, list_->count() - 1));
}

void TPlaylistPanel::BSavePlayListClick() { savePlayList(); }

// Returns true only when the file was written; a cancelled dialog and a failed write both give
// false, which confirmLeave() relies on.
bool TPlaylistPanel::savePlayList() {
    QString path = dialogs_.saveFileName(QStringLiteral("Save PlayList"), playListFileName_, kListFilter);
    if (path.isEmpty()) return false;
    // "show" becomes "show.hpl", while a name that already has a suffix is kept as typed.
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".hpl");
    try {
        player_.playlist().writeFile(local(path));
    } catch (const EFileError& e) {
        // The current playlist file stays the one last saved or loaded.
        dialogs_.error(QString::fromLocal8Bit(e.what()));
        return false;
    }
    playListFileName_ = path;
    markSaved();
    if (storePlaylistPath) storePlaylistPath(path);
    return true;
}

void TPlaylistPanel::markSaved() { savedText_ = player_.playlist().toText(); }

// Compares content rather than tracking edits, so moving an entry and moving it back leaves the
// playlist unchanged.
bool TPlaylistPanel::changedSinceSaved() const { return player_.playlist().toText() != savedText_; }

// True means the caller may go on. Choosing Yes and then cancelling the file dialog, or failing to
// write, keeps the operator here just as Cancel does.
bool TPlaylistPanel::confirmLeave() {
    if (!changedSinceSaved()) return true;
    switch (dialogs_.yesNoCancel(QStringLiteral("The playlist has changed since it was saved. Save it?"))) {
    case Dialogs::Answer::Yes: return savePlayList();
    case Dialogs::Answer::No: return true;
    default: return false;
    }
}

void TPlaylistPanel::BLoadPlayListClick() {
    const QString folder = playListFileName_.isEmpty() ? QString() : QFileInfo(playListFileName_).absolutePath();
    const QString path = dialogs_.openFileName(QStringLiteral("Load PlayList"), folder, kListFilter);
    if (path.isEmpty()) return;
    LoadPlayList(path);
}

void TPlaylistPanel::LoadPlayList(const QString& path) {
    using Status = TPlaylist::ReadResult::Status;
    playListFileName_ = path;
    const TPlaylist::ReadResult result = player_.readPlaylist(local(path));
    if (result.status == Status::Unopenable) {
        // With no current file, the next save dialog starts without a name. No message is shown
        // and the stored path is not replaced.
        playListFileName_.clear();
        refill();
        return;
    }
    if (result.status == Status::NotPlaylist) {
        dialogs_.error(path + QStringLiteral(" Not a valid PlayList file"));
        refill();
        return;
    }
    // What was read is what the file holds; entries it skipped are not a change.
    markSaved();
    for (const std::string& file : result.invalid) report(file, " Not a valid sequence file");
    if (!result.openError.empty()) dialogs_.error(QString::fromLocal8Bit(result.openError.c_str()));
    refill();
    // Reached only after a playlist was read, so a failed load never replaces the stored path.
    if (storePlaylistPath) storePlaylistPath(path);
}

bool TPlaylistPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        BRemoveSequenceClick();
        return true;
    }
    if (watched == list_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            // A press outside the items gives row -1, which rules out a drag. The event is not
            // consumed, so the list still selects the row.
            dragFrom_ = list_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row();
        } else if (event->type() == QEvent::MouseMove) {
            auto* move = static_cast<QMouseEvent*>(event);
            const int to = list_->indexAt(move->position().toPoint()).row();
            if ((move->buttons() & Qt::LeftButton) && dragFrom_ >= 0 && to >= 0 && to != dragFrom_) {
                // The entry moves as soon as the pointer reaches another row, not on release.
                // Dragging from row 0 over row 1 to row 2 calls moveEntry(1, 2) and then
                // moveEntry(2, 3), which is why dragFrom_ follows the pointer.
                player_.moveEntry(dragFrom_ + 1, to + 1);
                refill();
                list_->setCurrentRow(to);
                dragFrom_ = to;
                // Consumed, so the list does not also apply its own handling of the drag to this
                // move.
                return true;
            }
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace brv
