#pragma once

#include "device/command_table.h"
#include "sequencing/player/playlist.h"
#include "sequencing/player/sequence_player.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;

namespace brv {

class Dialogs;
class EventLoop;
class TChasePanel;
class TEditEffectForm;
class TPlayGrid;
class TPlaylistPanel;
class TShowProgress;
class TUnitStatusRows;
class Tlvx7340r;

// The "&Play" tab: the loaded sequence's name and length, Play / Stop, the
// track bar of the play position, Auto load / Auto Play / Repeat, "Stop All
// Holdings", the sheets "Lumivexs State" (the units' rows) and "Sequence
// State" (the play grid), and the playlist. It owns the playlist and the
// player engine and only shows them: every control goes through the engine.
class TPlayPage final : public QWidget {
public:
    static constexpr int kUnits = kUnitCount;
    static constexpr int kInputs = kInputCount;

    struct Context {
        Dialogs& dialogs;
        EventLoop& loop;
        TEditEffectForm& editForm;
        const std::array<QString, kInputs>& inputLabels;
        std::function<Tlvx7340r*(int unit)> unitLink;
        // Marked valid and shown connected.
        std::function<bool(int unit)> unitUsable;
        std::function<int()> unitCount;
        // A line about a unit for the command ledger (its loss and return).
        std::function<void(int unit, const std::string& text)> note;
    };

    explicit TPlayPage(Context context, QWidget* parent = nullptr);
    ~TPlayPage() override;

    TSequencePlayer& player() { return *player_; }
    TPlaylistPanel* playlistPanel() const { return playlistPanel_; }
    TUnitStatusRows* statusRows() const { return rows_; }
    TPlayGrid* grid() const { return grid_; }
    TChasePanel* chasePanel() const { return chasePanel_; }
    // The red line above the sheets that names the units lost during the show.
    QLabel* lostBanner() const { return lostBanner_; }
    TShowProgress* progress() const { return progress_; }
    // "Stop All Holdings", shown while a unit holds an effect.
    QPushButton* stopAllHoldingsButton() const { return BStopAll_H_; }

    // The tab is shown: the player listens to the links, the rows are filled.
    void enter();
    void setUnitName(int unit, const QString& name);
    // The usable test of a unit's row.
    void setUnitUsable(int unit, bool usable);
    // The input names changed: the grid and the rows show the new ones.
    void applyInputLabels();

    // The Play / Stop button, as the operator presses it.
    void BPlaySeqClick();

protected:
    // The page sees the keys before the control with the focus: Enter,
    // Backspace and F1 to F9 act wherever the focus is on the page.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Context ctx_;
    TPlaylist playlist_;
    std::unique_ptr<TSequencePlayer> player_;

    QLineEdit* EPlaySeq_ = nullptr;
    QLineEdit* EPlayDur_ = nullptr;
    QPushButton* BPlaySeq_ = nullptr;
    QSlider* TBPlaySeq_ = nullptr;
    QCheckBox* CBPlayAutoLoad_ = nullptr;
    QCheckBox* CBPlayAutoPlay_ = nullptr;
    QCheckBox* CBPlayRepeat_ = nullptr;
    QPushButton* BStopAll_H_ = nullptr;
    QLabel* lostBanner_ = nullptr;
    QTabWidget* sheets_ = nullptr;
    TUnitStatusRows* rows_ = nullptr;
    TPlayGrid* grid_ = nullptr;
    std::array<QPushButton*, kUnits + 1> gridStops_{};
    TPlaylistPanel* playlistPanel_ = nullptr;
    TChasePanel* chasePanel_ = nullptr;
    TShowProgress* progress_ = nullptr;

    QWidget* buildTopBar();
    QWidget* buildGridSheet();
    bool pageKey(int key);
    void refresh();
    void unitReport(Reg r, int unit);
    void refreshStops(int unit);
    void unitLost(int unit, bool lost);
    void refreshLostBanner();
    void unitMissed(int unit, int record, std::string_view reason);
    // The operator's name of a unit, "unit 3" when it has none.
    QString unitName(int unit) const;
    void tellUnplayable();
};

} // namespace brv
