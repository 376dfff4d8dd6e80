#pragma once

#include "model/sequence.h"
#include "sequencing/sequence_grid.h"

#include <array>
#include <cstdint>
#include <set>

class QPainter;

namespace brv {

class TEditEffectForm;

// The play page's grid "DrawGridSeqPlay": the editor's grid drawing for the
// loaded sequence, with a white line on the column of the play time and the
// view following it. A click selects the record under the mouse with its
// group, the mouse shows the help cursor over a record, and a double click
// shows the first selected record in the edit-effect dialog, read only.
class TPlayGrid final : public SequenceGrid {
public:
    static constexpr int kLeadColumns = 5;  // the play line's distance from the edge it scrolled from
    static constexpr int kEmptySeconds = 7; // the empty grid's 70 columns

    TPlayGrid(TEditEffectForm& editForm, const std::array<QString, kInputs>& inputLabels, QWidget* parent = nullptr);

    // The loaded sequence (not owned; null for none).
    void setLoaded(TSequence* sequence);
    const TSequence* loaded() const { return loaded_; }
    // Moves the play line, scrolling so that it stays in view.
    void setPlayTime(std::int64_t tick);
    std::int64_t playTime() const { return playTime_; }
    int visibleColumns() const;
    // Marks (or unmarks) the record at a position as skipped because its
    // input was already on main; the marks go with the loaded sequence.
    void markSkipped(int position, bool skipped);
    bool skipped(int position) const { return skipped_.count(position) != 0; }
    // The record's tool tip, and why it was skipped when it was.
    QString recordToolTip(int position) const override;

private:
    TEditEffectForm& editForm_;
    const std::array<QString, kInputs>& inputLabels_;
    TSequence* loaded_ = nullptr;
    // Shown while nothing is loaded: navy cells, no record.
    TSequence empty_;
    std::int64_t playTime_ = 0;
    std::set<int> skipped_;

    void follow();
    void paintSkipped(QPainter& painter) const;
    void showFirstSelected();
};

} // namespace brv
