#pragma once

#include <QGroupBox>
#include <QString>

#include <functional>
#include <string>

class QListWidget;

namespace brv {

class Dialogs;
class TSequence;
class TSequencePlayer;

// The playlist on the "&Play" page: the list box "PlayList", one item per
// entry (" Name   -   Ns" after its position; red for the loaded entry,
// navy when selected, black otherwise), Add / Remove / Save / Load with
// their tool buttons, a double click (or F1 to F9) that loads or unloads an
// entry, the Delete key, and reordering by dragging with the left button.
class TPlaylistPanel final : public QGroupBox {
public:
    TPlaylistPanel(Dialogs& dialogs, TSequencePlayer& player, QWidget* parent = nullptr);

    // The current playlist file; empty when none.
    const QString& playListFileName() const { return playListFileName_; }
    // LoadPlayList: reads the file (at start-up too), reporting what it
    // skipped; an unopenable file only clears the file name.
    void LoadPlayList(const QString& path);

    void BAddSequenceClick();
    void BRemoveSequenceClick();
    void BSavePlayListClick();
    void BLoadPlayListClick();
    // Makes item `row` (0-based) current and acts as a double click on it.
    void activate(int row);
    // After the editor saved `saved`: its file's entries are replaced (the
    // player unloaded when it held it) and the last one becomes current.
    void refreshEntriesOf(const TSequence& saved);
    // Redraws the items after the playlist or the loaded entry changed.
    void refill();

    // "Current PlayList" := path in the parameter file, which is saved.
    std::function<void(const QString& path)> storePlaylistPath;
    // The folder of the sequence last saved or opened in the editor, where
    // "Add Sequence" opens; empty for none.
    std::function<QString()> sequenceFolder;

    // The entries differ from the playlist file as last saved or loaded
    // (with no file: the playlist is not empty).
    bool changedSinceSaved() const;
    // At exit: a changed playlist asks whether to save it first. False when
    // the operator cancels (or a save he asked for failed).
    bool confirmLeave();

    QListWidget* list() const { return list_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Dialogs& dialogs_;
    TSequencePlayer& player_;
    QListWidget* list_ = nullptr;
    QString playListFileName_;
    std::string savedText_;
    QString lastAddedFolder_;

    void markSaved();
    // Saves; false when cancelled or the file could not be written.
    bool savePlayList();
    int dragFrom_ = -1;

    void report(const std::string& path, const char* what);
};

} // namespace brv
