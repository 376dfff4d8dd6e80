#pragma once

#include <QLabel>

namespace brv {

// A plain-text label that keeps the height of a given number of lines
// whatever its text, hidden or shown: the text wraps at the width it gets;
// the last line takes the rest of it (its own lines run on there, "; "
// between them), ending in "…" if it is more; the whole text is the tool
// tip. Nothing around it moves when its text changes.
class TClippedLinesLabel final : public QLabel {
public:
    explicit TClippedLinesLabel(int lines, QWidget* parent = nullptr);

    // The lines as drawn now.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    int lines_;
};

} // namespace brv
