#pragma once

#include <QString>
#include <QWidget>

#include <vector>

namespace brv {

class SequenceGrid;

// The ruler above a sequence grid's tick columns: a tick mark every tenth
// of a second, a longer one at each half second, and every second labelled
// ("0", "1", ... "59", "1:00"), drawn against the grid's scrolling so that
// each mark stands on the left edge of its tick's column.
class TTimeRuler final : public QWidget {
public:
    static constexpr int kHeight = 18;

    TTimeRuler(const SequenceGrid& grid, QWidget* parent);

    struct Label {
        int x; // left edge of the second's column, in the grid's viewport
        QString text;
        bool operator==(const Label&) const = default;
    };
    // The seconds labelled in view now, left to right.
    std::vector<Label> labels() const;

    // "7", "59", "1:00", "12:05": a second of the sequence as the ruler writes it.
    static QString secondText(std::int64_t second);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const SequenceGrid& grid_;

    // The ticks in view, first and last.
    std::pair<std::int64_t, std::int64_t> visibleTicks() const;
};

} // namespace brv
